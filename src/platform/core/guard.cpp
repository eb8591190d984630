/*
 * Turns an exception that ended a component's step into an Error event in the record of that
 * component's world. A failed reference arrives only as an address, which is matched against the
 * component's fields and then the shared statics to give the message a name.
 */
#include "platform/core/guard.hpp"

#include <stdexcept>
#include <string>

#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/world.hpp"
#include "platform/system/events.hpp"

namespace eng {

namespace {

// The field, shared static or local variable the reference at `ref` is, on which object.
std::string locate(Component& component, const void* ref) {
  // The address is only compared, never read through, so a local reference may already be out of
  // scope.
  std::string where;
  if (const FieldInfo* field = component.info().field_at(component, ref))
    where = component.info().name + "." + field->name;
  else if (const StaticInfo* shared =
               Statics::get().find_if([&](const StaticInfo& s) { return s.address == ref; }))
    where = shared->name;
  else
    where = component.info().name + " (a local reference)";
  return where + " on object \"" + component.object().name() + "\"";
}

std::string describe_broken(Component& component, const BrokenRef& broken) {
  return locate(component, broken.ref) + " is " + (broken.unset ? "unset" : "destroyed");
}

std::string describe_missing(Component& component, const MissingComponent& missing) {
  return locate(component, missing.ref) + ": no " + missing.wanted->name + " on object \"" +
         missing.holder + "\"";
}

}  // namespace

void report_failure(Component& component, std::exception_ptr failure) {
  std::string text;
  // Rethrowing is how the type behind the exception_ptr is recovered. BrokenRef and
  // MissingComponent do not derive from std::exception, so each needs its own handler.
  try {
    std::rethrow_exception(failure);
  } catch (const BrokenRef& broken) {
    text = describe_broken(component, broken);
  } catch (const MissingComponent& missing) {
    text = describe_missing(component, missing);
  } catch (const std::exception& e) {
    text = component.info().name + " on object \"" + component.object().name() + "\": " + e.what();
  }
  component.object().world().events().add(EventKind::Error, std::move(text));
}

}  // namespace eng
