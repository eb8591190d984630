#include "shop/shop_item.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace {

using shop::Currency;
using shop::ItemSpec;

constexpr const char* balance_field(const ItemSpec& spec) {
  return spec.currency == Currency::diamonds ? "elmasımız" : "paramız";
}
constexpr keys::FloatKey balance_key(const ItemSpec& spec) {
  return spec.currency == Currency::diamonds ? keys::elmaslarımız : keys::para;
}
keys::IntKey bought_key(const ItemSpec& spec) {
  return spec.roster == shop::kNotOnRoster ? spec.bought_key : keys::bought()[spec.roster];
}
keys::IntKey purchase_key(const ItemSpec& spec) {
  return spec.roster == shop::kNotOnRoster ? spec.purchase_key : keys::purchased()[spec.roster];
}
eng::Static<int>& purchase_flag(const ItemSpec& spec) {
  return spec.roster == shop::kNotOnRoster ? *spec.purchase_flag
                                           : shared::shop::secildi[spec.roster];
}

// A label destroyed once its item was bought stays gone; an unset one is a broken scene.
bool destroyed(const eng::RefBase& ref) {
  return ref.handle() && !ref.alive();
}

// The selection keys hold 1 for one character and 0 for every other.
void select_only(std::size_t chosen) {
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

template <const ItemSpec& spec>
void shop_item<spec>::describe(eng::Fields<shop_item>& f) {
  f("buy", &shop_item::buy)("selected", &shop_item::selected)("select", &shop_item::select)(
      "play", &shop_item::play)("resim", &shop_item::resim)("randomrsm", &shop_item::randomrsm)(
      "paranyok", &shop_item::paranyok)("fiyattext", &shop_item::fiyattext)(
      "paraimage", &shop_item::paraimage)("satınalındırakam", &shop_item::satınalındırakam)(
      "efekt", &shop_item::efekt)(std::string(spec.bought_field), &shop_item::satınalındı)(
      balance_field(spec), &shop_item::balance)("fiyat", &shop_item::fiyat)(
      "paranyokkalan", &shop_item::paranyokkalan);
  if constexpr (spec.sold) f.operation("satınal", &shop_item::satınal);
  if constexpr (kOnRoster) f.operation("selectt", &shop_item::selectt);
  f.operation("oyunagit", &shop_item::oyunagit);
}

template <const ItemSpec& spec>
void shop_item<spec>::start() {
  balance = eng::store().get(balance_key(spec));
}

template <const ItemSpec& spec>
void shop_item<spec>::update() {
  count_notice_down();
  read_store();
  if (!destroyed(fiyattext)) numtext::show(*fiyattext, price_text.of(fiyat));
  const bool bought = satınalındı == satınalındırakam;
  if (bought) {
    show_bought();
  } else if constexpr (spec.sold) {
    show_not_bought();  // a free item keeps the look its scene gives it
  }
  show_select_button(bought);
}

template <const ItemSpec& spec>
void shop_item<spec>::read_store() {
  if constexpr (!spec.sold)
    shared::karakterilk::karakteracdı = eng::store().get(keys::karakteracdı);
  balance = eng::store().get(balance_key(spec));
  satınalındı = eng::store().get(bought_key(spec));
  purchase_flag(spec) = eng::store().get(purchase_key(spec));
}

template <const ItemSpec& spec>
void shop_item<spec>::show_bought() {
  play->set_active(true);
  selected->set_active(true);
  resim->set_active(true);
  randomrsm->set_active(false);
  buy->set_active(false);
  eng::destroy_component(fiyattext);
  eng::destroy(paraimage);
}

template <const ItemSpec& spec>
void shop_item<spec>::show_not_bought() {
  select->set_active(false);
  selected->set_active(false);
  play->set_active(false);
  resim->set_active(false);
  randomrsm->set_active(true);
}

template <const ItemSpec& spec>
void shop_item<spec>::show_select_button(bool bought) {
  if constexpr (!kOnRoster) {
    select->set_active(false);  // the weapon has nothing to select
  } else {
    const int sec = shared::karaketsecmekontrol::sec[spec.roster];
    if (sec == 1) select->set_active(false);
    // The free character needs no purchase to be chosen.
    if (sec == 0 && (bought || !spec.sold)) select->set_active(true);
  }
}

template <const ItemSpec& spec>
void shop_item<spec>::satınal(int button) {
  if (button != 3) return;
  if (!spec.buy_log.empty()) eng::log(std::string(spec.buy_log));
  if (balance < fiyat) return show_notice();
  // The effect comes first: if it cannot appear, nothing has been taken yet.
  eng::spawn(efekt, resim->position());
  balance -= fiyat;
  eng::store().set(balance_key(spec), balance);
  purchase_flag(spec) = 1;
  eng::store().set(purchase_key(spec), purchase_flag(spec));
  satınalındı = satınalındırakam;
  eng::store().set(bought_key(spec), satınalındı);
  if constexpr (kOnRoster) {
    shared::karakterilk::karakteracdı = 1;
    eng::store().set(keys::karakteracdı, shared::karakterilk::karakteracdı);
  }
}

template <const ItemSpec& spec>
void shop_item<spec>::selectt(int /*button*/) {
  if (!spec.select_log.empty()) eng::log(std::string(spec.select_log));
  select_only(spec.roster);
}

template <const ItemSpec& spec>
void shop_item<spec>::oyunagit(int button) {
  if (button == 1) eng::load_scene("oyun");
}

template <const ItemSpec& spec>
void shop_item<spec>::show_notice() {
  paranyok->set_active(true);
  paranyokkalan = shop::kNoticeSeconds;
}

template <const ItemSpec& spec>
void shop_item<spec>::count_notice_down() {
  if (paranyokkalan <= 0.0f) return;
  // Unscaled: the menu is never paused, but the notice must not hang if it were.
  paranyokkalan -= static_cast<float>(eng::clock().unscaled_delta);
  if (paranyokkalan <= 0.0f) paranyok->set_active(false);
}

template class shop_item<shop::kKarakterilk>;
template class shop_item<shop::kDeneme>;
template class shop_item<shop::kKarakter2>;
template class shop_item<shop::kKarakter3>;
template class shop_item<shop::kKarakter4>;
template class shop_item<shop::kKarakter5>;
template class shop_item<shop::kKarakter6>;
template class shop_item<shop::kKarakter7>;
template class shop_item<shop::kKarakterepic1>;
template class shop_item<shop::kKarakterepic2>;
template class shop_item<shop::kKarakterepic3>;
template class shop_item<shop::kSilah1>;

SUZUL_COMPONENT(karakterilk);
SUZUL_COMPONENT(deneme);
SUZUL_COMPONENT(karakter2);
SUZUL_COMPONENT(karakter3);
SUZUL_COMPONENT(karakter4);
SUZUL_COMPONENT(karakter5);
SUZUL_COMPONENT(karakter6);
SUZUL_COMPONENT(karakter7);
SUZUL_COMPONENT(karakterepic1);
SUZUL_COMPONENT(karakterepic2);
SUZUL_COMPONENT(karakterepic3);
SUZUL_COMPONENT(silah1);
