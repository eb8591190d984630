// Drawing in SDL's software renderer: a play-field frame at two sizes, the worst frame when the
// shop opens, a frame of the settled shop, and program start to the first drawn frame. Every
// copy to the output is counted (the benchmark wraps SDL's copy calls), so the figures show
// copies, texture switches and how many screens of pixels a frame covers. Run by hand, pinned
// to one core:
//   taskset -c 2 ./build/release/bench/suzul_bench --benchmark_filter=Render
// bench/compare.sh runs this file at an older commit and at the work tree side by side.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "bot/autoplay.hpp"
#include "flight/kontrol.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/font.hpp"
#include "platform/render/renderer.hpp"
#include "platform/system/events.hpp"
#include "platform/ui/widgets.hpp"

namespace {

struct Copies {
  long copies = 0;
  long switches = 0;
  double pixels = 0;  // output pixels covered, overlaps counted as often as they are drawn
  const SDL_Texture* last = nullptr;
  SDL_Renderer* output = nullptr;

  void count(SDL_Renderer* renderer, const SDL_Texture* texture, const SDL_FRect* to) {
    if (renderer != output) return;
    ++copies;
    if (texture != last) ++switches;
    last = texture;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (!to) {
      pixels += static_cast<double>(w) * h;
      return;
    }
    const float x0 = std::max(0.0f, to->x), y0 = std::max(0.0f, to->y);
    const float x1 = std::min(static_cast<float>(w), to->x + to->w);
    const float y1 = std::min(static_cast<float>(h), to->y + to->h);
    if (x1 > x0 && y1 > y0) pixels += static_cast<double>((x1 - x0) * (y1 - y0));
  }
} copies;

}  // namespace

extern "C" {
int __real_SDL_RenderCopyF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
int __real_SDL_RenderCopyExF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                             const SDL_FPoint*, SDL_RendererFlip);
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderClear(SDL_Renderer*);
int __real_SDL_RenderFillRectF(SDL_Renderer*, const SDL_FRect*);

int __wrap_SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from,
                           const SDL_FRect* to) {
  copies.count(r, t, to);
  return __real_SDL_RenderCopyF(r, t, from, to);
}
int __wrap_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from,
                             const SDL_FRect* to, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip) {
  copies.count(r, t, to);
  return __real_SDL_RenderCopyExF(r, t, from, to, angle, center, flip);
}
int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from,
                          const SDL_Rect* to) {
  if (to) {
    const SDL_FRect f{static_cast<float>(to->x), static_cast<float>(to->y),
                      static_cast<float>(to->w), static_cast<float>(to->h)};
    copies.count(r, t, &f);
  } else {
    copies.count(r, t, nullptr);
  }
  return __real_SDL_RenderCopy(r, t, from, to);
}
int __wrap_SDL_RenderClear(SDL_Renderer* r) {
  copies.count(r, nullptr, nullptr);  // a clear writes every pixel too
  return __real_SDL_RenderClear(r);
}
int __wrap_SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
  copies.count(r, nullptr, rect);  // and so does a fill, over its rectangle
  return __real_SDL_RenderFillRectF(r, rect);
}
}

namespace {

const std::filesystem::path kSource = SUZUL_SOURCE_DIR;

// The window's limit on rasterising a frame, where the renderer has one.
template <class R>
void as_in_the_window(R& renderer) {
  if constexpr (requires { renderer.set_raster_budget(0.004); }) renderer.set_raster_budget(0.004);
}

eng::EngineOptions options() {
  eng::EngineOptions o;
  o.scenes = kSource / "scenes";
  o.store = std::filesystem::temp_directory_path() / "suzul-bench-render.sqlite";
  return o;
}

// Older engines, which the comparison builds too, took only their options.
template <class E = eng::Engine>
std::unique_ptr<E> make_engine() {
  if constexpr (std::is_constructible_v<E, eng::EngineOptions, std::unique_ptr<eng::SimulatedAds>>)
    return std::make_unique<E>(options(), std::make_unique<eng::SimulatedAds>());
  else
    return std::make_unique<E>(options());
}

// Software output: ARGB8888 as an X11 window's surface, or RGBA32 as the screenshots had.
struct Output {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface;
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target;
  Output(int w, int h, bool rgba = false)
      : surface(SDL_CreateRGBSurfaceWithFormat(
                    0, w, h, 32, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888),
                SDL_FreeSurface),
        target(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer) {
    copies.output = target.get();
  }
  double screens() const { return static_cast<double>(surface->w) * surface->h; }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// This thread's CPU time: steadier than the wall clock on a loaded machine.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void report_copies(benchmark::State& state, const Output& output, long frames, double cpu_seconds) {
  const double n = static_cast<double>(std::max(1L, frames));
  state.counters["draw_cpu_ms"] = cpu_seconds * 1e3 / n;
  state.counters["copies"] = static_cast<double>(copies.copies) / n;
  state.counters["switches"] = static_cast<double>(copies.switches) / n;
  state.counters["screens"] = copies.pixels / output.screens() / n;
  copies = Copies{};
}

// Each iteration: one frame of `step`, then its drawing timed and its copies counted.
template <class Step>
void time_drawn_frames(benchmark::State& state, const Output& output, eng::Renderer& renderer,
                       const eng::World& world, const Step& step) {
  copies = Copies{};
  copies.output = output.target.get();
  long frames = 0;
  double cpu = 0;
  for (auto _ : state) {
    step();
    const auto start = Clock::now();
    const double cpu_start = thread_seconds();
    renderer.draw(world, eng::screen_feel());
    SDL_RenderPresent(output.target.get());
    cpu += thread_seconds() - cpu_start;
    state.SetIterationTime(seconds_since(start));
    ++frames;
  }
  report_copies(state, output, frames, cpu);
}

// The play field as the bot plays it, with a character that cannot die: each iteration is one
// game frame (not timed) and its drawing (timed), after two seconds of play; the same ten
// seconds at every size.
void RenderPlayField(benchmark::State& state) {
  Output output(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) != 0);
  const auto made = make_engine();
  eng::Engine& engine = *made;
  eng::Renderer renderer(output.target.get(), kSource / "art" / "sprites");
  bot::Autoplay bot;
  engine.load_now("oyun");
  if (eng::Object* character = engine.world().find("karakter", false))
    if (auto* lives = character->find<kontrol>()) lives->kalancan = 100000;
  const auto step = [&] {
    bot.play_one_frame(engine);
    engine.apply_pending_load();
    engine.frame(1.0 / 60.0);
    eng::events().take();
  };
  for (int i = 0; i < 120; ++i) {
    step();
    renderer.draw(engine.world(), engine.screen_feel());
  }
  time_drawn_frames(state, output, renderer, engine.world(), step);
}
BENCHMARK(RenderPlayField)
    ->ArgNames({"w", "h", "rgba"})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The menu drawn for a second, then the shop's button pressed: the worst of the frames that
// follow (the panel's opening animation), each iteration a fresh renderer as at start-up;
// with window:1 under the window's limit on rasterising a frame.
void RenderShopOpens(benchmark::State& state) {
  Output output(1080, 1920);
  const auto made = make_engine();
  eng::Engine& engine = *made;
  double worst_ms = 0;
  for (auto _ : state) {
    engine.load_now("anamenü");
    eng::Renderer renderer(output.target.get(), kSource / "art" / "sprites");
    for (int i = 0; i < 60; ++i) {  // a second before the press
      engine.frame(1.0 / 60.0);
      renderer.draw(engine.world(), engine.screen_feel());
    }
    eng::Object* button = engine.world().find("dükkantuşu", true);
    if (state.range(0)) as_in_the_window(renderer);
    if (button) eng::input().press(*button->find<eng::Button>());
    double worst = 0;
    for (int i = 0; i < 60; ++i) {
      engine.frame(1.0 / 60.0);
      const auto start = Clock::now();
      renderer.draw(engine.world(), engine.screen_feel());
      worst = std::max(worst, seconds_since(start));
    }
    eng::events().take();
    worst_ms = std::max(worst_ms, worst * 1e3);
    state.SetIterationTime(worst);
  }
  state.counters["worst_ms"] = worst_ms;
  copies = Copies{};
}
BENCHMARK(RenderShopOpens)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The shop open and settled over the menu at 1080×1920: each iteration is one game frame (not
// timed) and its drawing (timed), once the panel's opening is three seconds behind it.
void RenderShopSettled(benchmark::State& state) {
  Output output(1080, 1920);
  const auto made = make_engine();
  eng::Engine& engine = *made;
  eng::Renderer renderer(output.target.get(), kSource / "art" / "sprites");
  engine.load_now("anamenü");
  const auto step = [&] {
    engine.frame(1.0 / 60.0);
    eng::events().take();
  };
  for (int i = 0; i < 60; ++i) {
    step();
    renderer.draw(engine.world(), engine.screen_feel());
  }
  if (eng::Object* button = engine.world().find("dükkantuşu", true))
    eng::input().press(*button->find<eng::Button>());
  for (int i = 0; i < 180; ++i) {
    step();
    renderer.draw(engine.world(), engine.screen_feel());
  }
  time_drawn_frames(state, output, renderer, engine.world(), step);
}
BENCHMARK(RenderShopSettled)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Program start to the first frame drawn at 1080×1920: engine, store, scene files, the menu,
// its pictures and text; with window:1 under the window's limit on rasterising a frame.
void RenderStartToFirstFrame(benchmark::State& state) {
  Output output(1080, 1920);
  for (auto _ : state) {
    const auto made = make_engine();
    eng::Engine& engine = *made;
    engine.scenes().check_all();
    eng::Renderer renderer(output.target.get(), kSource / "art" / "sprites");
    if (state.range(0)) as_in_the_window(renderer);
    engine.load_now("anamenü");
    engine.frame(1.0 / 60.0);
    renderer.draw(engine.world(), engine.screen_feel());
    SDL_RenderPresent(output.target.get());
    eng::events().take();
  }
  copies = Copies{};
}
BENCHMARK(RenderStartToFirstFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The menu's and the shop's labels composed by a fresh painter, as at start-up: the title, the
// captions with their shadows, an outlined one, and the shop's prices and buttons.
void RenderLabels(benchmark::State& state) {
  Output output(1080, 1920);
  struct Case {
    const char* text;
    float size;
    bool outline;
  };
  static constexpr Case kLabels[] = {
      {"Süzül", 240, false},
      {"Tap to glide, dodge the shots", 54, true},
      {"Best", 54, false},
      {"0", 60, false},
      {"Play", 104, false},
      {"Characters", 78, false},
      {"Shop", 84, false},
      {"Buy", 48, false},
      {"Select", 48, false},
      {"Selected", 40, false},
      {"Not enough coins", 42, false},
      {"300", 54, false},
      {"1500", 54, false},
      {"2200", 54, false},
  };
  for (auto _ : state) {
    eng::TextPainter painter(output.target.get());
    for (const Case& c : kLabels) {
      eng::TextStyle style;
      style.pixel_size = c.size;
      if (c.outline) style.outline = {29, 79, 122, 255};
      painter.draw(c.text, style, {540, 960}, {1000, 400});
    }
  }
  copies = Copies{};
}
BENCHMARK(RenderLabels)->Unit(benchmark::kMillisecond);

}  // namespace
