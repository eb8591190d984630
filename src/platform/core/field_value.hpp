#pragma once
// Field values as scene files and the driver give them, and their assignment to a component.
#include <string>
#include <variant>

#include <glm/vec2.hpp>

#include "platform/core/reflect.hpp"

namespace eng {

// A reference already resolved to the object it names (nullptr: unset).
struct ObjectName {
  Object* object = nullptr;
};

using FieldValue = std::variant<bool, long long, double, std::string, glm::vec2, ObjectName>;

// Where a value goes: a component's field or a shared static.
struct Slot {
  void* at;
  FieldKind kind;
  Component* (*find_on)(Object&) = nullptr;  // component references
  const ClassInfo* const* target = nullptr;
};

// Empty when the value fits and was assigned, else what is wrong with it.
std::string assign(const Slot& slot, const FieldValue& value);
std::string assign(Component& component, const FieldInfo& field, const FieldValue& value);

const char* kind_name(FieldKind kind);

}  // namespace eng
