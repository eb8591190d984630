#include "app/frame_loop.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/frame_pacer.hpp"
#include "app/game_engine.hpp"
#include "app/input_events.hpp"
#include "app/window.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/api.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/mixer_sound.hpp"
#include "platform/core/reflect.hpp"
#include "platform/host/host.hpp"
#include "platform/input/input.hpp"
#include "platform/system/events.hpp"
#include "platform/ui/layout.hpp"
#include "state/game.hpp"

namespace app {

namespace {

constexpr double kLongestFrame = 0.1;  // seconds; a stall must not fling the character

// The share of advertisement loads that fail, for trying the game's answers to it:
// SUZUL_AD_FAIL_RATE, 0 (never, the default) to 1 (always).
float ad_fail_rate() {
  const char* rate = std::getenv("SUZUL_AD_FAIL_RATE");
  return rate ? std::strtof(rate, nullptr) : 0.0f;
}

// Sources that started before there was sound to hear them: what loops plays on from now.
void play_on(const eng::World& world, const std::vector<std::string>& looping) {
  for (const auto& object : world.objects())
    if (eng::AudioSource* source = object->find<eng::AudioSource>();
        source && source->running() && source->play_on_start &&
        std::find(looping.begin(), looping.end(), source->clip) != looping.end())
      source->play();
}

double seconds(Uint64 counter) {
  return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

FrameLoop::FrameLoop(Options options, const char* argv0, double start_slice)
    : options_(std::move(options)),
      argv0_(argv0),
      start_slice_(start_slice),
      spread_(start_slice < kAllAtOnce),
      reporter_(eng::host::print_line, eng::debug_lines_asked(std::getenv("SUZUL_LOG"))) {
  plan_start();
}

FrameLoop::~FrameLoop() {
  shut_down();
}

// ---- Start: the engine, the first scene (all of them where the start is not spread), the
// window, the first screen; then the other scenes and the sound while frames run.
// The page spreads the scenes it does not show first over the frames after the first.
void FrameLoop::plan_start() {
  // The component classes, a few a step (the registry's first reader would describe them all).
  first_screen_.push_back(
      until_done(first_screen_, [] { return eng::register_some(kClassesAStep); }));
  first_screen_.push_back([this] {
    game_ = std::make_unique<GameEngine>(options_, argv0_, false, /*check_scenes=*/false);
    std::vector<std::string> scenes = game_->scene_names();
    const auto rest = std::stable_partition(
        scenes.begin(), scenes.end(), [](const std::string& s) { return s == game::kFirstScene; });
    // Read before the window opens, so that a faulty scene stops the start before it shows;
    // each in two steps, its text parsed in the first.
    std::vector<Step> reads;
    for (std::string& scene : scenes) {
      auto parsed = std::make_shared<std::optional<eng::ParsedScene>>();
      reads.push_back([this, parsed, scene = std::move(scene)] {
        *parsed = game_->engine().scenes().parse(scene);
        return true;
      });
      reads.push_back([this, parsed] {
        game_->engine().scenes().read(**parsed);
        parsed->reset();
        return true;
      });
    }
    const auto later = spread_ ? reads.begin() + 2 * (rest - scenes.begin()) : reads.end();
    meanwhile_.insert(meanwhile_.begin(), later, reads.end());
    first_screen_.insert(first_screen_.begin(), reads.begin(), later);
    return true;
  });
  plan_window();
  first_screen_.push_back([this] {
    begin_play();
    return true;
  });
  // The first screen's pictures (drafts, sharp a few frames later) and labels, a slice a step.
  if (spread_)
    first_screen_.push_back(until_done(first_screen_, [this] {
      return !window_->prepare(game_->engine().world(), kPrepareSlice);
    }));
  // ---- Sound: rendered a piece a step, the mixer made once every clip is whole.
  meanwhile_.push_back([this] {
    clips_ = std::make_unique<eng::ClipsInMaking>(game_->data() / "art" / "sounds.toml");
    meanwhile_.push_front(until_done(meanwhile_, [this] { return clips_->step(); }));
    return true;
  });
  meanwhile_.push_back([this] {
    std::vector<eng::Clip> clips = clips_->take();
    clips_.reset();
    std::vector<std::string> looping;
    for (const eng::Clip& clip : clips)
      if (clip.loop) looping.push_back(clip.name);
    sound_ = std::make_unique<eng::MixerSound>(std::move(clips));
    play_on(game_->engine().world(), looping);
    return true;
  });
}

// The window in three steps: video, the window, its renderer (on the page, its WebGL context
// first, the longest part of it).
void FrameLoop::plan_window() {
  first_screen_.push_back([this] {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "suzul: cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    video_up_ = true;
    // The pictures are flat: no depth buffer (SDL asks for one by default) to make or clear.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window_ = std::make_unique<Window>();
    return window_->sdl() != nullptr;
  });
  if (spread_)
    first_screen_.push_back([] {
      Window::open_context();
      return true;
    });
  first_screen_.push_back(
      [this] { return window_->open_renderer(game_->data() / "art" / "sprites"); });
}

// A step that does a piece of work and comes again, first in line, while `more` says so.
FrameLoop::Step FrameLoop::until_done(std::deque<Step>& steps, std::function<bool()> more) {
  return [this, &steps, more = std::move(more)] {
    if (more()) steps.push_front(until_done(steps, more));
    return true;
  };
}

void FrameLoop::begin_play() {
  eng::input().set_hit_test([this](glm::vec2 pixel) {
    const glm::vec2 output = window_->output();
    return eng::hit_test(game_->engine().world(), pixel, static_cast<int>(output.x),
                         static_cast<int>(output.y));
  });
  eng::set_links_open(true);
  game_->engine().set_can_quit(eng::host::can_quit());
  game_->engine().set_can_vibrate(eng::host::can_vibrate());
  if (eng::SimulatedAds* simulated = game_->simulation())
    simulated->play_in_window(ad_fail_rate(), SDL_GetPerformanceCounter());
  game_->engine().set_first_tap(true);  // a run waits, the character hovering, for its first tap
  game_->engine().load_now(game::kFirstScene);
  last_ = SDL_GetPerformanceCounter();
}

// Steps until `steps` is done or the slice begun at `began` is used up; false once one failed
// (the error said as main() would say it, and the loop shut down).
bool FrameLoop::run_steps(std::deque<Step>& steps, Uint64 began, double slice) {
  bool ok = true;
  do {
    Step step = std::move(steps.front());
    steps.pop_front();
    try {
      ok = step();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "suzul: %s\n", e.what());
      exit_code_ = 2;
      ok = false;
    }
  } while (ok && !steps.empty() && seconds(SDL_GetPerformanceCounter() - began) < slice);
  if (!ok) {
    if (exit_code_ == 0) exit_code_ = 1;
    shut_down();
  }
  return ok;
}

bool FrameLoop::pass() {
  if (shut_) return false;
  const Uint64 began = SDL_GetPerformanceCounter();
  // ---- start
  // A spread start hands the thread back after every step: each is short, a few together not.
  if (!first_screen_.empty()) return run_steps(first_screen_, began, spread_ ? 0.0 : start_slice_);
  // ---- loop: input, the engine's frame, the picture; then a little more of the start
  if (running_) {
    frame();
    // A frame that took the whole slice leaves the start's next step to the next pass, but never
    // two passes running, so that a slow phone still gets on.
    const bool no_time_left = seconds(SDL_GetPerformanceCounter() - began) >= start_slice_;
    waited_ = no_time_left && !waited_;
    return meanwhile_.empty() || waited_ || run_steps(meanwhile_, began, start_slice_);
  }
  // ---- shut down
  shut_down();
  return false;
}

// One frame: events, the engine's frame, the picture. Never blocks beyond vsync.
void FrameLoop::frame() {
  for (SDL_Event e; SDL_PollEvent(&e);)
    if (!apply_event(e, *game_, *window_)) running_ = false;
  const Uint64 now = SDL_GetPerformanceCounter();
  game_->engine().frame(std::min(seconds(now - last_), kLongestFrame));
  last_ = now;
  reporter_.report(eng::events().take(), seconds(now));
  // The first frame's start hooks have applied the stored volume: no sample comes before it.
  if (sound_) sound_->mixer().start();
  // A scene loaded at the frame's end is drawn once it has started: the last picture stays.
  if (!game_->engine().ended_in_load())
    window_->draw(game_->engine().world(), game_->engine().screen_feel(), game_->simulation());
  ++frames_;
  if (!eng::quit_requested()) return;
  if (eng::host::quit_ends_loop())
    running_ = false;
  else
    leave_to_host();
}

// The host closes the game, which runs on, saved, until it does.
void FrameLoop::leave_to_host() {
  game_->engine().set_quit_requested(false);
  step_away(game_->engine(), false);
  eng::host::close_game();
}

void FrameLoop::shut_down() {
  if (shut_) return;
  shut_ = true;
  reporter_.flush();
  if (game_) eng::input().set_hit_test(nullptr);  // a refused start never made an engine
  sound_.reset();
  window_.reset();
  if (video_up_) SDL_Quit();
}

int run_window(const Options& options, const char* argv0) {
  FrameLoop loop(options, argv0, FrameLoop::kAllAtOnce);
  std::optional<FramePacer> pacer;
  while (loop.pass()) {
    if (!pacer) pacer.emplace(loop.window()->sdl());
    pacer->wait(loop.window()->sdl());
  }
  return loop.exit_code();
}

}  // namespace app
