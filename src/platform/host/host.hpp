#pragma once
// What the engine asks of the system it runs on. Each host fills this list in one file of its
// own beside this one, and the build links exactly one: desktop.cpp (a window, SQLite, xdg-open;
// the headless driver uses it too) or browser.cpp (the page, its storage and ad placement).
// docs/engine.md says how to add another.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class AdService;
class StoreFile;
}  // namespace eng

namespace eng::host {

// ---- window and frame pacing
// SDL window flags beyond the resizable, high-DPI portrait window every host opens.
std::uint32_t window_flags();
// Makes the graphics context SDL's renderer then takes up, where making it is a step of its own.
void open_graphics_context();
// Whether a quit ends the game's own frame loop; where not, the game runs on, saved, until the
// host closes it (close_game()).
bool quit_ends_loop();
void close_game();
// Whether the game may offer to quit, and to vibrate.
bool can_quit();
bool can_vibrate();

// ---- sound device
// Sample frames per device buffer.
std::uint16_t sound_device_frames();
// Whether a sound device may be opened yet (a page waits for the player's first touch).
bool sound_allowed();

// ---- storage
// The store's file at `path`, made when missing.
std::unique_ptr<StoreFile> open_store_file(const std::filesystem::path& path);

// ---- links, vibration, language
// Opens `url` (checked http or https) outside the game; false when that could not start.
bool open_link(const std::string& url);
void vibrate(int milliseconds);
// The player's languages, most wanted first, separated by ':' or ','; empty when unknown. The
// desktop's: LC_ALL, else LC_MESSAGES, else LANG, with GNU's LANGUAGE list ahead of it unless the
// locale is C; the browser's: navigator.languages.
std::string language_names();

// ---- the error sink
// One line of the game's console output, "suzul: " before it: errors to stderr (console.error in
// the browser), debug lines to stdout (console.log).
void print_line(bool error, const std::string& line);

// ---- advertising
// The advertising service this host earns through.
std::unique_ptr<AdService> advertising();

}  // namespace eng::host
