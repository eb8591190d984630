// Süzül in the browser: the windowed game on the page's canvas. The page runs the frame loop,
// the start-up's steps first, after main() has returned.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

#include "app/frame_loop.hpp"
#include "app/options.hpp"
#include "app/page.hpp"

int main(int, char** argv) {
  // The page's ?log=debug is the window's SUZUL_LOG=debug.
  if (emscripten_run_script_int("new URLSearchParams(location.search).get('log') == 'debug'"))
    setenv("SUZUL_LOG", "debug", 1);
  app::run_in_page(
      std::make_unique<app::FrameLoop>(app::Options{}, argv[0], app::FrameLoop::kPageSlice));
  return 0;
}
