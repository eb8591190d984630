/*
 * The game run without a window; main returns its exit status.
 */
#pragma once
#include "app/options.hpp"

namespace app {

int run_headless(const Options& options, const char* argv0);

}  // namespace app
