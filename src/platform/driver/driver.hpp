#pragma once
// The headless driver: runs the game frame by frame from a script of commands.
#include <functional>
#include <iosfwd>
#include <string>

namespace eng {

class Engine;

struct DriverHooks {
  // Renders the current frame off screen into a PNG; returns an error text or "".
  std::function<std::string(const std::string& file)> screenshot;
  // Starts the program anew on the same store (statics, scene and time back at the start).
  std::function<void(bool crash)> restart;
  // Plays one frame of the bot, before the frame runs.
  std::function<void()> autoplay;
};

// Runs the script to its end or its first failing line; returns the exit status (0 or 2).
int run_script(Engine& engine, std::istream& script, std::ostream& out, std::ostream& err,
               const DriverHooks& hooks);

}  // namespace eng
