/*
 * Launches each bullet once, then removes something on a hit with the right tag, or the bullet
 * when its time is up.
 */
#include "flight/bullets.hpp"

#include "platform/api.hpp"

namespace flight {

template <const BulletKind& kind>
void bullet<kind>::start() {
  fizik = this->object().template find<eng::Rigidbody>();
  // Heading -1 reverses the shot: right axis (1, 0) at speed 5 gives (-5, 0).
  fizik->set_velocity(glm::vec2(this->object().right()) * kind.heading * speed);
}

template <const BulletKind& kind>
void bullet<kind>::update() {
  // Asked again every frame; the first request counts.
  eng::destroy(this->object(), kind.lifetime);
}

template <const BulletKind& kind>
void bullet<kind>::on_trigger(eng::Collider& other) {
  if (other.tag != kind.stops_on) return;
  if constexpr (kind.victim.empty())
    eng::destroy(this->object());
  else
    eng::destroy(victim);
}

}  // namespace flight

BULLET_FAMILY(SUZUL_DEFINE_MEMBER)
