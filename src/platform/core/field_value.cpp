/*
 * Turns values from scene files and the driver into typed writes at a component's storage, and
 * words the messages for values that do not fit. Assigning by component and field first runs
 * value_error, then goes on to the Slot overload, which uses the slot's kind to decide what C++
 * type lies behind the untyped address. Errors travel back as strings, an empty one meaning
 * success, and a refused value leaves the storage as it was. The bounds of a number and a string
 * field's own check belong to the FieldInfo and are not carried by a Slot.
 */
#include "platform/core/field_value.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/object.hpp"

namespace eng {

// The phrases complete "expects ..." in assign and, for colours, "... is not ..." in word_error,
// so they carry their article and no full stop.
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
    case FieldKind::Choice:
      return "one of its words";
    case FieldKind::Color:
      return "a colour (#rrggbb or #rrggbbaa)";
    case FieldKind::ColorOrNone:
      return "a colour (#rrggbb or #rrggbbaa) or \"\" for none";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "a value";
}

// The match is exact and case-sensitive; if a word were listed twice, the first index would win.
std::optional<int> word_index(std::span<const std::string_view> list, std::string_view word) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == word) return static_cast<int>(i);
  return std::nullopt;
}

std::string word_list(std::span<const std::string_view> list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // With three words, i = 1 adds ", " and i = 2 is the last and adds " or ". With two words, i =
    // 1 is already the last, so no comma appears.
    if (i > 0) out += i + 1 == list.size() ? " or " : ", ";
    out += list[i];
  }
  return out;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parse_color(std::string_view text) {
  // The size is tested first, so text[0] is not read from an empty string. Lengths 7 and 9 leave
  // an even number of digits after the '#', which keeps text[i + 1] in range below.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the six-digit form comes out opaque.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 1; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // i runs over 1, 3, 5 and 7, so i / 2 gives channels 0 to 3. In "#ff8000" the pair "80" at i =
    // 3 stores 8 * 16 + 0 = 128 in channel 1, green.
    channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string color_text(Color c) {
  // Room for '#', eight digits and the terminating zero.
  char text[10];
  if (c.a == 255)
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  else
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return text;
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text).push_back('"');
  return out;
}

std::string word_error(FieldKind kind, std::span<const std::string_view> words,
                       std::string_view text) {
  switch (kind) {
    case FieldKind::Choice:
      if (word_index(words, text)) return {};
      return quoted(text) + " is not " + word_list(words);
    case FieldKind::ColorOrNone:
      // Only the optional colour accepts empty text; other text must parse just as a plain colour
      // does.
      if (text.empty()) return {};
      [[fallthrough]];
    case FieldKind::Color:
      if (parse_color(text)) return {};
      return quoted(text) + " is not " + kind_name(kind);
    // Kinds without a word list or colour syntax have nothing to refuse here; value_error also
    // brings plain strings and sprite names this way.
    default:
      return {};
  }
}

namespace {

std::string number_text(double value) {
  char text[32];
  // %g keeps six significant digits, so a message may show a rounded number: 0.12345678 appears as
  // 0.123457.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string number_error(double value, NumberRange range) {
  // NaN fails both comparisons and so falls through to the finiteness test below.
  if (value >= range.least && value <= range.most) return {};
  if (!std::isfinite(value)) return number_text(value) + " is not a finite number";
  if (std::fabs(value) > std::numeric_limits<float>::max())
    return number_text(value) + " is beyond what a float holds";
  return number_text(value) + " is not from " + number_text(range.least) + " to " +
         number_text(range.most);
}

std::string value_error(const FieldInfo& field, const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    // The words or colour syntax come first; the field's own check sees only text that passed
    // them.
    if (std::string wrong = word_error(field.kind, field.words, *text); !wrong.empty())
      return wrong;
    return field.check ? field.check(*text) : std::string();
  }
  // A value of the wrong type passes this function, as do whole numbers for an Int field: assign
  // refuses the one and range-checks the other.
  if (field.kind != FieldKind::Float) return {};
  if (const auto* d = std::get_if<double>(&value)) return number_error(*d, field.range);
  // A Float field also takes whole numbers, which must keep to the same bounds.
  if (const auto* i = std::get_if<long long>(&value))
    return number_error(static_cast<double>(*i), field.range);
  return {};
}

// The slot points into the component, so it must not be kept beyond the component's life.
Slot slot_of(Component& component, const FieldInfo& field) {
  return {field.address(component), field.kind, field.find_on, field.target, field.words};
}

namespace {

// Choices, colours: the word or colour `text` stands for, stored at `slot`.
std::string assign_word(const Slot& slot, const std::string& text) {
  // Passing this check is what lets the index and the plain colour below be dereferenced without
  // another test.
  if (std::string wrong = word_error(slot.kind, slot.words, text); !wrong.empty()) return wrong;
  if (slot.kind == FieldKind::Choice) {
    const int index = *word_index(slot.words, text);
    // The enum's type is unknown here; kind_of asserts that it is stored as int, so copying an int
    // fills it exactly. The index equals the enumerator only while the words follow the enum's
    // order from 0.
    std::memcpy(slot.at, &index, sizeof index);  // an enum class over int
  } else if (slot.kind == FieldKind::Color) {
    *static_cast<Color*>(slot.at) = *parse_color(text);
  } else {
    *static_cast<std::optional<Color>*>(slot.at) = parse_color(text);
  }
  return {};
}

std::string assign_reference(const Slot& slot, Object* target) {
  auto* ref = static_cast<RefBase*>(slot.at);
  if (!target) {
    ref->reset();
    return {};
  }
  // Object and template references hold the handle of the object itself; a component reference
  // needs the search below.
  if (slot.kind != FieldKind::ComponentRef) {
    ref->reset(target->handle());
    return {};
  }
  // The reference is changed only once a fitting component is found, so a failed search keeps the
  // old one.
  Component* found = slot.find_on(*target);
  if (!found)
    return "object \"" + target->name() + "\" has no " +
           ((slot.target && *slot.target) ? (*slot.target)->name : "fitting") + " component";
  ref->reset(found->handle());
  return {};
}

}  // namespace

std::string assign(Component& component, const FieldInfo& field, const FieldValue& value) {
  // This must come before the write, because the Slot overload knows neither the field's bounds
  // nor its check.
  if (std::string wrong = value_error(field, value); !wrong.empty()) return wrong;
  return assign(slot_of(component, field), value);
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
      // Tested while still a long long, since narrowing first would hide the overflow: 2147483648
      // is refused where int has 32 bits.
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return "whole number out of range";
      *static_cast<int*>(at) = static_cast<int>(v);
      return {};
    }
    case FieldKind::Float:
      // Both number alternatives are converted to float; a bool is a separate alternative and is
      // refused.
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
    case FieldKind::Choice:
    case FieldKind::Color:
    case FieldKind::ColorOrNone:
      if (!std::holds_alternative<std::string>(value)) return wrong;
      return assign_word(slot, std::get<std::string>(value));
  }
  return wrong;
}

}  // namespace eng
