#include "menu/balances.hpp"

#include "platform/engine.hpp"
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

template class balance_label<menu::kDiamonds>;
template class balance_label<menu::kMoney>;

SUZUL_COMPONENT(anamenuelmas);
SUZUL_COMPONENT(anamenumoney);
