#pragma once
// The menu's two balances, read from the store every frame and shown as whole numbers, so a
// purchase shows in the next frame. One class template, one table row per balance.
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"
#include "state/keys.hpp"

namespace menu {

struct BalanceRow {
  const char* label_field;  // the label on the component's own object
  const char* value_field;  // the balance last read
  keys::FloatKey key;
};

inline constexpr BalanceRow kDiamonds{"elmasımız", "elmas", keys::elmaslarımız};
inline constexpr BalanceRow kMoney{"paramız", "coins", keys::para};

}  // namespace menu

template <const menu::BalanceRow& row>
class balance_label : public eng::Behaviour<balance_label<row>> {
 public:
  static void describe(eng::Fields<balance_label>& f) {
    f(row.label_field, &balance_label::label)(row.value_field, &balance_label::value);
  }
  void start() override;
  void update() override;

 private:
  eng::Ref<eng::Text> label;
  float value = 0.0f;
};

// The diamonds, then the money.
#define BALANCE_LABEL_FAMILY(X)                   \
  X(anamenuelmas, balance_label<menu::kDiamonds>) \
  X(anamenumoney, balance_label<menu::kMoney>)

BALANCE_LABEL_FAMILY(SUZUL_DECLARE_MEMBER)
