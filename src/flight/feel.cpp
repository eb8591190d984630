#include "flight/feel.hpp"

#include <algorithm>

#include "platform/api.hpp"
#include "platform/render/screen_feel.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(hissiyat);
SUZUL_COMPONENT(silahparlama);

namespace {
constexpr float kFlashFade = 8.0f;  // a gun's white fades out in an eighth of a second
}

void hissiyat::start() {
  eng::screen_feel().shake(sarsıntı);
  if (parlama > 0) eng::screen_feel().flash(parlama, parlamarengi);
  if (titreşim > 0 && eng::store().get(keys::titreşimkapalı) == 0) eng::vibrate(titreşim);
}

void silahparlama::update() {
  const eng::Image* shown = bar.get();  // gone with the destroyed gun
  // dolu is -1 at first, so the first frame only records the fill. Afterwards a drop from 0.8 to
  // 0.7 sets full white, which later frames fade.
  if (shown && dolu >= 0 && shown->fill < dolu)
    görünüm->flash = 1;
  else
    görünüm->flash = std::max(0.0f, görünüm->flash - kFlashFade * eng::delta_time());
  if (shown) dolu = shown->fill;
}
