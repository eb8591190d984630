#include "menu/balances.hpp"

#include "platform/engine.hpp"
#include "score/number_text.hpp"

template <const menu::BalanceSpec& spec>
void balance_label<spec>::start() {
  label = this->object().template find<eng::Text>();
}

template <const menu::BalanceSpec& spec>
void balance_label<spec>::update() {
  value = eng::store().get(spec.key);
  numtext::show(*label, numtext::whole_text(value));
}

template class balance_label<menu::kDiamonds>;
template class balance_label<menu::kMoney>;

SUZUL_COMPONENT(anamenuelmas);
SUZUL_COMPONENT(anamenumoney);
