#pragma once
// The game's list of store keys and their types, for tools that write keys by name.
#include <string>

#include "platform/core/registry.hpp"

namespace eng {

struct KeyEntry {
  std::string name;
  bool is_int;
};

using KeyCatalog = RegistryOf<KeyEntry>;

}  // namespace eng
