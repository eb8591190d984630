/*
 * Shows up to three stars: the best kept all at once, or those of the win just recorded one by
 * one, read from kazanılanyıldız, which ilerleme sets at the win, so start must run after it.
 */
#include "progress/stars.hpp"

#include <array>

#include "platform/anim/animator.hpp"
#include "platform/api.hpp"
#include "progress/keys.hpp"
#include "progress/tracker.hpp"

SUZUL_COMPONENT(yıldızlar);

void yıldızlar::start() {
  if (eniyi) return show(eng::store().get(progress::eniyiyıldız));
  const int stars = ilerleme::kazanılanyıldız;
  // A lost run has no stars to show.
  if (stars <= 0) return object().set_active(false);
  show(0);
  eng::start_routine(*this, light_up(stars));
}

void yıldızlar::show(int lit) {
  const std::array<eng::Image*, 3> images{&*yıldız1, &*yıldız2, &*yıldız3};
  for (int i = 0; i < 3; ++i) {
    const eng::Sprite& look = i < lit ? dolu : boş;
    if (images[i]->sprite != look) images[i]->sprite = look;
  }
}

eng::Routine yıldızlar::light_up(int stars) {
  const std::array<eng::Ref<eng::Image>*, 3> images{&yıldız1, &yıldız2, &yıldız3};
  for (int i = 0; i < stars && i < 3; ++i) {
    // The wait comes before each star, the first too: at 0.4 seconds the three light at about 0.4,
    // 0.8 and 1.2.
    co_await eng::wait(aralık);
    (*images[i])->sprite = dolu;
    if (auto* pop = (*images[i])->object().find<eng::Animator>()) pop->set_trigger("yildiz");
    if (auto* sound = object().find<eng::AudioSource>()) sound->play();
  }
}
