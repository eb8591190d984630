/*
 * Delivers advertisement events to their subscribers and names the states and kinds. A handler is
 * stored with a reference to its component, checked again when the event is raised. During a frame
 * the call is posted to the engine; between frames it runs at once under the guard.
 */
#include "platform/ads/ads.hpp"

#include "platform/core/guard.hpp"
#include "platform/engine.hpp"

namespace eng {

void AdEvent::subscribe(Component& owner, std::function<void()> handler) {
  // Entries whose owner is gone are removed here, so repeated subscriptions from components that
  // come and go don't pile up.
  std::erase_if(handlers_, [](const Handler& h) { return !h.owner.alive(); });
  handlers_.push_back({Ref<Component>(&owner), std::move(handler)});
}

void AdEvent::raise() {
  const std::vector<Handler> subscribed = handlers_;  // a handler may subscribe more
  Engine& running = engine();
  for (const Handler& h : subscribed) {
    Component* owner = h.owner.get();
    if (!owner) continue;  // its scene was left: dropped, never called
    if (running.in_frame())
      running.post(*owner, h.run);
    else
      guarded(*owner, h.run);
  }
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
  // Reached only by a value outside the enum.
  return "none";
}

const char* kind_name(AdService::Kind kind) {
  return kind == AdService::Kind::rewarded ? "rewarded" : "interstitial";
}

AdService& ads() {
  return engine().ads();
}

}  // namespace eng
