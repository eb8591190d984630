// Süzül: the windowed game, or `--headless` for the scripted driver.
#include <fstream>
#include <iostream>

#include "app/frame_loop.hpp"
#include "app/headless.hpp"
#include "app/options.hpp"
#include "platform/lang/texts.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"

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
    std::cerr << "suzul: " << e.what() << '\n';
    return 2;
  } catch (const eng::StoreError& e) {
    std::cerr << "suzul: " << e.what() << '\n';
    return 2;
  } catch (const eng::TextError& e) {
    std::cerr << "suzul: " << e.what() << '\n';
    return 2;
  }
}
