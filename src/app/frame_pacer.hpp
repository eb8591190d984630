#pragma once
// Keeps the window's loop at the display's refresh rate whether or not presenting waits for
// vsync (software GL does not), and idle while nothing of the window can be seen.
#include <SDL2/SDL.h>

#include <chrono>

namespace app {

// Minimised or hidden: nothing drawn would be seen.
bool window_shown(SDL_Window* window);

class FramePacer {
 public:
  explicit FramePacer(SDL_Window* window);
  // Sleeps until the next frame is due; while the window is not shown, waits for an event instead
  // (at most a tenth of a second, so that the store still commits).
  void wait(SDL_Window* window);
  double frames_per_second() const { return 1.0 / period_.count(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> period_;
  Clock::time_point next_;
};

}  // namespace app
