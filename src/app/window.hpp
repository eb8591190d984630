#pragma once
#include "app/options.hpp"

namespace app {

// The game in a resizable portrait window, at the display's refresh rate.
int run_window(const Options& options, const char* argv0);

}  // namespace app
