#pragma once
// The frame, in the order every subsystem relies on:
//  1 input latched   2 time advanced   3 start hooks   4 physics steps and their contacts
//  5 frame updates   6 timed routines  7 button operations and queued events
//  8 destructions, then a requested scene load   (rendering is the caller's, after the frame)
// While the game is held none of these run and no play time passes; sound is paused.
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/world.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"
#include "platform/time/routine.hpp"

namespace eng {

class AdService;

// Why the game is held; each reason is held and released on its own.
enum class Hold { advertisement, hidden, first_tap };
inline constexpr std::size_t kHoldReasons = 3;

struct EngineOptions {
  std::filesystem::path scenes;
  std::filesystem::path store;
  bool wait_for_store = false;  // while another game owns it, instead of failing
  std::uint64_t seed = 1;
};

class Engine {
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
  bool held() const { return holds_.any(); }
  bool held_by(Hold reason) const { return holds_.test(static_cast<std::size_t>(reason)); }

  // Scene loads asked for by game code take effect at the end of the frame; between frames
  // (driver commands, events from outside) they take effect at once through this.
  void request_load(std::string scene);
  void apply_pending_load();
  void load_now(const std::string& scene);
  const std::string& scene() const { return scene_; }
  bool has_scene(const std::string& scene) const;

  // Ends the program as a quit (crash: as a kill) would, and starts it again on the same store.
  void restart(bool crash);

  // Runs `handler` at step 7 of the current frame, or at once between frames, unless the
  // component is gone by then.
  void post(Component& owner, std::function<void()> handler);

  // A trigger contact from a collider tagged `tag`, delivered to every component of `object`
  // after the next frame's physics, as physics would.
  void queue_contact(Object& object, std::string tag);

  // The advertising service behind eng::ads().
  AdService& ads() { return *ads_; }

  World& world() { return *world_; }
  Store& store() { return *store_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneLibrary& scenes() { return scenes_; }
  bool in_frame() const { return in_frame_; }

 private:
  void start_pass();
  void update_pass();
  void run_buttons_and_events();
  void reset_program_state();
  void deliver_queued_contacts();
  void keep_store(const std::function<void()>& step);

  EngineOptions options_;
  SceneLibrary scenes_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Store> store_;
  Scheduler scheduler_;
  std::string scene_;
  std::optional<std::string> pending_load_;
  struct Posted {
    Ref<Component> owner;
    std::function<void()> handler;
  };
  std::vector<Posted> posted_;
  std::vector<std::pair<Ref<Object>, std::string>> queued_contacts_;
  std::unique_ptr<AdService> ads_;
  std::bitset<kHoldReasons> holds_;
  bool in_frame_ = false;
};

// The running engine, for game code's free functions below.
Engine& engine();

// ---- what game code uses
Object& spawn(const Prefab& prototype, const Object& at);    // at its position and rotation
Object& spawn(const Prefab& prototype, glm::vec3 position);  // with no rotation
// Destroys now (end of frame) or after `delay` seconds of scaled time. Destroying what is
// destroyed does nothing; an unset reference is a broken step.
void destroy(const RefBase& object, float delay = 0);
void destroy(Object& object, float delay = 0);
void destroy_component(const RefBase& component);
void mark_surviving(Object& object);
void load_scene(std::string scene);
void start_routine(Component& owner, Routine routine);
Store& store();

}  // namespace eng
