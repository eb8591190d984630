#include "platform/time/routine.hpp"

#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/time/clock.hpp"

namespace eng {

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wake = clock().game_time + seconds;
  h.promise().wait_frame = clock().frame;
}

Scheduler::~Scheduler() {
  clear();
}

void Scheduler::adopt(Component& owner, Routine routine) {
  Entry entry{routine.release(), Ref<Component>(&owner), owner.object().deactivations()};
  if (!settle(entry)) entries_.push_back(entry);
}

bool Scheduler::settle(Entry& entry) {
  auto& promise = entry.handle.promise();
  if (promise.failure) {
    if (Component* owner = entry.owner.get()) report_failure(*owner, promise.failure);
    promise.failure = nullptr;
  }
  if (!entry.handle.done()) return false;
  entry.handle.destroy();
  return true;
}

bool Scheduler::stale(const Entry& entry) const {
  const Component* owner = entry.owner.get();
  return !owner || owner->destroyed() || !owner->object().active() ||
         owner->object().deactivations() != entry.owner_epoch;
}

void Scheduler::run(double now, std::int64_t frame) {
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry = entries_[i];
    if (!entry.handle || stale(entry)) continue;
    const auto& promise = entry.handle.promise();
    if (promise.wait_frame >= frame || promise.wake > now + kTimeTolerance) continue;
    entry.handle.resume();
    if (settle(entry)) entries_[i].handle = {};
  }
  drop_stale();
}

void Scheduler::drop_stale() {
  std::erase_if(entries_, [this](Entry& entry) {
    if (!entry.handle) return true;
    if (!stale(entry)) return false;
    entry.handle.destroy();
    return true;
  });
}

void Scheduler::clear() {
  for (Entry& entry : entries_)
    if (entry.handle) entry.handle.destroy();
  entries_.clear();
}

}  // namespace eng
