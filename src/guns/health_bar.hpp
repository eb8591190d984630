#pragma once
// Each gun's health bar: it owns the gun's health static, fills it up when it starts and shows
// what is left as the image's fill. One class template, one table row per gun.
#include <string_view>

#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/ui/widgets.hpp"
#include "state/shared.hpp"

namespace guns {

struct BarRow {
  std::string_view image_field;
  eng::Static<float>* health;
  float maxcan;
};

inline constexpr BarRow kBar1{"canbar", &shared::canbarı::can, 100};
inline constexpr BarRow kBar2{"canbarı2", &shared::canbar2::can2, 120};
inline constexpr BarRow kBar3{"canbarı3", &shared::canbar3::can3, 140};
inline constexpr BarRow kBar4{"canbarı4", &shared::canbar4::can4, 160};
inline constexpr BarRow kBar5{"canbarı5", &shared::canbar5::can5, 180};
inline constexpr BarRow kBar6{"canbarıı6", &shared::canbarı6::can6, 200};
inline constexpr BarRow kBar7{"canbarı7", &shared::canabrı7::can7, 220};
inline constexpr BarRow kBar8{"canbarıı8", &shared::canbarı8::can8, 240};
inline constexpr BarRow kBar9{"canbarı9", &shared::canabrı9::can9, 300};  // not 260

}  // namespace guns

// `Block` is the gun's block of shared statics, which holds its health.
template <const guns::BarRow& row, class Block>
class health_bar : public eng::Behaviour<health_bar<row, Block>>, public Block {
 public:
  static void describe(eng::Fields<health_bar>& f) {
    f(std::string(row.image_field), &health_bar::image)("maxcan", &health_bar::maxcan);
  }
  void start() override;
  void update() override;

 private:
  eng::Ref<eng::Image> image;
  float maxcan = row.maxcan;
};

// One line per gun's bar: its class name, then its class.
#define HEALTH_BAR_FAMILY(X)                             \
  X(canbarı, health_bar<guns::kBar1, shared::canbarı>)   \
  X(canbar2, health_bar<guns::kBar2, shared::canbar2>)   \
  X(canbar3, health_bar<guns::kBar3, shared::canbar3>)   \
  X(canbar4, health_bar<guns::kBar4, shared::canbar4>)   \
  X(canbar5, health_bar<guns::kBar5, shared::canbar5>)   \
  X(canbarı6, health_bar<guns::kBar6, shared::canbarı6>) \
  X(canabrı7, health_bar<guns::kBar7, shared::canabrı7>) \
  X(canbarı8, health_bar<guns::kBar8, shared::canbarı8>) \
  X(canabrı9, health_bar<guns::kBar9, shared::canabrı9>)

HEALTH_BAR_FAMILY(SUZUL_DECLARE_MEMBER)
