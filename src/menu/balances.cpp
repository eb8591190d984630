/*
 * Finds the label once at start, then copies the stored balance into the field and onto that label
 * each frame.
 */
#include "menu/balances.hpp"

#include "platform/api.hpp"
#include "score/number_text.hpp"

template <const menu::BalanceRow& row>
void balance_label<row>::start() {
  label = this->object().template find<eng::Text>();
}

template <const menu::BalanceRow& row>
void balance_label<row>::update() {
  value = eng::store().get(row.key);
  numtext::show(*label, numtext::whole_text(value));
}

BALANCE_LABEL_FAMILY(SUZUL_DEFINE_MEMBER)
