/*
 * Chooses which gun objects are active, using the gun number and the pending-continue flag kept in
 * the store. Start hooks hide single guns and show gun 1 or the stored gun. A pending continue
 * waits for devamet's update, which shows the stored gun over whatever those hooks left.
 */
#include "guns/sequence.hpp"

#include <array>
#include <charconv>
#include <string>

#include "platform/api.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(devamet);
SUZUL_COMPONENT(silahkontrol);
SUZUL_COMPONENT(silahsıfırlama);

namespace {

void log_number(int value) {
  // A 32-bit int needs at most 11 characters, as in -2147483648, so 12 are enough. to_chars writes
  // no terminating zero, hence the end pointer.
  std::array<char, 12> text{};
  char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  eng::log(std::string(text.data(), end));
}

void store_continue_point(int gun) {
  shared::kontrol::karakterinkaldığısilah = gun;
  eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
}

}  // namespace

void gun_line::show_gun(int k) {
  static constexpr auto kGuns = guns();
  if (k < 1 || k > static_cast<int>(kGuns.size())) return;
  const auto shown = static_cast<std::size_t>(k - 1);
  // Later guns are left as they are: k = 3 hides gun1 and gun2, shows gun3 and does not touch gun4
  // to gun9.
  for (std::size_t before = 0; before < shown; ++before) (this->*kGuns[before])->set_active(false);
  (this->*kGuns[shown])->set_active(true);
}

void devamet::start() {
  eng::set_time_scale(1);
  if (devamedebilirsin == 0) gun1->set_active(true);
}

void devamet::update() {
  devamedebilirsin = eng::store().get(keys::devam);
  log_number(devamedebilirsin);
  shared::kontrol::karakterinkaldığısilah = eng::store().get(keys::kaldığısilah);
  if (devamedebilirsin != 1) return;
  // In a frame update, after every start hook, whatever order those ran in.
  show_gun(shared::kontrol::karakterinkaldığısilah);
  // The next frame reads the flag from the store again, so it must be cleared there too or the
  // continue would repeat.
  devamedebilirsin = 0;
  eng::store().set(keys::devam, devamedebilirsin);
  store_continue_point(1);
}

void silahkontrol::start() {
  shared::kontrol::karakterinkaldığısilah = eng::store().get(keys::kaldığısilah);
  const int gun = shared::kontrol::karakterinkaldığısilah;
  show_gun(gun);
  if (gun == 3) eng::log("ggpkıkagıkKMGKNGNA");
}

void silahsıfırlama::start() {
  store_continue_point(1);
}

template <const guns::HookRow& row>
void gun_hook<row>::start() {
  gun->set_active(false);
}

GUN_HOOK_FAMILY(SUZUL_DEFINE_MEMBER)
