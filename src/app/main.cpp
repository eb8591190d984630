// Süzül: the windowed game, or `--headless` for the scripted driver.
#include <fstream>
#include <iostream>

#include "app/frame_loop.hpp"
#include "app/headless.hpp"
#include "app/options.hpp"
#include "platform/lang/texts.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"

namespace {

// What the player or the setting got wrong: said in one line, and the exit status says so.
int refused(const std::exception& e) {
  std::cerr << "suzul: " << e.what() << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::parse_options(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "suzul: " << e.what() << '\n' << app::usage();
    return 2;
  }
  try {
    return options.headless ? app::run_headless(options, argv[0])
                            : app::run_window(options, argv[0]);
  } catch (const eng::SceneError& e) {
    return refused(e);
  } catch (const eng::StoreError& e) {
    return refused(e);
  } catch (const eng::TextError& e) {
    return refused(e);
  }
}
