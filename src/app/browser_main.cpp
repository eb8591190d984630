// Süzül in the browser: the windowed game on the page's canvas. The page goes on calling its
// frames after main() has returned.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>

#include "app/options.hpp"
#include "app/window.hpp"
#include "platform/lang/texts.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"

int main(int, char** argv) {
  // The page's ?log=debug is the window's SUZUL_LOG=debug.
  if (emscripten_run_script_int("new URLSearchParams(location.search).get('log') == 'debug'"))
    setenv("SUZUL_LOG", "debug", 1);
  try {
    return app::run_window(app::Options{}, argv[0]);
  } catch (const eng::SceneError& e) {
    std::cerr << "suzul: " << e.what() << '\n';
  } catch (const eng::StoreError& e) {
    std::cerr << "suzul: " << e.what() << '\n';
  } catch (const eng::TextError& e) {
    std::cerr << "suzul: " << e.what() << '\n';
  }
  return 2;
}
