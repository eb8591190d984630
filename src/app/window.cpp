#include "app/window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/frame_pacer.hpp"
#include "app/game.hpp"
#ifdef __EMSCRIPTEN__
#include "app/browser.hpp"
#endif
#include "endrun/away.hpp"
#include "platform/ads/ad_card.hpp"
#include "platform/audio/mixer_sound.hpp"
#include "platform/input/input.hpp"
#include "platform/lang/texts.hpp"
#include "platform/render/renderer.hpp"
#include "platform/system/events.hpp"
#include "platform/system/report.hpp"
#include "platform/system/services.hpp"
#include "platform/ui/layout.hpp"

namespace app {

namespace {

const eng::TextKey kTitle{"genel.ad"};

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kLongestFrame = 0.1;  // seconds; a stall must not fling the character
// Where Space presses: off every button, so it only ever flies.
constexpr glm::vec2 kOffEveryButton{-1.0f, -1.0f};

// Everything one frame needs, so that the loop body is a function a browser can call too.
struct Session {
  explicit Session(Game& g) : game(g) {}
  Game& game;
  SDL_Window* window = nullptr;
  SDL_Renderer* target = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
  Uint64 last = 0;
  bool running = true;
  std::unique_ptr<eng::AdCard> ad_card;
  eng::MixerSound* sound = nullptr;  // heard from the end of the first frame
  eng::Reporter reporter{eng::print_to_console, eng::debug_lines_asked(std::getenv("SUZUL_LOG"))};

  glm::vec2 output() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // Mouse positions come in window points; on a high-DPI screen the output has more pixels.
  glm::vec2 to_output(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const glm::vec2 ratio = output() / glm::vec2(std::max(w, 1), std::max(h, 1));
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * ratio;
  }
};

// Portrait at 540×960, smaller where the display is not that tall.
SDL_Point starting_size() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h >= kHeight + 80)
    return {kWidth, kHeight};
  const int height = std::max(320, usable.h - 80);
  return {height * kWidth / kHeight, height};
}

bool under_advertisement(Session& s) {
  return s.game.engine().held_by(eng::Hold::advertisement);
}

// While an advertisement covers the screen, presses are its own; releases reach the game too,
// so that no press stays held.
void press_at(Session& s, glm::vec2 at) {
  if (!under_advertisement(s)) eng::input().pointer_down(at);
}
void release_at(Session& s, glm::vec2 at) {
  if (eng::SimulatedAds* simulated = s.game.simulation())
    eng::release_on_ad(*simulated, at, s.output());
  eng::input().pointer_up(at);
}

// The share of advertisement loads that fail, for trying the game's answers to it:
// SUZUL_AD_FAIL_RATE, 0 (never, the default) to 1 (always).
float ad_fail_rate() {
  const char* rate = std::getenv("SUZUL_AD_FAIL_RATE");
  return rate ? std::strtof(rate, nullptr) : 0.0f;
}

// Esc is a finger on the pause button: a panel over it keeps it.
void press_pause(Session& s) {
  const eng::World& world = s.game.engine().world();
  if (eng::Button* pause = endrun::shown_pause_button(world))
    if (!under_advertisement(s) && eng::press_on(world, *pause, s.output()).button == pause)
      eng::input().press(*pause);
}

void handle(Session& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      s.running = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive on their own below; SDL's mouse copies of them would press twice.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        press_at(s, s.to_output(e.button.x, e.button.y));
      else
        release_at(s, s.to_output(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
      press_at(s, glm::vec2(e.tfinger.x, e.tfinger.y) * s.output());
      break;
    case SDL_FINGERUP:
      release_at(s, glm::vec2(e.tfinger.x, e.tfinger.y) * s.output());
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) press_at(s, kOffEveryButton);
      if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) press_pause(s);
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_SPACE) release_at(s, kOffEveryButton);
      break;
    case SDL_WINDOWEVENT:
      // Focus lost, minimised, or a browser tab hidden: the player has stepped away.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        endrun::step_away(s.game.engine());
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        s.game.engine().hold(eng::Hold::hidden);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        s.game.engine().release(eng::Hold::hidden);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      endrun::step_away(s.game.engine());
      s.game.engine().hold(eng::Hold::hidden);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      s.game.engine().release(eng::Hold::hidden);
      break;
    default:
      break;
  }
}

// One frame: events, the engine's frame, the picture. Never blocks beyond vsync.
void frame(Session& s) {
  for (SDL_Event e; SDL_PollEvent(&e);) handle(s, e);
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt =
      static_cast<double>(now - s.last) / static_cast<double>(SDL_GetPerformanceFrequency());
  s.last = now;
  s.game.engine().frame(std::min(dt, kLongestFrame));
  s.reporter.report(eng::events().take(),
                    static_cast<double>(now) / static_cast<double>(SDL_GetPerformanceFrequency()));
  // The first frame's start hooks have applied the stored volume: no sample comes before it.
  if (s.sound) s.sound->mixer().start();
  if (window_shown(s.window)) {
    s.renderer->draw(s.game.engine().world());
    if (eng::SimulatedAds* simulated = s.game.simulation()) s.ad_card->draw(*simulated);
    SDL_RenderPresent(s.target);
  }
#ifdef __EMSCRIPTEN__
  eng::clear_quit_request();  // a page cannot close itself; the exit buttons only log
#else
  if (eng::quit_requested()) s.running = false;
#endif
}

// Rasterising a frame's pictures: a first screen or an opened panel shows at once, from
// smaller rasters where this runs out, and turns sharp a few frames later.
constexpr double kRasterBudget = 0.004;

bool open(Session& s) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const SDL_Point size = starting_size();
  s.window =
      SDL_CreateWindow(eng::text_of(kTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window)
    s.target =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // No accelerated renderer: software still plays, if slower.
  if (s.window && !s.target) s.target = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.target) {
    std::cerr << "suzul: cannot open a window: " << SDL_GetError() << '\n';
    return false;
  }
  s.renderer = std::make_unique<eng::Renderer>(s.target, s.game.data() / "art" / "sprites");
  s.renderer->set_raster_budget(kRasterBudget);
  s.ad_card = std::make_unique<eng::AdCard>(s.target);
  return true;
}

void close(Session& s) {
  s.ad_card.reset();
  s.renderer.reset();
  if (s.target) SDL_DestroyRenderer(s.target);
  if (s.window) SDL_DestroyWindow(s.window);
}

// What a running window owns. The browser calls frames after run_window returns, so it lives
// on the heap there.
struct Running {
  Running(const Options& options, const char* argv0) : game(options, argv0, false) {}
  Game game;
  Session session{game};
  std::unique_ptr<eng::MixerSound> sound;
};

}  // namespace

int run_window(const Options& options, const char* argv0) {
  auto running = std::make_unique<Running>(options, argv0);
  Game& game = running->game;
  Session& session = running->session;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "suzul: cannot open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  const bool opened = open(session);
  if (opened) {
    // ---- Sound: the mixer is created here, once the window is up, and lives as long as it.
    running->sound = std::make_unique<eng::MixerSound>(
        eng::synthesise_clips(game.data() / "art" / "sounds.toml"));
    session.sound = running->sound.get();

    eng::input().set_hit_test([&session](glm::vec2 pixel) {
      const glm::vec2 output = session.output();
      return eng::hit_test(session.game.engine().world(), pixel, static_cast<int>(output.x),
                           static_cast<int>(output.y));
    });
    eng::set_links_open(true);
    if (eng::SimulatedAds* simulated = game.simulation())
      simulated->play_in_window(ad_fail_rate(), SDL_GetPerformanceCounter());
    game.engine().set_first_tap(true);  // a run waits, the character hovering, for its first tap
    game.engine().load_now("anamenü");
    session.last = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    browser::hand_over(
        game, [&session] { frame(session); }, [&session] { return session.output(); });
    running.release();  // the page keeps it for as long as it is open
    return 0;
#endif
    for (FramePacer pacer(session.window); session.running; pacer.wait(session.window))
      frame(session);
    session.reporter.flush();
    eng::input().set_hit_test(nullptr);
    session.sound = nullptr;
    running->sound.reset();
  }
  close(session);
  SDL_Quit();
  return opened ? 0 : 1;
}

}  // namespace app
