/*
 * Credits a run's money and diamonds to the stored balances, either on the result panel or,
 * through credit_unshown_result, without it. Each wallet loads its balance at start, adds the
 * run's earnings in its first update and stores the balance in every update. The pending flag
 * limits this to one credit per start, and credited_in reads it so that the second path does not
 * pay again.
 */
#include "score/earnings.hpp"

#include "platform/api.hpp"
#include "score/score.hpp"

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
  // Written from memory every frame: a change to the shared balance is saved here, while one made
  // only to the store is overwritten.
  eng::store().set(kTable.key, *kTable.balance);
}

template <const WalletTable& kTable, class Statics>
bool wallet<kTable, Statics>::credited_in(const eng::World& world) {
  // pending_ is also false before start has run, so started() keeps a new panel from passing as
  // credited.
  for (const auto& o : world.objects())
    if (const wallet* shown = o->find<wallet>(); shown && shown->started() && !shown->pending_)
      return true;
  return false;
}

SUZUL_COMPONENT(gelenelmas);
SUZUL_COMPONENT(gelenpara);
WALLET_FAMILY(SUZUL_DEFINE_MEMBER)

// A continue goes on with the run's diamonds, as it goes on with its score: the guns destroyed
// before it were shown paying them.
void gelenelmas::start() {
  if (shared::devamet::devamedebilirsin != 1) gelenelmasss = 0.0f;
}

void gelenelmas::update() {
  numtext::show(*elmass, numtext::whole_text(gelenelmasss, "+"));
}

void gelenpara::update() {
  numtext::show(*gelenparatext, numtext::whole_text(shared::score::gelenpara, "+"));
}

void credit_unshown_result(const eng::World& world) {
  const float run_score = numtext::whole_part(shared::score::scoree);
  if (run_score > eng::store().get(keys::hıghscore)) eng::store().set(keys::hıghscore, run_score);
  if (moneyy::credited_in(world)) return;  // the panel credits both in its first frame
  // Set before the loop, which reads it through kMoneyy.earned: a score of 175.8 pays 87.
  shared::score::gelenpara = score::run_money(shared::score::scoree);
  for (const WalletTable* table : {&kMoneyy, &kElmaslar})
    eng::store().set(table->key, eng::store().get(table->key) + *table->earned);
}
