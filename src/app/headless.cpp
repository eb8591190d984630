/*
 * Plays a script file, or standard input when none is given, against a GameEngine without a
 * window, lending the driver hooks for screenshots and the bot's frames.
 */
#include "app/headless.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/game_engine.hpp"
#include "app/screenshots.hpp"
#include "platform/driver/driver.hpp"

namespace app {

int run_headless(const Options& options, const char* argv0) {
  std::ifstream file;
  if (options.script) {
    std::error_code ignored;
    // Opening a folder as a stream can succeed on Linux, so one is left unopened and refused
    // below, before the engine is made.
    if (!std::filesystem::is_directory(*options.script, ignored)) file.open(*options.script);
    if (!file.is_open()) {
      std::cerr << "suzul: cannot read the script " << options.script->string() << '\n';
      return 2;
    }
  }
  GameEngine game(options, argv0, /*headless=*/true);
  eng::DriverHooks hooks;
  Screenshots screenshots(game.data() / "art" / "sprites");
  hooks.screenshot = [&](const std::string& path) { return screenshots.take(game.engine(), path); };
  hooks.autoplay = [&] { game.autoplay(); };
  return eng::run_script(game.engine(), options.script ? file : std::cin, std::cout, std::cerr,
                         hooks);
}

}  // namespace app
