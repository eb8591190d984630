#pragma once
// Timed routines: C++20 coroutines that wait in scaled game time.
//
//   eng::Routine ates() { co_await eng::wait(1.0f); fire(); }
//   start_routine(ates());
//
// A routine runs at once up to its first wait and resumes in the first frame after the wait has
// passed, measured on the clock of its owner's world. It belongs to the object of the component
// that started it and is dropped when that object is deactivated or destroyed, or the component is
// destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/time/clock.hpp"

namespace eng {

class Routine {
 public:
  struct promise_type {
    double waits = 0;  // seconds of the wait it stands at; the scheduler turns them into `wake`
    double wake = 0;
    std::int64_t wait_frame = 0;
    std::exception_ptr failure;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time.
inline WaitAwaiter wait(double seconds) {
  return {seconds};
}

class Scheduler {
 public:
  ~Scheduler();
  // Takes a routine that has run up to its first wait (or to its end).
  void adopt(Component& owner, Routine routine);
  // Resumes every routine whose wait has passed at `now` (routines started meanwhile wait).
  void run(double now, std::int64_t frame);
  // Drops routines whose owner is gone or was deactivated since they started.
  void drop_stale();
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Component> owner;
    std::uint64_t owner_epoch;
    std::uint64_t order = 0;  // of adoption: routines due together resume in this order
    double wake = 0;          // the routine's wake time when it was queued
  };
  bool stale(const Entry& entry) const;
  // Reports a failure or removes a finished routine; true when the entry must go.
  bool settle(Entry& entry);
  void queue(Entry entry);
  // The soonest wake on top of the heap.
  static bool wakes_later(const Entry& a, const Entry& b);
  // A heap on the wake time, so that a frame looks only at the routines that are due.
  std::vector<Entry> entries_;
  std::vector<Entry> due_;
  std::uint64_t adopted_ = 0;
};

}  // namespace eng
