#include "platform/core/guard.hpp"

#include <stdexcept>
#include <string>

#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/system/events.hpp"

namespace eng {

namespace {

std::string describe_broken(Component& component, const BrokenRef& broken) {
  std::string where;
  if (const FieldInfo* field = component.info().field_at(component, broken.ref))
    where = component.info().name + "." + field->name;
  else if (const StaticInfo* shared =
               Statics::get().find_if([&](const StaticInfo& s) { return s.address == broken.ref; }))
    where = shared->name;
  else
    where = component.info().name + " (a local reference)";
  return where + " on object \"" + component.object().name() + "\" is " +
         (broken.unset ? "unset" : "destroyed");
}

}  // namespace

void report_failure(Component& component, std::exception_ptr failure) {
  std::string text;
  try {
    std::rethrow_exception(failure);
  } catch (const BrokenRef& broken) {
    text = describe_broken(component, broken);
  } catch (const std::exception& e) {
    text = component.info().name + " on object \"" + component.object().name() + "\": " + e.what();
  }
  events().add(EventKind::Error, std::move(text));
}

}  // namespace eng
