/*
 * Stores the descriptions of component classes, looks up their members, and runs kept
 * registrations when the registry is first read or in batches through register_some.
 */
#include "platform/core/reflect.hpp"

#include <cstdint>
#include <vector>

namespace eng {

FieldInfo& add_field(ClassInfo& info, std::string_view name, FieldKind kind, MemberBytes member,
                     void* (*address_in)(Component&, const MemberBytes&)) {
  FieldInfo& field = info.fields.emplace_back();
  field.name = name;
  field.kind = kind;
  field.member = member;
  field.address_in = address_in;
  // The reference holds only until the next field is added, which may move the vector's elements.
  return field;
}

void add_operation(ClassInfo& info, std::string_view name, bool takes_int, MemberBytes member,
                   void (*call_in)(Component&, int, const MemberBytes&)) {
  info.operations.push_back({std::string(name), takes_int, member, call_in});
}

std::string FieldInfo::target_name() const {
  // The class pointer stays null until the target class registers.
  return target && *target ? (*target)->name : "?";
}

const FieldInfo* ClassInfo::field(std::string_view field_name) const {
  for (const FieldInfo& f : fields)
    if (f.name == field_name) return &f;
  return nullptr;
}

const Operation* ClassInfo::operation(std::string_view operation_name) const {
  for (const Operation& op : operations)
    if (op.name == operation_name) return &op;
  return nullptr;
}

const FieldInfo* ClassInfo::field_at(Component& component, const void* address) const {
  for (const FieldInfo& f : fields)
    if (f.address(component) == address) return &f;
  return nullptr;
}

namespace {

struct Later {
  std::vector<void (*)()> registrations;
  std::size_t made = 0;
  bool making = false;  // a registration reads the registry too
};

Later& later() {
  // A local static exists from the first call, even when that comes from another file's static
  // initialiser.
  static Later kept;
  return kept;
}

}  // namespace

bool register_later(void (*registration)()) {
  later().registrations.push_back(registration);
  return true;
}

bool register_some(std::size_t count) {
  Later& l = later();
  // Registrations call Registry::get, which comes back here; returning at once stops the
  // recursion.
  if (l.making) return true;
  l.making = true;
  register_engine_classes();
  // With five kept and a count of 2, the first call leaves made at 2 and returns true.
  for (; count > 0 && l.made < l.registrations.size(); --count) l.registrations[l.made++]();
  l.making = false;
  return l.made < l.registrations.size();
}

template <>
Registry& Registry::get() {
  static Registry registry;
  register_some(SIZE_MAX);
  return registry;
}

}  // namespace eng
