#include "platform/core/field_value.hpp"

#include <limits>

#include "platform/core/object.hpp"

namespace eng {

const char* kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "a boolean";
    case FieldKind::Int:
      return "a whole number";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Sprite:
      return "a sprite name";
    case FieldKind::Vec2:
      return "a pair of numbers";
    case FieldKind::ObjectRef:
      return "an object name";
    case FieldKind::ComponentRef:
      return "the name of an object with the component";
    case FieldKind::Prefab:
      return "a template name";
  }
  return "a value";
}

namespace {

std::string assign_reference(const Slot& slot, Object* target) {
  auto* ref = static_cast<RefBase*>(slot.at);
  if (!target) {
    ref->reset();
    return {};
  }
  if (slot.kind != FieldKind::ComponentRef) {
    ref->reset(target->handle());
    return {};
  }
  Component* found = slot.find_on(*target);
  if (!found)
    return "object \"" + target->name() + "\" has no " +
           ((slot.target && *slot.target) ? (*slot.target)->name : "fitting") + " component";
  ref->reset(found->handle());
  return {};
}

}  // namespace

std::string assign(Component& component, const FieldInfo& field, const FieldValue& value) {
  return assign(Slot{field.address(component), field.kind, field.find_on, field.target}, value);
}

std::string assign(const Slot& slot, const FieldValue& value) {
  void* at = slot.at;
  const std::string wrong = "expects " + std::string(kind_name(slot.kind));
  switch (slot.kind) {
    case FieldKind::Bool:
      if (!std::holds_alternative<bool>(value)) return wrong;
      *static_cast<bool*>(at) = std::get<bool>(value);
      return {};
    case FieldKind::Int: {
      if (!std::holds_alternative<long long>(value)) return wrong;
      const long long v = std::get<long long>(value);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return "whole number out of range";
      *static_cast<int*>(at) = static_cast<int>(v);
      return {};
    }
    case FieldKind::Float:
      if (const auto* d = std::get_if<double>(&value))
        *static_cast<float*>(at) = static_cast<float>(*d);
      else if (const auto* i = std::get_if<long long>(&value))
        *static_cast<float*>(at) = static_cast<float>(*i);
      else
        return wrong;
      return {};
    case FieldKind::String:
    case FieldKind::Sprite: {
      const auto* s = std::get_if<std::string>(&value);
      if (!s) return wrong;
      if (slot.kind == FieldKind::String)
        *static_cast<std::string*>(at) = *s;
      else
        static_cast<Sprite*>(at)->name = *s;
      return {};
    }
    case FieldKind::Vec2:
      if (!std::holds_alternative<glm::vec2>(value)) return wrong;
      *static_cast<glm::vec2*>(at) = std::get<glm::vec2>(value);
      return {};
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Prefab:
      if (!std::holds_alternative<ObjectName>(value)) return wrong;
      return assign_reference(slot, std::get<ObjectName>(value).object);
  }
  return wrong;
}

}  // namespace eng
