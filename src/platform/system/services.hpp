#pragma once
#include <string>

namespace eng {

// The device's side of links and vibration; game code asks through platform/api.hpp, which
// checks and records first.
// Opens `url` in the player's browser, never through a shell; false when it could not.
bool open_in_browser(std::string url);
// Shakes the phone for `milliseconds` where the browser can (navigator.vibrate).
void vibrate_device(int milliseconds);

}  // namespace eng
