#include "ads/message.hpp"

namespace adsui {

eng::Routine show_for_a_while(eng::Ref<eng::Object> message) {
  message->set_active(true);
  co_await eng::wait(2.0);
  message->set_active(false);
}

}  // namespace adsui
