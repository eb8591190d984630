#pragma once
// Field values as scene files and the driver give them, and their assignment to a component.
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  std::span<const std::string_view> words = {};  // choices
};

Slot slot_of(Component& component, const FieldInfo& field);

// Empty when the value fits and was assigned, else what is wrong with it.
std::string assign(const Slot& slot, const FieldValue& value);
std::string assign(Component& component, const FieldInfo& field, const FieldValue& value);

const char* kind_name(FieldKind kind);

// What is wrong with `text` as the value of a choice or colour field of `kind`; empty when it
// fits.
std::string word_error(FieldKind kind, std::span<const std::string_view> words,
                       std::string_view text);

// What is wrong with `value` as a number of `range`: NaN, the infinities and what a float cannot
// hold never are; empty when it fits.
std::string number_error(double value, NumberRange range = {});

// What is wrong with `value` for `field` (its words, its numbers' bounds, its own check); empty
// when it fits. The scene loader asks it of every value it reads, the driver's `set` of every
// value it sets: one check for both.
std::string value_error(const FieldInfo& field, const FieldValue& value);

// `text` in double quotes, for messages.
std::string quoted(std::string_view text);

// "#rrggbb" or "#rrggbbaa"; none for anything else.
std::optional<Color> parse_color(std::string_view text);
// "#rrggbb" when opaque, else "#rrggbbaa".
std::string color_text(Color color);

}  // namespace eng
