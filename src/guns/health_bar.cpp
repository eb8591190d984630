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

HEALTH_BAR_FAMILY(SUZUL_DEFINE_MEMBER)
