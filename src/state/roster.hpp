#pragma once
// The eleven characters in their fixed order, with the spellings their keys and statics use.
#include <array>
#include <string>
#include <string_view>

namespace state {

inline constexpr std::size_t kRosterSize = 11;

struct RosterEntry {
  std::string_view shop_class;  // the shop item's class
  std::string_view key_suffix;  // "alındı" + suffix, "secdik" + suffix
  std::string_view name;  // "karakter" + name is the owned key; "krktr" + name + "sec" selects
};

inline constexpr std::array<RosterEntry, kRosterSize> kRoster{{
    {"karakterilk", "ilk", "ilk"},
    {"deneme", "", "1"},
    {"karakter2", "2", "2"},
    {"karakter3", "3", "3"},
    {"karakter4", "4", "4"},
    {"karakter5", "5", "5"},
    {"karakter6", "6", "6"},
    {"karakter7", "7", "7"},
    {"karakterepic1", "epc1", "epc1"},
    {"karakterepic2", "epc2", "epc2"},
    {"karakterepic3", "epc3", "epc3"},
}};

}  // namespace state
