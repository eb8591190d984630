#pragma once
// The game's list of store keys and their types, for tools that write keys by name.
#include <string>
#include <vector>

namespace eng {

struct KeyEntry {
  std::string name;
  bool is_int;
};

inline std::vector<KeyEntry>& key_catalog() {
  static std::vector<KeyEntry> keys;
  return keys;
}

inline const KeyEntry* find_key(std::string_view name) {
  for (const KeyEntry& k : key_catalog())
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace eng
