/*
 * Runs one shop item from its table row, which picks the store keys, the currency and the
 * operations it registers. Each update reads the balance and purchase markers from the store and
 * sets the price, pictures and buttons from them, so a purchase only has to reach the store to
 * show in the next frame. The selection comes from the shared sec array instead, which selectt
 * changes together with the store.
 */
#include "shop/shop_item.hpp"

#include <string>

#include "platform/api.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace {

using shop::Currency;
using shop::ItemRow;

constexpr const char* balance_field(const ItemRow& row) {
  return row.currency == Currency::diamonds ? "elmasımız" : "paramız";
}
constexpr keys::FloatKey balance_key(const ItemRow& row) {
  return row.currency == Currency::diamonds ? keys::elmaslarımız : keys::para;
}
// An item off the roster carries kNotOnRoster, the largest size_t, so the test must come before
// the value is used as an index.
keys::IntKey bought_key(const ItemRow& row) {
  return row.roster == shop::kNotOnRoster ? row.bought_key : keys::bought()[row.roster];
}
keys::IntKey purchase_key(const ItemRow& row) {
  return row.roster == shop::kNotOnRoster ? row.purchase_key : keys::purchased()[row.roster];
}
eng::Static<int>& purchase_flag(const ItemRow& row) {
  return row.roster == shop::kNotOnRoster ? *row.purchase_flag : shared::shop::secildi[row.roster];
}

// A label destroyed once its item was bought stays gone; an unset one is a broken scene.
bool destroyed(const eng::RefBase& ref) {
  return ref.handle() && !ref.alive();
}

// The selection keys hold 1 for one character and 0 for every other.
void select_only(std::size_t chosen) {
  // Memory and store change together: karaketsecmekontrol reloads sec from the store in every
  // update, so a change in memory alone would not last.
  auto& sec = shared::karaketsecmekontrol::sec;
  sec[chosen] = 1;
  eng::store().set(keys::selected()[chosen], sec[chosen]);
  for (std::size_t i = 0; i < state::kRosterSize; ++i) {
    if (i == chosen) continue;
    sec[i] = 0;
    eng::store().set(keys::selected()[i], sec[i]);
  }
}

}  // namespace

template <const ItemRow& row>
void shop_item<row>::describe(eng::Fields<shop_item>& f) {
  f("buy", &shop_item::buy)("selected", &shop_item::selected)("select", &shop_item::select)(
      "play", &shop_item::play)("resim", &shop_item::resim)("randomrsm", &shop_item::randomrsm)(
      "paranyok", &shop_item::paranyok)("fiyattext", &shop_item::fiyattext)(
      "paraimage", &shop_item::paraimage)("satınalındırakam", &shop_item::satınalındırakam)(
      "efekt", &shop_item::efekt)(std::string(row.bought_field), &shop_item::satınalındı)(
      balance_field(row), &shop_item::balance)("fiyat", &shop_item::fiyat)(
      "paranyokkalan", &shop_item::paranyokkalan);
  if constexpr (row.sold) f.operation("satınal", &shop_item::satınal);
  if constexpr (kOnRoster) f.operation("selectt", &shop_item::selectt);
  f.operation("oyunagit", &shop_item::oyunagit);
}

template <const ItemRow& row>
void shop_item<row>::start() {
  balance = eng::store().get(balance_key(row));
}

template <const ItemRow& row>
void shop_item<row>::update() {
  count_notice_down();
  read_store();
  if (!destroyed(fiyattext)) numtext::show(*fiyattext, price_text.of(fiyat));
  // The marker must equal the item's own number, by default 1, or 2 for kKarakterilk; a missing
  // key reads 0 and so counts as not bought.
  const bool bought = satınalındı == satınalındırakam;
  if (bought) {
    show_bought();
  } else if constexpr (row.sold) {
    show_not_bought();  // a free item keeps the look its scene gives it
  }
  show_select_button(bought);
}

template <const ItemRow& row>
void shop_item<row>::read_store() {
  if constexpr (!row.sold) shared::karakterilk::karakteracdı = eng::store().get(keys::karakteracdı);
  balance = eng::store().get(balance_key(row));
  satınalındı = eng::store().get(bought_key(row));
  purchase_flag(row) = eng::store().get(purchase_key(row));
}

template <const ItemRow& row>
void shop_item<row>::show_bought() {
  play->set_active(true);
  selected->set_active(true);
  resim->set_active(true);
  randomrsm->set_active(false);
  buy->set_active(false);
  // The price label does not come back after this, which is why update tests destroyed(fiyattext)
  // before writing to it.
  eng::destroy_component(fiyattext);
  eng::destroy(paraimage);
}

template <const ItemRow& row>
void shop_item<row>::show_not_bought() {
  select->set_active(false);
  selected->set_active(false);
  play->set_active(false);
  resim->set_active(false);
  randomrsm->set_active(true);
}

// Called after the bought or not-bought look is set, and may override it. An unbought item that is
// for sale matches neither way of showing the button when sec is 0, so it keeps the hidden state
// show_not_bought gave it.
template <const ItemRow& row>
void shop_item<row>::show_select_button(bool bought) {
  if constexpr (!kOnRoster) {
    select->set_active(false);  // the weapon has nothing to select
  } else {
    const int sec = shared::karaketsecmekontrol::sec[row.roster];
    if (sec == 1) select->set_active(false);
    // The free character needs no purchase to be chosen.
    if (sec == 0 && (bought || !row.sold)) select->set_active(true);
  }
}

template <const ItemRow& row>
void shop_item<row>::satınal(int button) {
  if (button != 3) return;
  if (!row.buy_log.empty()) eng::log(std::string(row.buy_log));
  // Compares the copy the last read_store took. An exact match buys: 250 against a price of 250
  // leaves 0, while 249 brings up the notice.
  if (balance < fiyat) return show_notice();
  // The effect comes first: if it cannot appear, nothing has been taken yet.
  eng::spawn(efekt, *resim);
  balance -= fiyat;
  eng::store().set(balance_key(row), balance);
  // Stored as well, because read_store reloads the flag every frame. For a roster item it is the
  // secildi entry that karaketsecmekontrol::record turns into ownership.
  purchase_flag(row) = 1;
  eng::store().set(purchase_key(row), purchase_flag(row));
  satınalındı = satınalındırakam;
  eng::store().set(bought_key(row), satınalındı);
  if constexpr (kOnRoster) {
    shared::karakterilk::karakteracdı = 1;
    eng::store().set(keys::karakteracdı, shared::karakterilk::karakteracdı);
  }
}

template <const ItemRow& row>
void shop_item<row>::selectt(int /*button*/) {
  if (!row.select_log.empty()) eng::log(std::string(row.select_log));
  select_only(row.roster);
}

template <const ItemRow& row>
void shop_item<row>::oyunagit(int button) {
  if (button == 1) eng::load_scene("oyun");
}

template <const ItemRow& row>
void shop_item<row>::show_notice() {
  paranyok->set_active(true);
  // Another refused press starts the time again rather than adding to it.
  paranyokkalan = shop::kNoticeSeconds;
}

template <const ItemRow& row>
void shop_item<row>::count_notice_down() {
  // At rest the timer is zero or just below, so the notice is hidden once: 0.010 left minus a
  // 0.016 frame gives -0.006, and later frames return here.
  if (paranyokkalan <= 0.0f) return;
  // Unscaled: the menu is never paused, but the notice must not hang if it were.
  paranyokkalan -= static_cast<float>(eng::clock().unscaled_delta);
  if (paranyokkalan <= 0.0f) paranyok->set_active(false);
}

SHOP_ITEM_FAMILY(SUZUL_DEFINE_MEMBER)
