#pragma once
#include <string_view>

namespace eng {

// Opens an http or https link in the player's browser, never through a shell. Other schemes are
// refused (false), and every attempt is recorded.
bool open_url(std::string_view url);
// Asks the game to end after this frame, where it can end itself (can_quit: not on a page).
// These and the links' switch are the running engine's.
void quit_game();
bool can_quit();
bool quit_requested();
// Shakes the phone for `milliseconds` where the browser can (navigator.vibrate); recorded
// everywhere.
void vibrate(int milliseconds);
bool can_vibrate();
// Headless runs only record links; windows open them, for as long as their engine runs.
void set_links_open(bool open);

}  // namespace eng
