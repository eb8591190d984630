/*
 * Runs coroutines on game time. adopt() takes one that already stands at its first wait, settle()
 * sets its wake time or destroys it when finished, and queue() puts it on a heap. Each frame run()
 * takes the due ones off, resumes them in adoption order and settles them again. From adopt() on
 * the scheduler owns the handle.
 */
#include "platform/time/routine.hpp"

#include <algorithm>

#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/time/clock.hpp"

namespace eng {

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  // Only the length is noted here; settle() adds it to the owner's clock once the routine has
  // suspended.
  h.promise().waits = seconds;
}

Scheduler::~Scheduler() {
  clear();
}

bool Scheduler::wakes_later(const Entry& a, const Entry& b) {
  // The standard heap keeps its greatest element in front, so "greater" has to mean "wakes later".
  // Equal times fall back to adoption order.
  return a.wake > b.wake || (a.wake == b.wake && a.order > b.order);
}

void Scheduler::adopt(Component& owner, Routine routine) {
  // The deactivation count is kept so that an object switched off and on again between two checks
  // still loses its routine.
  Entry entry{routine.release(), Ref<Component>(&owner), owner.object().deactivations(),
              adopted_++};
  if (!settle(entry)) queue(entry);
}

void Scheduler::queue(Entry entry) {
  entry.wake = entry.handle.promise().wake;
  entries_.push_back(entry);
  std::push_heap(entries_.begin(), entries_.end(), wakes_later);
}

bool Scheduler::settle(Entry& entry) {
  auto& promise = entry.handle.promise();
  if (const Component* owner = entry.owner.get()) {  // a gone owner's routine is dropped unrun
    const Clock& clock = owner->object().world().clock();
    promise.wake = clock.game_time + promise.waits;
    promise.wait_frame = clock.frame;
  }
  // An exception takes the routine to its final suspend point, so after the report done() is true
  // and the frame is destroyed below.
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
  // Routines due by their time, in adoption order; one started or queued meanwhile waits.
  due_.clear();
  // A routine that began its wait in this very frame, as with wait(0), may be due already but must
  // hold until the next one. It is set aside because queueing it inside the loop would pop it
  // again without end.
  std::vector<Entry> later;
  while (!entries_.empty() && entries_.front().wake <= now + kTimeTolerance) {
    std::pop_heap(entries_.begin(), entries_.end(), wakes_later);
    Entry entry = entries_.back();
    entries_.pop_back();
    (entry.handle.promise().wait_frame < frame ? due_ : later).push_back(entry);
  }
  for (const Entry& entry : later) queue(entry);
  std::sort(due_.begin(), due_.end(),
            [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (std::size_t i = 0; i < due_.size(); ++i) {
    Entry entry = due_[i];
    // Tested right before each resume, since a routine earlier in this pass may have deactivated
    // or destroyed the owner.
    if (stale(entry)) {
      entry.handle.destroy();
      continue;
    }
    entry.handle.resume();
    if (!settle(entry)) queue(entry);
  }
}

void Scheduler::drop_stale() {
  std::erase_if(entries_, [this](Entry& entry) {
    if (!entry.handle) return true;
    if (!stale(entry)) return false;
    entry.handle.destroy();
    return true;
  });
  // Erasing from the middle breaks the heap order that run() relies on.
  std::make_heap(entries_.begin(), entries_.end(), wakes_later);
}

void Scheduler::clear() {
  for (Entry& entry : entries_)
    if (entry.handle) entry.handle.destroy();
  entries_.clear();
}

}  // namespace eng
