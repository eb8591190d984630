#pragma once
// The two ways every label of the game writes a number, built on the stack so that a label
// whose value holds still costs no allocation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class Text;
}

namespace numtext {

// Room for a short prefix and any float in either form (the widest is the 39 digits of 3.4e38).
class NumberText {
 public:
  static constexpr std::size_t kCapacity = 64;
  static constexpr std::size_t kMaxPrefix = 16;

  // Throws std::length_error when the prefix is longer than kMaxPrefix.
  explicit NumberText(std::string_view prefix = {});
  std::string_view view() const { return {chars_.data(), size_}; }
  std::string str() const { return std::string(view()); }

 private:
  friend NumberText whole_text(float, std::string_view);
  friend NumberText general_text(float, std::string_view);
  char* end() { return chars_.data() + size_; }
  char* limit() { return chars_.data() + kCapacity; }
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

// The float cut toward zero to an integer, as a float: 174.9 → 174, -3.7 → -3.
float whole_part(float value);

// The whole part as plain digits, a minus sign when negative, no grouping: 174.9 → "174",
// -3.7 → "-3", -0.5 → "0". Infinities and NaN have no whole part and read "inf", "-inf", "nan".
NumberText whole_text(float value, std::string_view prefix = {});

// General format, at most seven significant digits, no trailing zeros, no grouping:
// 250 → "250", 2.5 → "2.5", 12345678 → "1.234568e+07".
NumberText general_text(float value, std::string_view prefix = {});

// The general form of the last value asked for, kept so that a label rewritten every frame
// formats again only when its value changes.
class GeneralText {
 public:
  const NumberText& of(float value);

 private:
  std::uint32_t bits_ = 0;  // compared bit for bit: -0 and 0 read differently
  bool formatted_ = false;
  NumberText text_;
};

// Writes the text only when the label shows something else, so an unchanged label allocates
// nothing.
void show(eng::Text& label, std::string_view text);
inline void show(eng::Text& label, const NumberText& text) {
  show(label, text.view());
}

}  // namespace numtext
