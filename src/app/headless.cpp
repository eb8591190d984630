#include "app/headless.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/game.hpp"
#include "platform/driver/driver.hpp"

namespace app {

int run_headless(const Options& options, const char* argv0) {
  std::ifstream file;
  if (options.script) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(*options.script, ignored)) file.open(*options.script);
    if (!file.is_open()) {
      std::cerr << "suzul: cannot read the script " << options.script->string() << '\n';
      return 2;
    }
  }
  Game game(options, argv0, /*headless=*/true);
  eng::DriverHooks hooks;
  hooks.screenshot = [&](const std::string& path) { return game.screenshot(path); };
  hooks.autoplay = [&] { game.autoplay(); };
  return eng::run_script(game.engine(), options.script ? file : std::cin, std::cout, std::cerr,
                         hooks);
}

}  // namespace app
