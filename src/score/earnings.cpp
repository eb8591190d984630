#include "score/earnings.hpp"

#include "platform/engine.hpp"

template <const WalletTable& kTable, class Statics>
void wallet<kTable, Statics>::set_pending(bool pending) {
  pending_ = pending;
  if constexpr (kTable.doubled_later) shared::moneyy::kazançbekliyor = pending;
}

template <const WalletTable& kTable, class Statics>
void wallet<kTable, Statics>::start() {
  *kTable.balance = eng::store().get(kTable.key);
  label_ = this->object().template find<eng::Text>();
  set_pending(true);
}

template <const WalletTable& kTable, class Statics>
void wallet<kTable, Statics>::update() {
  numtext::show(*label_, balance_text_.of(*kTable.balance));  // the old balance at first
  if (pending_) {
    const float earned = *kTable.earned;
    *kTable.balance += earned;
    set_pending(false);
  }
  eng::store().set(kTable.key, *kTable.balance);
}

SUZUL_COMPONENT(gelenelmas);
SUZUL_COMPONENT(gelenpara);
WALLET_FAMILY(SUZUL_DEFINE_MEMBER)

void gelenelmas::start() {
  gelenelmasss = 0.0f;
}

void gelenelmas::update() {
  numtext::show(*elmass, numtext::whole_text(gelenelmasss, "+"));
}

void gelenpara::update() {
  numtext::show(*gelenparatext, numtext::whole_text(shared::score::gelenpara, "+"));
}
