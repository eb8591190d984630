/*
 * Records events in call order up to a fixed limit, past which new ones are only counted, until
 * take() hands the batch over and starts an empty one.
 */
#include "platform/system/events.hpp"

#include "platform/time/clock.hpp"

namespace eng {

void Events::add(EventKind kind, std::string text, std::string object, std::uint64_t id,
                 std::string copy_of) {
  if (events_.size() >= kLimit) {
    ++dropped_;
    return;
  }
  events_.push_back({clock_ ? clock_->frame : 0, kind, std::move(text), std::move(object), id,
                     std::move(copy_of)});
}

std::vector<Event> Events::take() {
  std::vector<Event> taken;
  taken.swap(events_);
  // The count belongs to one batch, so dropped() has to be read before take().
  dropped_ = 0;
  return taken;
}

}  // namespace eng
