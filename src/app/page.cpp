#include "app/page.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "app/frame_loop.hpp"
#include "app/game_engine.hpp"
#include "app/input_events.hpp"
#include "app/window.hpp"
#include "platform/ads/ads.hpp"
#include "platform/engine.hpp"
#include "platform/system/events.hpp"
#include "platform/system/game_hooks.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"

namespace app {
namespace page {

namespace {

// The loop the browser runs, and what the page has measured of it.
struct PageLoop {
  std::unique_ptr<FrameLoop> loop;
  double busy_ms = 0, worst_ms = 0;  // in our passes, for judging phones by it
  std::string state;                 // the last text handed to the page
};
PageLoop page;

// The engine once the start-up has made it, else null.
eng::Engine* engine() {
  GameEngine* game = page.loop ? page.loop->game() : nullptr;
  return game ? &game->engine() : nullptr;
}

void step_away() {
  if (eng::Engine* e = engine()) app::step_away(*e, false);
}

void hand_over() {
  eng::Engine* e = engine();
  if (!e) return;
  if (const auto& hook = eng::game_hooks().hand_over) hook(*e);
}

// A touch screen held sideways (web/index.html) holds the game, after stepping away as a hidden
// page does: a live run is paused and saved, and waits for the player once upright again.
void follow_turn() {
  eng::Engine* e = engine();
  if (!e) return;
  const bool sideways = EM_ASM_INT(return Module['sideways'] ? 1 : 0;) != 0;
  if (sideways == e->held_by(eng::Hold::sideways)) return;
  if (sideways) {
    app::step_away(*e, false);
    e->hold(eng::Hold::sideways);
  } else {
    e->release(eng::Hold::sideways);
  }
}

void call_pass(void*) {
  follow_turn();
  const double start = emscripten_get_now();
  const unsigned long frames = page.loop->frames();
  if (!page.loop->pass()) emscripten_cancel_main_loop();
  const double took = emscripten_get_now() - start;
  // The first frame covers the page's line that showed until now (web/index.html).
  if (frames == 0 && page.loop->frames() == 1) {
    EM_ASM(window.suzulFirstFrame = performance.now(); Module.canvas.classList.add('drawn'););
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  } else if (page.loop->frames() == 0) {
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);  // SDL's renderer asks for vsync
  }
  page.busy_ms += took;
  page.worst_ms = std::max(page.worst_ms, took);
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (eng::Engine* e = engine()) {
    if (event->hidden)
      app::step_away(*e, true);
    else
      app::shown_again(*e);
  }
  return EM_FALSE;
}

nlohmann::json character(const eng::World& world) {
  const auto& player = eng::game_hooks().player;
  if (const eng::Object* flying = player ? player(world) : nullptr)
    return {{"y", flying->position().y}};
  return nullptr;
}

// What `describe` says of each running component C on the interface, in drawing order.
template <class C, class Describe>
nlohmann::json on_screen(const eng::World& world, glm::vec2 output, Describe describe) {
  eng::UiLayout layout;
  layout.build(world, output);
  nlohmann::json shown = nlohmann::json::array();
  for (const eng::UiNode& node : layout.nodes())
    if (const C* part = node.object->find<C>(); part && part->running())
      shown.push_back(describe(layout, node, *part));
  return shown;
}

// Shown buttons where they are drawn, in output pixels (y down), and whether a tap at the
// middle reaches them yet (a panel that has only just opened takes none).
nlohmann::json buttons(const eng::World& world, glm::vec2 output) {
  return on_screen<eng::Button>(
      world, output,
      [](const eng::UiLayout& layout, const eng::UiNode& node, const eng::Button& b) {
        return nlohmann::json{{"name", node.object->name()},
                              {"operation", b.operation},
                              {"x", node.center.x},
                              {"y", node.center.y},
                              {"w", node.size.x},
                              {"h", node.size.y},
                              {"reached", layout.hit(node.center).button == &b}};
      });
}

nlohmann::json texts(const eng::World& world, glm::vec2 output) {
  return on_screen<eng::Text>(
      world, output,
      [](const eng::UiLayout&, const eng::UiNode&, const eng::Text& t) { return t.text; });
}

nlohmann::json advertising(const eng::AdService& ads) {
  const auto shown = ads.showing();
  return {{"interstitial", eng::state_name(ads.interstitial_state())},
          {"rewarded", eng::state_name(ads.rewarded_state())},
          {"showing", shown ? nlohmann::json(eng::kind_name(*shown)) : nlohmann::json(nullptr)}};
}

nlohmann::json store_values(const eng::Store& store) {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : store.values())
    std::visit([&values, &key = key](auto number) { values[key] = number; }, value);
  return values;
}

}  // namespace

}  // namespace page

void run_in_page(std::unique_ptr<FrameLoop> loop) {
  page::page.loop = std::move(loop);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, page::on_visibility);
  // pagehide comes where visibilitychange may not: a closed tab, a page left for another.
  EM_ASM(window.addEventListener(
      'pagehide', function() { Module._suzul_step_away(); }););
  emscripten_set_main_loop_arg(page::call_pass, nullptr, 0, EM_FALSE);
  // The start's steps follow one another without waiting for the display, the browser having
  // the thread between them; the frames keep to the display from the first on.
  emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace app

extern "C" {

EMSCRIPTEN_KEEPALIVE void suzul_step_away() {
  app::page::step_away();
}

EMSCRIPTEN_KEEPALIVE void suzul_hand_over() {
  app::page::hand_over();
}

// A JSON text for the page's read-only window.suzulState; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* suzul_state() {
  using app::page::page;
  eng::Engine* engine = app::page::engine();
  if (!engine || !page.loop->window()) return "null";
  const glm::vec2 output = page.loop->window()->output();
  page.state = nlohmann::json{{"scene", engine->scene()},
                              {"frames", page.loop->frames()},
                              {"timeScale", eng::time_scale()},
                              {"time", eng::clock().game_time},
                              {"held", engine->held()},
                              {"waitingForFirstTap", engine->held_by(eng::Hold::first_tap)},
                              {"sideways", engine->held_by(eng::Hold::sideways)},
                              {"ads", app::page::advertising(engine->ads())},
                              {"language", engine->texts().code(engine->language())},
                              {"busyMs", page.busy_ms},
                              {"worstMs", page.worst_ms},
                              {"character", app::page::character(engine->world())},
                              {"store", app::page::store_values(engine->store())},
                              {"output", {output.x, output.y}},
                              {"buttons", app::page::buttons(engine->world(), output)},
                              {"texts", app::page::texts(engine->world(), output)}}
                   .dump();
  return page.state.c_str();
}
}
