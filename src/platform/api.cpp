/*
 * Forwards the free functions that game code calls to the one running engine, held in a file-level
 * pointer. set_running has to put an engine there first; until then engine(), and so each call
 * that goes through it, throws std::logic_error. Spawns, links, vibration, quitting and log lines
 * also add an entry to the engine's events, so a run keeps a record of what the game asked for.
 */
#include "platform/api.hpp"

#include <stdexcept>

#include "platform/engine.hpp"
#include "platform/host/host.hpp"
#include "platform/store/catalog.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {
Engine* running = nullptr;  // read here only

bool allowed(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  // A control character or space anywhere refuses the link. The cast matters where char is signed:
  // a UTF-8 byte above 127 would be negative there and count as below a space.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return scheme;
}
}  // namespace

void set_running(Engine* engine) {
  // Null is accepted at any time and empties the place; changing engines means passing null in
  // between.
  if (engine && running) throw std::logic_error("only one engine runs at a time");
  running = engine;
}

Engine& engine() {
  if (!running) throw std::logic_error("no engine is running");
  return *running;
}

// ---- its parts

Clock& clock() {
  return engine().clock();
}
Input& input() {
  return engine().input();
}
Events& events() {
  return engine().events();
}
Physics& physics() {
  return engine().physics();
}
ScreenFeel& screen_feel() {
  return engine().screen_feel();
}
Random& random() {
  return engine().random();
}
AdService& ads() {
  return engine().ads();
}
Store& store() {
  return engine().store();
}

void log(std::string text) {
  events().add(EventKind::Log, std::move(text));
}

// ---- objects, scenes, routines

Object& spawn(const Prefab& prototype, const Object& at) {
  Object& copy = engine().world().spawn(*prototype, at.position(), at.rotation());
  // A copy with a canvas is tied to `at` by its handle, not by its address.
  if (Canvas* canvas = copy.find<Canvas>()) canvas->over.reset(at.handle());
  events().add(EventKind::Spawn, {}, copy.name(), copy.serial(), copy.copy_of());
  return copy;
}

Object& spawn(const Prefab& prototype, glm::vec3 position) {
  // glm::quat takes w first, so this is the identity rotation.
  Object& copy = engine().world().spawn(*prototype, position, glm::quat(1, 0, 0, 0));
  events().add(EventKind::Spawn, {}, copy.name(), copy.serial(), copy.copy_of());
  return copy;
}

void destroy(Object& object, float delay) {
  // The due moment lies on the game clock: at game time 12.5 a delay of 2 gives 14.5.
  engine().world().destroy(object, clock().game_time + delay);
}

void destroy(const RefBase& ref, float delay) {
  // An unset reference throws, while one whose target is gone returns quietly below; the handle
  // tells the two apart.
  if (!ref.handle()) throw BrokenRef{&ref, true};
  Live* thing = ref.live();
  if (!thing) return;
  if (auto* component = dynamic_cast<Component*>(thing))
    engine().world().destroy(*component);
  else
    destroy(thing->owner(), delay);
}

void destroy_component(const RefBase& component) {
  destroy(component);
}

void mark_surviving(Object& object) {
  engine().world().mark_surviving(object);
}

void load_scene(std::string scene) {
  engine().request_load(std::move(scene));
}

void start_routine(Component& owner, Routine routine) {
  engine().scheduler().adopt(owner, std::move(routine));
}

void hold_until_first_tap() {
  engine().hold_until_first_tap();
}

// ---- words

const std::string& text_of(const TextKey& key) {
  return engine().text_of(key);
}

void show_key(Text& label, std::string key) {
  const Engine& e = engine();
  // Looked up before the label is touched, so a missing key leaves its old key and text in place.
  const std::string* words = e.texts().find(e.language(), key);
  if (!words) throw TextError("no text \"" + key + "\" in the tables");
  label.key = std::move(key);
  if (label.text != *words) label.text = *words;
}

Language shown_language() {
  return engine().language();
}

std::size_t language_count() {
  return engine().texts().size();
}

void choose_language(Language language) {
  Engine& e = engine();
  e.store().set(kLanguageKey, e.texts().number(language));
  e.follow_language();
}

// ---- sound

float volume() {
  return engine().volume();
}
void set_volume(float volume) {
  engine().set_volume(volume);
}
bool sound_paused() {
  return engine().sound_paused();
}

// ---- the local date

Date today() {
  const std::optional<Date>& fixed = engine().options().date;
  return fixed ? *fixed : system_date();
}

// ---- the world outside

bool open_url(std::string_view url) {
  if (!allowed(url)) {
    events().add(EventKind::Error,
                 "refused to open a link that is not http or https: " + std::string(url));
    return false;
  }
  events().add(EventKind::Url, std::string(url));
  // With links closed the answer is still true: the link was acceptable and is recorded, though
  // nothing opens.
  if (!engine().links_open()) return true;
  return host::open_link(std::string(url));
}

void vibrate(int milliseconds) {
  events().add(EventKind::Vibrate, std::to_string(milliseconds));
  host::vibrate(milliseconds);
}

void quit_game() {
  // Where the game cannot end itself, neither the flag nor the event is set.
  if (!can_quit()) return;
  engine().set_quit_requested(true);
  events().add(EventKind::Quit, "");
}
bool can_quit() {
  return engine().can_quit();
}
bool can_vibrate() {
  return engine().can_vibrate();
}
bool quit_requested() {
  return engine().quit_requested();
}
void set_links_open(bool open) {
  engine().set_links_open(open);
}

}  // namespace eng
