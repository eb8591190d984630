/*
 * Ties each Live to a slot in one process-wide table, from construction, copying included, to
 * destruction.
 */
#include "platform/core/handle.hpp"

namespace eng {

Live::Live() : handle_(slots().add(this)) {}
Live::Live(const Live&) : handle_(slots().add(this)) {}
Live::~Live() {
  slots().remove(handle_);
}

Handle Slots::add(Live* thing) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.thing = thing;
  return {index, slot.generation};
}

void Slots::remove(Handle handle) {
  if (!handle || get(handle) == nullptr) return;
  Slot& slot = slots_[handle.index];
  slot.thing = nullptr;
  // Raised on removal: after {5, 0} goes, index 5 is next given out as {5, 1}, and the old handle
  // finds nothing.
  ++slot.generation;
  free_.push_back(handle.index);
}

Slots& slots() {
  static Slots table;
  return table;
}

}  // namespace eng
