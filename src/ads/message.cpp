/*
 * Checks the video pointer before use and times a message on screen.
 */
#include "ads/message.hpp"

#include <stdexcept>

#include "platform/ads/ads.hpp"

namespace adsui {

eng::RewardedVideo& taken(eng::RewardedVideo* video) {
  if (!video) throw std::logic_error("the rewarded video is taken at the start hook, not run yet");
  return *video;
}

eng::Routine show_for_a_while(eng::Ref<eng::Object> message) {
  message->set_active(true);
  // Suspends here, so frames go on while the message shows.
  co_await eng::wait(2.0);
  message->set_active(false);
}

}  // namespace adsui
