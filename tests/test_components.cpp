/*
 * Logs when the engine calls into small components, as lines in one list of strings that lives as
 * long as the process. A hook that pushes a line before and after an engine call shows what
 * happened before that call returned. No function here empties the list, so its lines add up until
 * a caller clears it.
 */
#include "test_components.hpp"

#include "platform/engine.hpp"
#include "platform/time/clock.hpp"

SUZUL_COMPONENT(probe);
SUZUL_COMPONENT(waiter);
SUZUL_COMPONENT(breaker);
SUZUL_COMPONENT(loader);
SUZUL_COMPONENT(switcher);
SUZUL_COMPONENT(keeper);
SUZUL_COMPONENT(selfref);

namespace test {
std::vector<std::string>& trace() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace test

void probe::start() {
  test::trace().push_back(label + ".start");
}
void probe::update() {
  std::string line = label + ".update";
  if (tells_step) line.append(" ").append(std::to_string(eng::delta_time()));
  test::trace().push_back(std::move(line));
}
void probe::on_trigger(eng::Collider& other) {
  test::trace().push_back(label + ".contact " + other.tag);
}

void waiter::start() {
  eng::start_routine(*this, wait_once());
}

eng::Routine waiter::wait_once() {
  test::trace().push_back(object().name() + ".waiting");
  // The routine is suspended here, so the second line appears only once the engine resumes it,
  // with the frame number of that moment.
  co_await eng::wait(seconds);
  test::trace().push_back(object().name() + ".woke " + std::to_string(eng::clock().frame));
}

void breaker::update() {
  test::trace().push_back(object().name() + ".before");
  target->set_active(true);
  test::trace().push_back(object().name() + ".after");
}

void switcher::on() {
  target->set_active(true);
  if (!scene.empty()) eng::load_scene(scene);
}

void loader::update() {
  eng::load_scene(scene);
  test::trace().push_back("loader.update");
}

void keeper::start() {
  if (!instance->alive()) {
    eng::mark_surviving(object());
    instance = eng::Ref<keeper>(this);
  } else {
    eng::destroy(object());
  }
}
