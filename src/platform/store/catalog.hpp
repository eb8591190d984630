#pragma once
// The game's list of store keys and their types, for tools that write keys by name.
#include <string>
#include <vector>

namespace eng {

struct KeySpec {
  std::string name;
  bool is_int;
};

inline std::vector<KeySpec>& key_catalog() {
  static std::vector<KeySpec> keys;
  return keys;
}

inline const KeySpec* find_key(std::string_view name) {
  for (const KeySpec& k : key_catalog())
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace eng
