#include "guns/health_bar.hpp"

template <const guns::BarRow& row, class Block>
void health_bar<row, Block>::start() {
  image = this->object().template find<eng::Image>();
  *row.health = maxcan;
}

template <const guns::BarRow& row, class Block>
void health_bar<row, Block>::update() {
  // Not clamped here: the image shows anything at or below 0 as empty.
  image->fill = *row.health / maxcan;
}

template class health_bar<guns::kBar1, shared::canbarı>;
template class health_bar<guns::kBar2, shared::canbar2>;
template class health_bar<guns::kBar3, shared::canbar3>;
template class health_bar<guns::kBar4, shared::canbar4>;
template class health_bar<guns::kBar5, shared::canbar5>;
template class health_bar<guns::kBar6, shared::canbarı6>;
template class health_bar<guns::kBar7, shared::canabrı7>;
template class health_bar<guns::kBar8, shared::canbarı8>;
template class health_bar<guns::kBar9, shared::canabrı9>;

SUZUL_COMPONENT(canbarı);
SUZUL_COMPONENT(canbar2);
SUZUL_COMPONENT(canbar3);
SUZUL_COMPONENT(canbar4);
SUZUL_COMPONENT(canbar5);
SUZUL_COMPONENT(canbarı6);
SUZUL_COMPONENT(canabrı7);
SUZUL_COMPONENT(canbarı8);
SUZUL_COMPONENT(canabrı9);
