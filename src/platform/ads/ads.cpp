/*
 * Keeps the handlers of advertising events with the components that own them, and gives every
 * service its way to the engine. Raised events pass through AdReports, which is handed each
 * handler with its living owner and decides when it runs.
 */
#include "platform/ads/ads.hpp"

#include <stdexcept>

#include "platform/system/events.hpp"

namespace eng {

void AdEvent::subscribe(Component& owner, std::function<void()> handler) {
  // Dropping dead owners here keeps the list from growing as scenes come and go; raise() only
  // skips them.
  std::erase_if(handlers_, [](const Handler& h) { return !h.owner.alive(); });
  handlers_.push_back({Ref<Component>(&owner), std::move(handler)});
}

void AdEvent::raise(AdReports& reports) {
  const std::vector<Handler> subscribed = handlers_;  // a handler may subscribe more
  for (const Handler& h : subscribed)
    if (Component* owner = h.owner.get()) reports.raised(*owner, h.run);  // else its scene is gone
}

AdReports& AdService::reports() const {
  // report_to() has to come before the first record or event.
  if (!reports_) throw std::logic_error("an advertising service that reports to no engine");
  return *reports_;
}

void AdService::record(std::string what) const {
  reports().record().add(EventKind::Ad, std::move(what));
}

const char* state_name(AdState state) {
  switch (state) {
    case AdState::none:
      return "none";
    case AdState::loading:
      return "loading";
    case AdState::loaded:
      return "loaded";
    case AdState::failed:
      return "failed";
    case AdState::showing:
      return "showing";
  }
  return "none";
}

const char* kind_name(AdService::Kind kind) {
  return kind == AdService::Kind::rewarded ? "rewarded" : "interstitial";
}

}  // namespace eng
