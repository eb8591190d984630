#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/calendar.hpp"

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> store;
  bool wait = false;  // for a store in use by another game
  std::optional<std::uint64_t> seed;
  std::optional<std::filesystem::path> scenes;
  std::optional<eng::Date> date;  // the local date the game plays on, instead of the clock's
};

// Parses the command line; throws std::invalid_argument with what is wrong.
Options parse_options(int argc, char** argv);
const char* usage();

// Where the game's data lives: next to an installed binary, else the source tree.
std::filesystem::path data_folder(const char* argv0);

}  // namespace app
