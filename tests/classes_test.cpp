// Every component class as registered: each field and operation under a name of its own, each
// field on storage of its own; and the names each flight family gives its members.
#include <set>
#include <string>
#include <vector>

#include "support.hpp"

namespace {

using Strings = std::vector<std::string>;

// A name given twice leaves the second field out of reach of scenes and the driver; two names on
// one member leave another member never set. Neither stops a scene from loading.
TEST(ComponentClasses, EachFieldAndOperationHasANameAndStorageOfItsOwn) {
  const auto& classes = eng::Registry::get().all();
  ASSERT_GT(classes.size(), 50u);
  for (const eng::ClassInfo& info : classes) {
    SCOPED_TRACE(info.name);
    std::set<std::string> fields, operations;
    std::set<const void*> storage;
    const std::unique_ptr<eng::Component> component = info.create();
    for (const eng::FieldInfo& field : info.fields) {
      EXPECT_TRUE(fields.insert(field.name).second) << "field " << field.name << " twice";
      EXPECT_TRUE(storage.insert(field.address(*component)).second)
          << "field " << field.name << " shares its storage with another";
    }
    for (const eng::Operation& operation : info.operations)
      EXPECT_TRUE(operations.insert(operation.name).second) << "operation " << operation.name;
  }
}

TEST(FlightClasses, EachFamilyMemberIsRegisteredUnderItsOwnNamesAndFields) {
  struct Case {
    const char* name;
    Strings fields;
  };
  const Case cases[] = {
      {"kursunkontrol",
       {"kursun", "kursunnrdncksn", "ateszamanı", "atesgecensüre", "mesafe2", "karakter2",
        "gunfire", "atıs"}},
      {"NewBehaviourScript",
       {"kursun", "kursunnrdncksn", "ateszamanı", "atesgecensüre", "mesafe2", "karakter2"}},
      {"kckkursunkontrol",
       {"kckkursun", "kckkursunnrdncksn", "kckateszamanı", "kckatesgecensüre", "kckmesafe",
        "kckkarakter"}},
      {"kursunhız", {"fizik", "hız", "kursun"}},
      {"kursunhız2", {"fizik", "hız2", "kursun"}},
      {"kursunhız3", {"fizik", "hız3", "kursun"}},
      {"kckkursunhız", {"fizik", "hız"}},
      {"kckyapay", {"mesafe", "silah"}},
      {"yapayzeka", {"mesafe", "karakter"}},
      {"patlamases", {"patlama"}},
  };
  for (const Case& c : cases) {
    const eng::ClassInfo* info = eng::Registry::get().find(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    Strings fields;
    for (const eng::FieldInfo& f : info->fields) fields.push_back(f.name);
    EXPECT_EQ(fields, c.fields) << c.name;
  }
}

}  // namespace
