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
  // One pass that also compacts: a routine that is not due is kept without asking about its
  // owner (it cannot resume before it is due, and then it is asked).
  const std::size_t count = entries_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry = entries_[i];
    const auto& promise = entry.handle.promise();
    const bool due = promise.wait_frame < frame && promise.wake <= now + kTimeTolerance;
    if (due && stale(entry)) {
      entry.handle.destroy();
      continue;
    }
    if (due) {
      entry.handle.resume();
      if (settle(entry)) continue;
    }
    entries_[kept++] = entry;
  }
  // Routines adopted while others resumed were appended after the first `count`.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept),
                 entries_.begin() + static_cast<std::ptrdiff_t>(count));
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
