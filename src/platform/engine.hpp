#pragma once
// The frame, in the order every subsystem relies on:
//  1 input latched   2 time advanced   3 start hooks   4 physics steps and their contacts
//    (each step preceded by the start hooks of what the step before switched on)
//  5 frame updates   6 timed routines  7 button operations and queued events
//  8 start hooks and first updates (in no play time) of what the frame switched on, unless a
//    scene load is due; destructions; then a requested scene load
//    (rendering is the caller's, after the frame)
// While the game is held none of these run and no play time passes; sound is paused.
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ads.hpp"
#include "platform/api.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/lang/texts.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/screen_feel.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"
#include "platform/system/calendar.hpp"
#include "platform/system/events.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/routine.hpp"

namespace eng {

// Why the game is held; each reason is held and released on its own. `sideways`: a phone page
// held in landscape, until it is turned upright.
enum class Hold { advertisement, hidden, first_tap, sideways };
inline constexpr std::size_t kHoldReasons = 4;

struct EngineOptions {
  std::filesystem::path scenes;
  std::filesystem::path store;
  bool wait_for_store = false;              // while another game owns it, instead of failing
  std::optional<Date> date = std::nullopt;  // the local date, fixed; empty: the clock's
  std::uint64_t seed = 1;
  std::filesystem::path texts;  // the text tables' folder; empty: scenes/texts
};

// The engine owns all state of a program run. One engine runs at a time: a second one is refused
// while the first lives, and the free functions of platform/api.hpp reach the running one.
// Engines made one after another (tests make many) share only what is the process's: the
// registries of classes, statics and keys (platform/core/registry.hpp), the handle slots, which
// never forget a generation, and the statics' values, which every start sets back.
class Engine final : private AdReports {
 public:
  // `ads` is the advertising service the app chose (the simulation, or the page's).
  Engine(EngineOptions options, std::unique_ptr<AdService> ads);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame. While held only the advertising service runs (what holds the game is its own).
  void frame(double dt);

  void hold(Hold reason);
  void release(Hold reason);
  bool held() const { return run_->holds.any(); }
  bool held_by(Hold reason) const { return run_->holds.test(static_cast<std::size_t>(reason)); }

  // Whether a run waits for its first press (the window and the browser; the driver on asking):
  // a scene with a first_tap_hint object starts held, the hint shown, and so does a resumed
  // run. The press that ends the wait is the run's first press, seen in that very frame.
  void set_first_tap(bool on) { first_tap_ = on; }
  bool first_tap() const { return first_tap_; }
  void hold_until_first_tap();

  // Scene loads asked for by game code take effect at the end of the frame; between frames
  // (driver commands, events from outside) they take effect at once through this.
  void request_load(std::string scene);
  void apply_pending_load();
  void load_now(const std::string& scene);
  const std::string& scene() const { return run_->scene; }
  // The last frame ended in a scene load: the new scene starts in the next frame, and a picture
  // drawn before then shows it as its file lays it out, every self-hiding panel open.
  bool ended_in_load() const { return run_->loaded_at_end; }
  bool has_scene(const std::string& scene) const;

  // Ends the program as a quit (crash: as a kill) would, and starts it again on the same store:
  // the run is replaced, the app's wiring (advertising service, input's hit test, links) kept.
  void restart(bool crash);

  // A trigger contact from a collider tagged `tag`, delivered to every component of `object`
  // after the next frame's physics, as physics would.
  void queue_contact(Object& object, std::string tag);

  // The advertising service behind eng::ads().
  AdService& ads() { return *ads_; }

  const EngineOptions& options() const { return options_; }
  const TextTables& texts() const { return texts_; }
  Language language() const { return language_; }
  // The words of `key` in the language shown; a key the tables lack is a TextError.
  const std::string& text_of(const TextKey& key) const;
  // Shows every text in the stored language, else the system's, when that is not the one shown.
  void follow_language();

  World& world() { return run_->world; }
  Store& store() { return *store_; }
  Scheduler& scheduler() { return run_->scheduler; }
  SceneLibrary& scenes() { return scenes_; }
  bool in_frame() const { return in_frame_; }
  Clock& clock() { return run_->clock; }
  Physics& physics() { return run_->physics; }
  Random& random() { return run_->random; }
  ScreenFeel& screen_feel() { return run_->screen_feel; }
  Input& input() { return run_->input; }
  Events& events() { return events_; }
  // The global volume, 0..1, and the pause that follows the holds; a start sets them back.
  float volume() const { return run_->volume; }
  void set_volume(float volume);
  bool sound_paused() const { return run_->sound_paused; }
  bool quit_requested() const { return run_->quit_requested; }
  void set_quit_requested(bool requested) { run_->quit_requested = requested; }
  bool links_open() const { return links_open_; }
  void set_links_open(bool open) { links_open_ = open; }
  // A page cannot close its own tab: there the game cannot quit.
  bool can_quit() const { return can_quit_; }
  void set_can_quit(bool can) { can_quit_ = can; }
  // No iPhone browser, nor Firefox, can vibrate: there the switch is not offered.
  bool can_vibrate() const { return can_vibrate_; }
  void set_can_vibrate(bool can) { can_vibrate_ = can; }

 private:
  void start_pass();
  void update_pass();
  void settle_pass();
  void run_buttons_and_events();
  void start_run();
  void end_run();
  void deliver_queued_contacts();
  void keep_store(const std::function<void()>& step);
  Language wanted_language() const;
  void show_language(Language language);
  void show_first_tap_hints(bool shown);
  void end_first_tap_wait();
  void follow_holds_with_sound();
  void follow_sound() const;
  // The advertising service's reports: its handlers run at step 7, or at once between frames.
  Events& record() override;
  const std::string& text(const TextKey& key) override { return text_of(key); }
  void raised(Component& owner, const std::function<void()>& handler) override;
  void covering_changed() override;
  void acted_between_frames() override;

  struct Posted {
    Ref<Component> owner;
    std::function<void()> handler;
  };
  // Everything that a program start sets up and a restart throws away. A restart replaces it as
  // a whole, never field by field, so nothing in it can be forgotten. Its routines go first,
  // then its objects, then the physics they lived in.
  struct Run {
    Run(std::uint64_t seed, Events& record, HitTest& hit_test, std::uint64_t& serials);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    Events& record;
    Clock clock;
    Physics physics;
    Random random;
    ScreenFeel screen_feel;
    World world;
    Scheduler scheduler;
    Input input;  // its presses; the hit test is the window's, kept by the engine
    float volume = 1.0f;
    bool sound_paused = false;
    std::string scene;
    std::optional<std::string> pending_load;
    std::vector<Posted> posted;
    std::vector<std::pair<Ref<Object>, std::string>> queued_contacts;
    std::bitset<kHoldReasons> holds;
    int setting_up = 0;  // frames of the loaded scene still to run without play time
    bool quit_requested = false;
    bool loaded_at_end = false;  // of the last frame
  };

  EngineOptions options_;
  TextTables texts_;
  Language system_language_;
  Language language_;
  SceneLibrary scenes_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AdService> ads_;
  Events events_;              // the record outlives a restart: the driver reads it afterwards
  HitTest hit_test_;           // the window's, outliving a restart; its presses do not
  std::uint64_t serials_ = 1;  // the objects' ids go on over a restart, as the record does
  std::optional<Run> run_;     // empty only while a restart replaces it
  bool links_open_ = false;
  bool can_quit_ = true;
  bool can_vibrate_ = true;
  bool first_tap_ = false;
  bool in_frame_ = false;
};

// Marks `engine` as the one running (nullptr: none); only the facade (platform/api.hpp) reads it.
void set_running(Engine* engine);

}  // namespace eng
