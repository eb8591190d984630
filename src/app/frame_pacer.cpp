#include "app/frame_pacer.hpp"

#include <thread>

namespace app {

namespace {

constexpr int kUnknownRefreshHz = 60;
constexpr int kHiddenWaitMs = 100;

int refresh_rate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kUnknownRefreshHz;
  return mode.refresh_rate;
}

}  // namespace

bool window_shown(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

FramePacer::FramePacer(SDL_Window* window)
    : period_(1.0 / refresh_rate(window)), next_(Clock::now()) {}

void FramePacer::wait(SDL_Window* window) {
  if (!window_shown(window)) {
    SDL_WaitEventTimeout(nullptr, kHiddenWaitMs);
    next_ = Clock::now();
    return;
  }
  next_ += std::chrono::duration_cast<Clock::duration>(period_);
  const Clock::time_point now = Clock::now();
  // Late by more than a frame (a stall, vsync that did wait): start afresh instead of catching up.
  if (next_ < now - period_) next_ = now;
  std::this_thread::sleep_until(next_);
}

}  // namespace app
