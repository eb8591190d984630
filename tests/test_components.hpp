#pragma once
// Components that exist only in the tests: they record what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/physics/physics.hpp"
#include "platform/time/routine.hpp"

namespace test {
std::vector<std::string>& trace();
}

class probe : public eng::Behaviour<probe> {
 public:
  std::string label;
  bool tells_step = false;  // its updates record the frame's scaled step, too
  static inline eng::Static<int> counter{"probe.counter", 7};
  static void describe(eng::Fields<probe>& f) {
    f("label", &probe::label)("tells_step", &probe::tells_step);
  }
  void start() override;
  void update() override;
  void on_trigger(eng::Collider& other) override;
};

// Starts one routine at its start hook that waits `seconds` and records its wake.
class waiter : public eng::Behaviour<waiter> {
 public:
  float seconds = 1.0f;
  static void describe(eng::Fields<waiter>& f) { f("seconds", &waiter::seconds); }
  void start() override;

 private:
  eng::Routine wait_once();
};

// Uses its target every frame between two recorded steps.
class breaker : public eng::Behaviour<breaker> {
 public:
  eng::Ref<eng::Object> target;
  static void describe(eng::Fields<breaker>& f) { f("target", &breaker::target); }
  void update() override;
};

// A button's operation: switches its target on, then asks for `scene` when one is named.
class switcher : public eng::Behaviour<switcher> {
 public:
  eng::Ref<eng::Object> target;
  std::string scene;
  static void describe(eng::Fields<switcher>& f) {
    f("target", &switcher::target)("scene", &switcher::scene);
    f.operation("on", &switcher::on);
  }
  void on();
};

class loader : public eng::Behaviour<loader> {
 public:
  std::string scene;
  static void describe(eng::Fields<loader>& f) { f("scene", &loader::scene); }
  void update() override;
};

// The surviving-instance pattern: the first keeps itself across loads, later copies go.
class keeper : public eng::Behaviour<keeper> {
 public:
  static inline eng::Static<eng::Ref<keeper>> instance{"keeper.instance", nullptr};
  static void describe(eng::Fields<keeper>&) {}
  void start() override;
};

class selfref : public eng::Behaviour<selfref> {
 public:
  eng::Ref<eng::Object> me;
  eng::Ref<probe> part;
  eng::Prefab copy;
  static void describe(eng::Fields<selfref>& f) {
    f("me", &selfref::me)("part", &selfref::part)("copy", &selfref::copy);
  }
};
