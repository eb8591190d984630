#include "progress/banner.hpp"

#include <bit>
#include <string>

#include "platform/ads/ads.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/physics/physics.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/layout.hpp"

SUZUL_COMPONENT(rozetduyurusu);

namespace {

// Reference pixels per world unit: the world's 10 units span the reference canvas's height.
// On a screen narrower than 9:16 the canvas is scaled down, so the box covers less than this.
constexpr float kPixelsPerUnit = eng::kReferenceCanvas.y / 10.0f;
constexpr float kBulletMargin = 0.35f;  // a bullet's picture around its centre, and a little

bool panel_on_screen(const eng::World& world) {
  for (const auto& o : world.objects())
    if (o->active() && o->find<eng::Panel>()) return true;
  return false;
}

}  // namespace

void rozetduyurusu::start() {
  kutu->set_active(false);
}

void rozetduyurusu::update() {
  if (gösterilen < 0 && bekleyen != 0 && !blocked())
    begin(std::countr_zero(static_cast<unsigned>(*bekleyen)));
  if (gösterilen < 0) return;
  const bool hide = blocked();
  if (kutu->active_self() == hide) kutu->set_active(!hide);
  if (hide) return;
  kalan -= static_cast<float>(eng::delta_time());
  if (kalan > 0) return;
  gösterilen = -1;
  kutu->set_active(false);
}

void rozetduyurusu::begin(int medal) {
  bekleyen = bekleyen & ~(1 << medal);
  gösterilen = medal;
  kalan = süre;
  const std::string name(progress::kMedals.at(static_cast<std::size_t>(medal)).name);
  resim->sprite = eng::Sprite{"rozet_" + name};
  eng::show_key(*ad, "rozet." + name);
  // Every medal pops up, not only the first the box shows in this scene.
  if (auto* pop = kutu->find<eng::Animator>()) pop->set_trigger("rozet");
}

bool rozetduyurusu::blocked() {
  if (eng::ads().showing()) return true;
  return panel_on_screen(eng::engine().world()) || bullet_under_box();
}

bool rozetduyurusu::bullet_under_box() {
  const auto* rect = kutu->find<eng::Rect>();
  if (!rect) return false;
  const glm::vec2 offset(kutu->local_position());
  const eng::UiBox box =
      eng::place(eng::canvas_box(eng::kReferenceCanvas), rect->anchor, offset, rect->size);
  const glm::vec2 low = (box.center - box.size / 2.0f) / kPixelsPerUnit - kBulletMargin;
  const glm::vec2 high = (box.center + box.size / 2.0f) / kPixelsPerUnit + kBulletMargin;
  for (const auto& o : eng::engine().world().objects()) {
    if (!o->active()) continue;
    const auto* collider = o->find<eng::Collider>();
    if (!collider || collider->tag != "kursun") continue;
    const glm::vec2 at(o->position());
    // Upwards the box reaches the screen's top wherever the canvas is scaled.
    if (at.x >= low.x && at.x <= high.x && at.y >= low.y) return true;
  }
  return false;
}
