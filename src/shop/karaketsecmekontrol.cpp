#include "shop/karaketsecmekontrol.hpp"

#include "platform/api.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(karaketsecmekontrol);

void karaketsecmekontrol::update() {
  reload();
  for (std::size_t i = 0; i < state::kRosterSize; ++i) record(i);
}

void karaketsecmekontrol::reload() {
  for (std::size_t i = 0; i < state::kRosterSize; ++i) {
    owned[i] = eng::store().get(keys::owned()[i]);
    sec[i] = eng::store().get(keys::selected()[i]);
  }
}

// The first owned character with a stored selection wins: every other selection is cleared in
// memory only, and the winner's look flag goes up (and stays up until the game restarts).
void karaketsecmekontrol::record(std::size_t character) {
  if (shared::shop::secildi[character] == 1) {
    owned[character] = 1;
    eng::store().set(keys::owned()[character], owned[character]);
  }
  if (owned[character] != 1 || sec[character] != 1) return;
  for (std::size_t other = 0; other < state::kRosterSize; ++other)
    if (other != character) sec[other] = 0;
  shared::kontrol::onay[character] = true;
}
