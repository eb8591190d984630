#pragma once
// A shop item: a character (or the weapon) with its picture, price and buttons. Everything it
// shows is read back from the store every frame. One class template, one table row per item.
#include <cstddef>
#include <limits>
#include <string_view>

#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/ui/widgets.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

namespace shop {

inline constexpr std::size_t kNotOnRoster = std::numeric_limits<std::size_t>::max();

enum class Currency { money, diamonds };

struct ItemRow {
  std::string_view bought_field;      // the private copy of the stored bought marker
  std::size_t roster = kNotOnRoster;  // the character it sells: its keys, flag and selection
  // An item off the roster (the weapon) keeps its purchase in keys and a flag of its own.
  keys::IntKey bought_key{};
  keys::IntKey purchase_key{};
  eng::Static<int>* purchase_flag = nullptr;
  Currency currency = Currency::money;
  bool sold = true;  // false: free from the start, with no purchase of its own
  int marker_start = 1;
  std::string_view buy_log{};     // written at every buy press
  std::string_view select_log{};  // written at every select press
};

constexpr ItemRow character(std::string_view bought_field, std::size_t roster,
                            Currency currency = Currency::money) {
  return {.bought_field = bought_field, .roster = roster, .currency = currency};
}
constexpr ItemRow logged_purchase(ItemRow row) {
  row.buy_log = "oliyi";
  return row;
}

inline constexpr ItemRow kKarakterilk{
    .bought_field = "satınalındıilk", .roster = 0, .sold = false, .marker_start = 2};
inline constexpr ItemRow kDeneme = logged_purchase(character("satınalındı", 1));
inline constexpr ItemRow kKarakter2 = character("satınalındı2", 2);
inline constexpr ItemRow kKarakter3 = character("satınalındı3", 3);
inline constexpr ItemRow kKarakter4 = character("satınalındı4", 4);
inline constexpr ItemRow kKarakter5 = [] {
  ItemRow row = character("satınalındı5", 5);
  row.select_log = "YAAAAAAA";
  return row;
}();
inline constexpr ItemRow kKarakter6 = character("satınalındı6", 6);
inline constexpr ItemRow kKarakter7 = character("satınalındı7", 7);
inline constexpr ItemRow kKarakterepic1 =
    logged_purchase(character("satınalındıepc1", 8, Currency::diamonds));
inline constexpr ItemRow kKarakterepic2 =
    logged_purchase(character("satınalındıepc2", 9, Currency::diamonds));
inline constexpr ItemRow kKarakterepic3 =
    logged_purchase(character("satınalındıepc3", 10, Currency::diamonds));
// The weapon: nothing else reads its keys, and it has no selection.
inline constexpr ItemRow kSilah1{.bought_field = "satınalındıs1",
                                 .bought_key = keys::silahalındı1,
                                 .purchase_key = keys::silahsecdik1,
                                 .purchase_flag = &shared::silah1::secildis1};

// How long the not-enough-balance notice stays up, in seconds.
inline constexpr float kNoticeSeconds = 1.5f;

}  // namespace shop

template <const shop::ItemRow& row>
class shop_item : public eng::Behaviour<shop_item<row>> {
 public:
  eng::Ref<eng::Object> buy;
  eng::Ref<eng::Object> selected;  // shown while bought: it sits under the select button
  eng::Ref<eng::Object> select;
  eng::Ref<eng::Object> play;
  eng::Ref<eng::Object> resim;      // the picture; the purchase effect appears on it
  eng::Ref<eng::Object> randomrsm;  // the locked picture
  eng::Ref<eng::Object> paranyok;   // the not-enough-balance notice
  eng::Ref<eng::Text> fiyattext;
  eng::Ref<eng::Object> paraimage;
  int satınalındırakam = row.marker_start;  // stored under the bought key at purchase
  eng::Prefab efekt;
  float fiyat = 0.0f;

  static void describe(eng::Fields<shop_item>& f);
  void start() override;
  void update() override;

  void satınal(int button);
  void selectt(int button);
  void oyunagit(int button);

 private:
  static constexpr bool kOnRoster = row.roster != shop::kNotOnRoster;

  void read_store();
  void show_bought();
  void show_not_bought();
  void show_select_button(bool bought);
  void show_notice();
  void count_notice_down();

  int satınalındı = 0;
  float balance = 0.0f;        // "paramız" or "elmasımız"
  float paranyokkalan = 0.0f;  // seconds the notice stays up
  numtext::GeneralText price_text;
};

// One line per item: its class name, then its class.
#define SHOP_ITEM_FAMILY(X)                         \
  X(karakterilk, shop_item<shop::kKarakterilk>)     \
  X(deneme, shop_item<shop::kDeneme>)               \
  X(karakter2, shop_item<shop::kKarakter2>)         \
  X(karakter3, shop_item<shop::kKarakter3>)         \
  X(karakter4, shop_item<shop::kKarakter4>)         \
  X(karakter5, shop_item<shop::kKarakter5>)         \
  X(karakter6, shop_item<shop::kKarakter6>)         \
  X(karakter7, shop_item<shop::kKarakter7>)         \
  X(karakterepic1, shop_item<shop::kKarakterepic1>) \
  X(karakterepic2, shop_item<shop::kKarakterepic2>) \
  X(karakterepic3, shop_item<shop::kKarakterepic3>) \
  X(silah1, shop_item<shop::kSilah1>)

SHOP_ITEM_FAMILY(SUZUL_DECLARE_MEMBER)
