#pragma once
// What game code calls: every free function that reaches the running engine, in one place. The
// engine's parts below this never call these; they reach their context through the object's
// world, or are handed it.
#include <cstddef>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/input/input.hpp"
#include "platform/lang/texts.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/routine.hpp"

namespace eng {

class AdService;
struct Date;
class Engine;
class Events;
class Object;
class Physics;
class Prefab;
class RefBase;
class ScreenFeel;
class Store;
class Text;

// The running engine; one runs at a time (see Engine).
Engine& engine();

// ---- its parts
Clock& clock();
Input& input();
Events& events();
Physics& physics();
ScreenFeel& screen_feel();
Random& random();
AdService& ads();
Store& store();

// ---- time
inline float delta_time() {
  return clock().delta;
}
inline float game_time() {
  return static_cast<float>(clock().game_time);
}
inline float time_scale() {
  return clock().time_scale;
}
inline void set_time_scale(float scale) {
  clock().time_scale = scale;
}

// ---- input, random draws, the debug log
inline bool pointer_went_down() {
  return input().went_down();
}
inline int random_int(int min, int max_inclusive) {
  return random().range(min, max_inclusive);
}
void log(std::string text);

// ---- objects, scenes, routines
// At `at`'s position and rotation; a copy with a canvas is drawn over `at` (Canvas::over).
Object& spawn(const Prefab& prototype, const Object& at);
Object& spawn(const Prefab& prototype, glm::vec3 position);  // with no rotation
// Destroys now (end of frame) or after `delay` seconds of scaled time. Destroying what is
// destroyed does nothing; an unset reference is a broken step.
void destroy(const RefBase& object, float delay = 0);
void destroy(Object& object, float delay = 0);
void destroy_component(const RefBase& component);
void mark_surviving(Object& object);
void load_scene(std::string scene);
void start_routine(Component& owner, Routine routine);
// The run waits for its first press again, where runs do (a resume from the pause menu).
void hold_until_first_tap();

// ---- words, in the language shown
const std::string& text_of(const TextKey& key);
// Gives `label` the text of `key` in the language shown, and again whenever the language changes;
// a key the tables lack is a broken step (TextError).
void show_key(Text& label, std::string key);
Language shown_language();
std::size_t language_count();
// Keeps the player's choice in the store, then shows every text in it at once.
void choose_language(Language language);

// ---- sound: the global volume, 0..1 (0 silences every sound of the game), and the pause that
// holds it while the game is held (the volume is kept)
float volume();
void set_volume(float volume);
bool sound_paused();

// ---- the local date, the day a daily reward belongs to: the engine's fixed one
// (EngineOptions::date, --date), else the system's (platform/system/calendar.hpp)
Date today();

// ---- the world outside
// Opens an http or https link in the player's browser, never through a shell. Other schemes are
// refused (false), and every attempt is recorded.
bool open_url(std::string_view url);
// Asks the game to end after this frame, where it can end itself (can_quit: not on a page).
void quit_game();
bool can_quit();
bool quit_requested();
// Shakes the phone for `milliseconds` where the browser can; recorded everywhere.
void vibrate(int milliseconds);
bool can_vibrate();
// Headless runs only record links; windows open them, for as long as their engine runs.
void set_links_open(bool open);

}  // namespace eng
