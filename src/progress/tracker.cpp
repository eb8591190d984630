#include "progress/tracker.hpp"

#include <algorithm>
#include <cmath>

#include "guns/gun_health.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "progress/keys.hpp"
#include "progress/medals.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

SUZUL_COMPONENT(ilerleme);

namespace {

constexpr std::array<const guns::GunRow*, 9> kGuns{&guns::kGun1, &guns::kGun2, &guns::kGun3,
                                                   &guns::kGun4, &guns::kGun5, &guns::kGun6,
                                                   &guns::kGun7, &guns::kGun8, &guns::kGun9};

template <class Key, class T>
void add(Key key, T amount) {
  eng::store().set(key, eng::store().get(key) + amount);
}

// A continue request reloads the play field with "devam" still set: the same run goes on.
bool continuing() {
  return eng::store().get(keys::devam) == 1;
}

int stars_for(int continues) {
  return continues == 0 ? 3 : continues == 1 ? 2 : 1;
}

}  // namespace

void ilerleme::start() {
  kazanılanyıldız = 0;
  if (continuing())
    add(progress::turdevam, 1);
  else
    begin_run();
  const int background = shared::backgroundcontrol::mapkontrol;
  if (background >= 0 && background < progress::kBackgrounds)
    eng::store().set(progress::görülenarkaplan,
                     eng::store().get(progress::görülenarkaplan) | (1 << background));
  for (std::size_t i = 0; i < kGuns.size(); ++i) last_health[i] = *kGuns[i]->health;
  süre = eng::store().get(progress::tursüresi);
}

void ilerleme::begin_run() {
  eng::Store& store = eng::store();
  // The run before this one ended without a win: the streak is broken.
  if (store.get(progress::turkazanıldı) != 1) store.set(progress::zaferserisi, 0);
  add(progress::oyunsayısı, 1);
  store.set(progress::turdevam, 0);
  store.set(progress::tursüresi, 0.0f);
  store.set(progress::turkazanıldı, 0);
}

void ilerleme::update() {
  const bool live = shared::kontrol::playerkont && !shared::kontrol::oyunsonu && !sonuç->active();
  // The record is judged when it changes: a gun destroyed, the win, or each whole second of
  // play (the run's time, the score), never in every frame.
  bool changed = live && count_play_time();
  changed = count_destroyed_guns() || changed;
  bool flawless = false;
  if (shared::kontrol::oyunsonu && !zaferbitti) {
    flawless = eng::store().get(progress::turdevam) == 0 && karakter->kalancan == 2;
    record_win();
    changed = true;
  }
  if (changed) award(flawless);
}

bool ilerleme::count_play_time() {
  const float before = süre;
  süre += static_cast<float>(eng::delta_time());
  if (std::floor(süre) == std::floor(before)) return false;
  eng::store().set(progress::tursüresi, süre);
  return true;
}

void ilerleme::award(bool flawless) {
  progress::Record record = progress::stored_record();
  record.flawless_win = flawless;
  record.best_score = std::max(record.best_score, static_cast<float>(shared::score::scoree));
  progress::rozetduyurusu::bekleyen =
      progress::rozetduyurusu::bekleyen | static_cast<int>(progress::award(record));
}

// A gun's health only falls by the hits that destroy it at zero, and its bar fills it again
// when it is shown: each fall to zero is one gun destroyed.
bool ilerleme::count_destroyed_guns() {
  bool destroyed = false;
  for (std::size_t i = 0; i < kGuns.size(); ++i) {
    const float health = *kGuns[i]->health;
    if (last_health[i] > 0 && health <= 0) {
      add(progress::yokedilensilah, 1);
      destroyed = true;
    }
    last_health[i] = health;
  }
  return destroyed;
}

void ilerleme::record_win() {
  zaferbitti = true;
  eng::Store& store = eng::store();
  const int stars = stars_for(store.get(progress::turdevam));
  kazanılanyıldız = stars;
  store.set(progress::eniyiyıldız, std::max(store.get(progress::eniyiyıldız), stars));
  add(progress::zafersayısı, 1);
  add(progress::zaferserisi, 1);
  store.set(progress::turkazanıldı, 1);
  store.set(progress::tursüresi, süre);
  const float seconds = süre;
  const float fastest = store.get(progress::enhızlızafer);
  if (fastest <= 0 || seconds < fastest) store.set(progress::enhızlızafer, seconds);
}
