/*
 * Lets the browser drive the game and lets the page look into it. hand_over() fills the one `page`
 * record before it registers the callbacks, because these and the exported C functions get no
 * context and find the game there. Each repaint then goes through call_frame(), which runs and
 * times a frame. Until hand_over() has run, suzul_step_away() does nothing and suzul_state()
 * answers "null".
 */
#include "app/browser.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "app/game.hpp"
#include "endrun/away.hpp"
#include "flight/oyuncu.hpp"
#include "platform/ads/ads.hpp"
#include "platform/engine.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"

namespace app::browser {

namespace {

// `game` is borrowed: whoever calls hand_over() keeps it alive for as long as the browser can call
// back.
struct Page {
  Game* game = nullptr;
  std::function<void()> frame;
  std::function<glm::vec2()> output;
  unsigned long frames = 0;
  // Milliseconds; busy_ms is a sum, so 900 after 300 frames means 3 ms a frame.
  double busy_ms = 0, worst_ms = 0;  // in our frame function, for judging phones by it
  std::string state;                 // the last text handed to the page
};
Page page;

// Closing a tab can raise both visibilitychange and pagehide, so this may run twice for one
// departure.
void step_away() {
  if (page.game) endrun::step_away(page.game->engine());
}

void call_frame(void*) {
  const double start = emscripten_get_now();
  page.frame();
  const double took = emscripten_get_now() - start;
  // Stamped once the first call has returned, so it marks the end of the first frame, not its
  // beginning.
  if (++page.frames == 1) EM_ASM(window.suzulFirstFrame = performance.now(););
  page.busy_ms += took;
  page.worst_ms = std::max(page.worst_ms, took);
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (!page.game) return EM_FALSE;
  if (event->hidden) {
    step_away();
    page.game->engine().hold(eng::Hold::hidden);
  } else {
    // Lifts the hidden hold only; waiting for the first tap is a hold of its own.
    page.game->engine().release(eng::Hold::hidden);
  }
  return EM_FALSE;
}

// The first running character in the world's order, as an object such as {"y": 1.5}; JSON null
// when none is running.
nlohmann::json character(const eng::World& world) {
  for (const auto& o : world.objects())
    if (const oyuncu* flight = o->find<oyuncu>(); flight && flight->running())
      return {{"y", o->position().y}};
  return nullptr;
}

// What `describe` says of each running component C on the interface, in drawing order.
template <class C, class Describe>
nlohmann::json on_screen(const eng::World& world, glm::vec2 output, Describe describe) {
  // Laid out anew for each request, so positions follow the world and the drawing size of this
  // moment.
  eng::UiLayout layout;
  layout.build(world, output);
  nlohmann::json shown = nlohmann::json::array();
  for (const eng::UiNode& node : layout.nodes())
    if (const C* part = node.object->find<C>(); part && part->running())
      shown.push_back(describe(node, *part));
  return shown;
}

// Shown buttons where they are drawn, in output pixels (y down).
nlohmann::json buttons(const eng::World& world, glm::vec2 output) {
  return on_screen<eng::Button>(world, output, [](const eng::UiNode& node, const eng::Button& b) {
    return nlohmann::json{
        {"name", node.object->name()}, {"operation", b.operation}, {"x", node.center.x},
        {"y", node.center.y},          {"w", node.size.x},         {"h", node.size.y}};
  });
}

nlohmann::json texts(const eng::World& world, glm::vec2 output) {
  return on_screen<eng::Text>(world, output,
                              [](const eng::UiNode&, const eng::Text& t) { return t.text; });
}

nlohmann::json advertising(const eng::AdService& ads) {
  const auto shown = ads.showing();
  return {{"interstitial", eng::state_name(ads.interstitial_state())},
          {"rewarded", eng::state_name(ads.rewarded_state())},
          {"showing", shown ? nlohmann::json(eng::kind_name(*shown)) : nlohmann::json(nullptr)}};
}

nlohmann::json store_values(const eng::Store& store) {
  nlohmann::json values = nlohmann::json::object();
  // `key` is captured under an alias because a C++17 lambda cannot capture a structured binding;
  // the generic parameter keeps each number's own type in the JSON.
  for (const auto& [key, value] : store.values())
    std::visit([&values, &key = key](auto number) { values[key] = number; }, value);
  return values;
}

}  // namespace

void hand_over(Game& game, std::function<void()> frame, std::function<glm::vec2()> output) {
  // Filled before anything is registered, since the callbacks read these fields.
  page.game = &game;
  page.frame = std::move(frame);
  page.output = std::move(output);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
  // pagehide comes where visibilitychange may not: a closed tab, a page left for another.
  EM_ASM(window.addEventListener(
      'pagehide', function() { Module._suzul_step_away(); }););
  // A rate of 0 means the browser's own repaint rhythm; the last EM_FALSE makes this call return
  // instead of unwinding the caller's stack.
  emscripten_set_main_loop_arg(call_frame, nullptr, 0, EM_FALSE);
}

}  // namespace app::browser

extern "C" {

EMSCRIPTEN_KEEPALIVE void suzul_step_away() {
  app::browser::step_away();
}

// A JSON text for the page's read-only window.suzulState; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* suzul_state() {
  using app::browser::page;
  if (!page.game) return "null";
  eng::Engine& engine = page.game->engine();
  const glm::vec2 output = page.output();
  // Kept in `page`, not in a local, because the returned pointer must outlast this function. Pairs
  // led by a string become object members; the output size, two plain numbers, becomes an array.
  page.state = nlohmann::json{{"scene", engine.scene()},
                              {"frames", page.frames},
                              {"timeScale", eng::time_scale()},
                              {"time", eng::clock().game_time},
                              {"held", engine.held()},
                              {"waitingForFirstTap", engine.held_by(eng::Hold::first_tap)},
                              {"ads", app::browser::advertising(engine.ads())},
                              {"language", eng::code_of(engine.language())},
                              {"busyMs", page.busy_ms},
                              {"worstMs", page.worst_ms},
                              {"character", app::browser::character(engine.world())},
                              {"store", app::browser::store_values(engine.store())},
                              {"output", {output.x, output.y}},
                              {"buttons", app::browser::buttons(engine.world(), output)},
                              {"texts", app::browser::texts(engine.world(), output)}}
                   .dump();
  return page.state.c_str();
}
}

#endif
