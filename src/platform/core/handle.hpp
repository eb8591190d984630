#pragma once
// Generation-checked handles: every scene object and component is reached through one, so a
// destroyed thing is seen as gone instead of being read through a dangling pointer.
#include <cstdint>
#include <vector>

namespace eng {

class Object;

struct Handle {
  std::uint32_t index = 0;  // 0 is the unset handle
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(Handle, Handle) = default;
};

// Anything a handle can point at.
class Live {
 public:
  Live();
  Live(const Live&);
  Live& operator=(const Live&) = delete;
  virtual ~Live();
  Handle handle() const { return handle_; }
  virtual Object& owner() = 0;

 private:
  Handle handle_;
};

// The table behind all handles of the process. Slots are reused with a new generation, so a stale
// handle never finds the newcomer; hence it is never reset, not between runs nor between engines.
class Slots {
 public:
  Handle add(Live* thing);
  void remove(Handle handle);
  Live* get(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.thing : nullptr;
  }

 private:
  struct Slot {
    Live* thing = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_{Slot{}};
  std::vector<std::uint32_t> free_;
};

Slots& slots();

// Thrown when game code uses an unset or destroyed reference; the engine catches it around every
// hook and records which field of which component it was.
struct BrokenRef {
  const void* ref;
  bool unset;
};

class RefBase {
 public:
  Handle handle() const { return handle_; }
  void reset(Handle handle = {}) { handle_ = handle; }
  Live* live() const { return slots().get(handle_); }
  bool alive() const { return live() != nullptr; }
  explicit operator bool() const { return alive(); }

 protected:
  Live* live_or_throw() const {
    Live* thing = live();
    if (!thing) throw BrokenRef{this, !handle_};
    return thing;
  }
  Handle handle_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* thing) {
    if (thing) handle_ = thing->handle();
  }
  T* get() const { return static_cast<T*>(live()); }
  T& operator*() const { return *static_cast<T*>(live_or_throw()); }
  T* operator->() const { return static_cast<T*>(live_or_throw()); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
};

}  // namespace eng
