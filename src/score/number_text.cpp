#include "score/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/ui/widgets.hpp"

namespace numtext {

namespace {

// Beyond this a float no longer fits an int64; every float that large is a whole number already.
constexpr float kInt64Limit = 0x1p63f;

// printf instead of to_chars for floats: libc++ 13 has no floating-point to_chars. The game never
// switches the C locale, so the decimal point stays a dot.
std::size_t print(char* out, std::size_t room, const char* format, double value) {
  const int written = std::snprintf(out, room, format, value);
  return written > 0 ? std::min(static_cast<std::size_t>(written), room - 1) : 0;
}

}  // namespace

NumberText::NumberText(std::string_view prefix) {
  if (prefix.size() > kMaxPrefix)
    throw std::length_error("number text: prefix \"" + std::string(prefix) + "\" is longer than " +
                            std::to_string(kMaxPrefix) + " characters");
  std::copy(prefix.begin(), prefix.end(), chars_.begin());
  size_ = prefix.size();
}

float whole_part(float value) {
  return std::trunc(value);
}

NumberText whole_text(float value, std::string_view prefix) {
  if (!std::isfinite(value)) return general_text(value, prefix);
  NumberText text(prefix);
  if (std::fabs(value) < kInt64Limit) {
    const auto whole = static_cast<std::int64_t>(value);  // the cast cuts toward zero
    text.size_ = static_cast<std::size_t>(std::to_chars(text.end(), text.limit(), whole).ptr -
                                          text.chars_.data());
  } else {
    text.size_ += print(text.end(), NumberText::kCapacity - text.size_, "%.0f", value);
  }
  return text;
}

NumberText general_text(float value, std::string_view prefix) {
  NumberText text(prefix);
  // NaN's sign is noise: every NaN reads alike.
  text.size_ += print(text.end(), NumberText::kCapacity - text.size_, "%.7g",
                      std::isnan(value) ? std::fabs(value) : value);
  return text;
}

const NumberText& GeneralText::of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (!formatted_ || bits != bits_) {
    text_ = general_text(value);
    bits_ = bits;
    formatted_ = true;
  }
  return text_;
}

void show(eng::Text& label, std::string_view text) {
  if (label.text != text) label.text.assign(text);
}

}  // namespace numtext
