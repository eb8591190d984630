#include "platform/engine.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/ads/ads.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/statics.hpp"
#include "platform/store/catalog.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

// Frames a scene that waits for its first tap runs without play time before it waits.
constexpr int kSetUpFrames = 2;

// Rounds of start hooks and first updates at a frame's end; what is switched on after them
// starts in the next frame, as before.
constexpr int kSettleRounds = 4;

TextTables read_texts(const EngineOptions& options) {
  TextTables tables =
      TextTables::read(options.texts.empty() ? options.scenes / "texts" : options.texts);
  check_code_keys(tables);
  return tables;
}

}  // namespace

Engine::Engine(EngineOptions options, std::unique_ptr<AdService> ads)
    : options_(std::move(options)),
      texts_(read_texts(options_)),
      system_language_(system_language(texts_)),
      language_(system_language_),
      scenes_(options_.scenes, &texts_),
      ads_(std::move(ads)) {
  set_running(this);  // refused while another runs
  try {
    if (!ads_) throw std::logic_error("an engine needs an advertising service");
    // What registers after this is a fault: the registries are the same for every engine.
    Registry::get().seal();
    Statics::get().seal();
    KeyCatalog::get().seal();
    ads_->report_to(*this);
    store_ = std::make_unique<Store>(options_.store, options_.wait_for_store);
    start_run();
  } catch (...) {
    set_running(nullptr);
    throw;
  }
}

Engine::~Engine() {
  end_run();
  store_.reset();  // a normal quit commits everything here
  set_running(nullptr);
}

Engine::Run::Run(std::uint64_t seed, Events& events, HitTest& hit_test, std::uint64_t& serials)
    : record(events), random(seed), world(events, clock, &physics, &serials), input(hit_test) {
  record.count_frames_of(&clock);
}

Engine::Run::~Run() {
  record.count_frames_of(nullptr);
}

// A program start: a fresh run, the shared statics and the app's wiring at their start.
void Engine::start_run() {
  run_.emplace(options_.seed, events_, hit_test_, serials_);
  reset_statics();
  ads_->reset();
  follow_sound();
  follow_language();
}

void Engine::end_run() {
  run_.reset();
}

void Engine::frame(double dt) {
  in_frame_ = true;
  run_->loaded_at_end = false;
  Clock& c = run_->clock;
  ++c.frame;
  ads_->tick(dt);  // what it raises is handed over at step 7
  if (held_by(Hold::first_tap) && run_->input.press_waiting()) end_first_tap_wait();
  // A scene that waits for its first tap still sets itself up in frames in which no play time
  // passes, so that it waits as it will start: panels hidden, the gun shown and aimed (what
  // the first frame's updates show starts and updates in the second).
  const bool setting_up =
      run_->setting_up > 0 && run_->holds.count() == 1 && held_by(Hold::first_tap);
  if (setting_up)
    --run_->setting_up;
  else if (!held())
    run_->setting_up = 0;
  if (setting_up) dt = 0;
  if (held() && !setting_up) {  // presses and posted events wait for the release
    in_frame_ = false;
    return;
  }
  run_->input.begin_frame();
  c.unscaled_delta = dt;
  c.unscaled_time += dt;
  const double scaled = dt * c.time_scale;
  c.delta = static_cast<float>(scaled);
  c.game_time += scaled;
  run_->screen_feel.advance(dt);
  start_pass();
  // A gun shown by one step's contact is started (its health filled) before the next step's.
  run_->physics.advance(c.delta, [this] { start_pass(); });
  deliver_queued_contacts();
  update_pass();
  run_->scheduler.run(c.game_time, c.frame);
  run_buttons_and_events();
  settle_pass();
  run_->world.sweep(c.game_time);
  in_frame_ = false;
  run_->loaded_at_end = run_->pending_load.has_value();
  apply_pending_load();
  follow_language();  // a choice written to the store shows before this frame is drawn
  keep_store([&] { store_->end_frame(c.unscaled_time); });
}

void Engine::show_first_tap_hints(bool shown) {
  for (const auto& o : run_->world.objects())
    if (o->find<FirstTapHint>()) o->set_active(shown);
}

void Engine::hold_until_first_tap() {
  const bool has_hint = std::any_of(
      run_->world.objects().begin(), run_->world.objects().end(),
      [](const std::unique_ptr<Object>& o) { return o->find<FirstTapHint>() != nullptr; });
  if (!first_tap_ || !has_hint) return;
  show_first_tap_hints(true);
  hold(Hold::first_tap);
}

void Engine::end_first_tap_wait() {
  show_first_tap_hints(false);
  release(Hold::first_tap);
}

void Engine::hold(Hold reason) {
  run_->holds.set(static_cast<std::size_t>(reason));
  follow_holds_with_sound();
}

void Engine::release(Hold reason) {
  run_->holds.reset(static_cast<std::size_t>(reason));
  follow_holds_with_sound();
}

// A run's wait for its first tap comes with every load of the play field: the music plays on
// through it, or it would break off at each load. Nothing else sounds while the run waits.
void Engine::follow_holds_with_sound() {
  std::bitset<kHoldReasons> pausing = run_->holds;
  pausing.reset(static_cast<std::size_t>(Hold::first_tap));
  run_->sound_paused = pausing.any();
  follow_sound();
}

void Engine::set_volume(float volume) {
  run_->volume = std::clamp(volume, 0.0f, 1.0f);
  follow_sound();
}

void Engine::follow_sound() const {
  tell_sound(run_->volume, run_->sound_paused);
}

// ---- what the advertising service reports

Events& Engine::record() {
  return events_;
}

void Engine::raised(Component& owner, const std::function<void()>& handler) {
  if (in_frame_)
    run_->posted.push_back({Ref<Component>(&owner), handler});
  else
    guarded(owner, handler);
}

void Engine::covering_changed() {
  if (ads_->covering())
    hold(Hold::advertisement);
  else
    release(Hold::advertisement);
}

void Engine::acted_between_frames() {
  if (!in_frame_) apply_pending_load();
}

void Engine::keep_store(const std::function<void()>& step) {
  // A disk that refuses a write loses nothing: the store keeps the changes and tries again.
  try {
    step();
  } catch (const StoreError& e) {
    events_.add(EventKind::Error, e.what());
  }
}

void Engine::start_pass() {
  run_->world.start_pending([](Component& c) { guarded(c, [&] { c.start(); }); });
}

// What this frame switched on (a panel opened by a button, a time-out or a routine) is drawn as
// its components make it: their start hooks and first frame updates run now, in no play time,
// and what those switch on in turn. Not while a scene load is due: no update of the old scene
// may run between a request and its load (a continue would be consumed).
void Engine::settle_pass() {
  Clock& c = run_->clock;
  const float delta = c.delta;
  const double unscaled_delta = c.unscaled_delta;
  c.delta = 0;
  c.unscaled_delta = 0;
  for (int round = 0; round < kSettleRounds && !run_->pending_load; ++round) {
    std::vector<Ref<Component>> started;
    run_->world.start_pending([&](Component& component) {
      started.emplace_back(&component);
      guarded(component, [&] { component.start(); });
    });
    if (started.empty()) break;
    for (const Ref<Component>& ref : started)
      if (Component* component = ref.get(); component && component->running())
        guarded(*component, [&] { component->update(); });
  }
  c.delta = delta;
  c.unscaled_delta = unscaled_delta;
}

void Engine::update_pass() {
  const auto& objects = run_->world.objects();
  const std::size_t count = objects.size();  // what this pass spawns waits for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    Object& object = *objects[i];
    if (!object.active()) continue;
    const auto& components = object.components();
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component& c = *components[k];
      if (c.started() && c.running()) guarded(c, [&] { c.update(); });
    }
  }
}

void Engine::run_buttons_and_events() {
  for (const Ref<Button>& button : run_->input.take_clicks())
    if (Button* b = button.get(); b && b->running()) {
      b->play_press_sound();
      guarded(*b, [&] { b->click(); });
    }
  std::vector<Posted> posted;
  posted.swap(run_->posted);
  for (Posted& p : posted)
    if (Component* owner = p.owner.get()) guarded(*owner, p.handler);
}

void Engine::queue_contact(Object& object, std::string tag) {
  run_->queued_contacts.emplace_back(Ref<Object>(&object), std::move(tag));
}

void Engine::deliver_queued_contacts() {
  if (run_->queued_contacts.empty()) return;
  Object source("(contact)");
  source.add(std::make_unique<Collider>());
  auto& other = static_cast<Collider&>(*source.components().back());
  auto queued = std::move(run_->queued_contacts);
  run_->queued_contacts.clear();
  for (auto& [target, tag] : queued) {
    other.tag = tag;
    Object* receiver = target.get();
    if (!receiver || !receiver->active()) continue;
    const auto& list = receiver->components();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (Component& c = *list[i]; c.running()) guarded(c, [&] { c.on_trigger(other); });
  }
}

bool Engine::has_scene(const std::string& scene) const {
  return scenes_.exists(scene);
}

void Engine::request_load(std::string scene) {
  if (!scenes_.exists(scene)) throw std::runtime_error("no scene named \"" + scene + "\"");
  run_->pending_load = std::move(scene);
}

void Engine::apply_pending_load() {
  if (!run_->pending_load) return;
  std::string scene = std::move(*run_->pending_load);
  run_->pending_load.reset();
  load_now(scene);
}

void Engine::load_now(const std::string& scene) {
  const SceneDesc& desc = scenes_.get(scene);  // a faulty file fails before anything is lost
  keep_store([&] { store_->commit(); });
  run_->world.clear(true);
  run_->scheduler.drop_stale();
  build_scene(desc, run_->world);
  show_language(wanted_language());
  run_->scene = scene;
  events_.add(EventKind::Scene, scene);
  release(Hold::first_tap);  // the old scene's wait goes with it
  hold_until_first_tap();
  run_->setting_up = held_by(Hold::first_tap) ? kSetUpFrames : 0;
}

void Engine::restart(bool crash) {
  if (crash) store_->crash();
  end_run();
  store_->restart();  // a normal quit commits everything here
  start_run();
}

const std::string& Engine::text_of(const TextKey& key) const {
  const std::string* words = texts_.find(language_, key.key);
  if (!words) throw TextError(std::string("no text \"") + key.key + "\"");
  return *words;
}

Language Engine::wanted_language() const {
  return texts_.with_number(store_->get(kLanguageKey)).value_or(system_language_);
}

// The one way the texts shown change: from the store's choice (the engine's own follow at a
// frame's end, a scene load, or a choice made and followed at once).
void Engine::follow_language() {
  if (const Language wanted = wanted_language(); wanted != language_) show_language(wanted);
}

void Engine::show_language(Language language) {
  language_ = language;
  show_texts(run_->world, texts_, language_);
}

}  // namespace eng
