// The shop on the game's own menu: purchases with money and diamonds, selection, the weapon, the
// selection registry that tells the play field whom to draw, and what a restart keeps.
#include <array>
#include <optional>
#include <ostream>

#include "dump.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

namespace {

using eng::EventKind;
using shared::karaketsecmekontrol;
using shared::kontrol;

// The object names of each roster character's card in the menu, in roster order.
constexpr std::array<const char*, state::kRosterSize> kCards{
    "karakterilk", "karakter1", "karakter2",    "karakter3",    "karakter4",   "karakter5",
    "karakter6",   "karakter7", "karakterepc1", "karakterepc2", "karakterepc3"};
// The weapon is not on the roster, so kCards leaves it out. Its objects still follow the cards'
// naming, a base name plus a suffix as in "silahsatınal", so every helper that takes a card name
// works for it too.
constexpr const char* kWeapon = "silah";

// Drives the shop on the game's menu and reads its outcome from three places: the objects on
// screen, the items' own fields and the store. Object names are built as card name plus suffix, so
// a renamed object in the menu breaks these tests at the lookup.
class ShopTest : public test::GameMenu {
 protected:
  // press() here is the override below, which already adds a frame of its own; the further frame
  // brings the items past their start. Prices and markers are read from the items, so tests call
  // this before price() or marker().
  void open_shop() {
    open_menu();
    press("dükkantuşu");
    frames(1);  // the items start, then run their first frame
  }
  // A press as the menu's, then one frame for the shop to show the outcome.
  void press(const std::string& name) {
    // The qualified name is needed: a plain press() would call this same method again without end.
    GameMenu::press(name);
    frames(1);
  }
  // The shop item component on a card, whichever its class.
  eng::Component& item(const std::string& card) {
    // The item is recognised by having an "oyunagit" operation, which character, epic and weapon
    // items share. The first match is returned, and a card without one throws, so a caller never
    // holds a null item.
    for (const auto& c : object(card + "kartı").components())
      if (c->info().operation("oyunagit")) return *c;
    throw std::runtime_error(card + " has no shop item");
  }
  // Runs an operation directly with a chosen value, so it also reaches items whose button is
  // hidden. Unlike press(), it adds no frame, and a test that looks at the screen or the scene
  // afterwards must run one itself.
  void call(const std::string& card, const char* operation, int value) {
    test::call(item(card), operation, value);
  }
  // Read from the live item, so no test carries a price of its own and the shop can be repriced
  // without touching them.
  float price(const std::string& card) { return test::field<float>(item(card), "fiyat"); }
  // The number this item writes under its bought key when it is purchased; the tests compare the
  // store with it instead of assuming 1.
  int marker(const std::string& card) { return test::field<int>(item(card), "satınalındırakam"); }
  int stored(keys::IntKey key) { return engine().store().get(key); }
  float stored(keys::FloatKey key) { return engine().store().get(key); }
  // Tells a key that was never written from one that holds 0, which the typed stored() calls
  // cannot show.
  bool written(std::string_view key) { return engine().store().find(key).has_value(); }
  void give(keys::FloatKey key, float value) { engine().store().set(key, value); }
  int effects() { return static_cast<int>(events(EventKind::Spawn).size()); }
  // Only the text component has to be gone. The label object itself must still exist, because
  // object() looks it up first.
  bool price_label_gone(const std::string& card) {
    return object(card + "fiyatı").find<eng::Text>() == nullptr;
  }
};

// ---- what a new store shows

TEST_F(ShopTest, ANewStoreOffersEveryCharacterLockedWithItsPrice) {
  open_shop();
  // Starts at 1 because index 0 is the free character, which has no buy button or price and is
  // checked separately below.
  for (std::size_t i = 1; i < state::kRosterSize; ++i) {
    const std::string card = kCards[i];
    SCOPED_TRACE(card);
    EXPECT_TRUE(shown(card + "kilitli"));
    EXPECT_FALSE(shown(card + "resmi"));
    EXPECT_TRUE(shown(card + "satınal"));
    EXPECT_FALSE(shown(card + "seç"));
    EXPECT_FALSE(shown(card + "seçili"));
    EXPECT_FALSE(shown(card + "oyna"));
    EXPECT_EQ(object(card + "fiyatı").find<eng::Text>()->text,
              numtext::general_text(price(card)).view());
    EXPECT_GT(marker(card), 0) << "0 would read as bought on a new store";
  }
  // The free one: its picture and play button, and nobody chosen yet.
  EXPECT_TRUE(shown("karakterilkresmi"));
  EXPECT_TRUE(shown("karakterilkseç"));
  EXPECT_TRUE(shown("karakterilkoyna"));
  EXPECT_FALSE(shown("karakterilksatınal"));
  EXPECT_TRUE(price_label_gone("karakterilk"));
}

// The frame in which the shop opens already shows every card as its item makes it, and a press
// in the next frame lands on what that frame showed: a locked card's buy button, not its select.
TEST_F(ShopTest, ItsFirstFrameShowsTheCardsAsTheirItemsMakeThem) {
  // open_shop() would run frames beyond the one under test, so the menu is opened and the button
  // pressed through the base class.
  open_menu();
  GameMenu::press("dükkantuşu");  // the shop opens at the end of the press's second frame
  ASSERT_TRUE(shown("karakterpaneli"));
  for (std::size_t i = 1; i < state::kRosterSize; ++i) {
    const std::string card = kCards[i];
    SCOPED_TRACE(card);
    EXPECT_FALSE(shown(card + "seç"));
    EXPECT_FALSE(shown(card + "oyna"));
    EXPECT_EQ(object(card + "fiyatı").find<eng::Text>()->text,
              numtext::general_text(price(card)).view());
    const eng::Button* buy = object(card + "satınal").find<eng::Button>();
    // Compares addresses: the button that takes a press aimed at the buy button must be that very
    // button, not another lying over it.
    EXPECT_EQ(eng::press_on(engine().world(), *buy, eng::kReferenceCanvas).button, buy);
  }
  EXPECT_FALSE(shown(std::string(kWeapon) + "seçili")) << "the weapon is nobody's yet";
}

TEST_F(ShopTest, PricesRiseAndTheEpicOnesCostDiamonds) {
  open_shop();
  // The two ranges are checked apart because indexes 1 to 7 are priced in money and 8 to 10 in
  // diamonds. The pair 7 and 8 is not compared, as their prices are in different currencies.
  for (std::size_t i = 2; i <= 7; ++i) EXPECT_GT(price(kCards[i]), price(kCards[i - 1]));
  for (std::size_t i = 9; i <= 10; ++i) EXPECT_GT(price(kCards[i]), price(kCards[i - 1]));
  for (std::size_t i = 1; i < state::kRosterSize; ++i) {
    // The currency changes at index 8: karakter7 at index 7 shows "para", karakterepc1 at index 8
    // shows "elmas".
    const std::string icon = i >= 8 ? "elmas" : "para";
    EXPECT_EQ(object(std::string(kCards[i]) + "parası").find<eng::Image>()->sprite.name, icon);
  }
}

// ---- buying

struct Purchase {
  // Base name of the card; the tests append the suffixes for its button, picture and labels.
  const char* card;
  keys::FloatKey pays_with;
  // The other currency's balance, which must come through the purchase unchanged.
  keys::FloatKey untouched;
  // Receives the item's marker, while the flag below receives 1.
  keys::IntKey bought;
  keys::IntKey purchase_flag;
};
void PrintTo(const Purchase& p, std::ostream* os) {
  *os << p.card;
}

class Purchases : public ShopTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Purchases, ABalanceEqualToThePriceBuysAndLeavesZero) {
  const Purchase& p = GetParam();
  give(keys::para, 0.0f);
  give(keys::elmaslarımız, 0.0f);
  open_shop();
  // Set after opening because the price is read from the item. Equality is the edge case: a strict
  // "more than the price" check would refuse this purchase.
  give(p.pays_with, price(p.card));
  give(p.untouched, 77.0f);
  // The count is thrown away on purpose: it takes the spawn events gathered so far, so the later
  // count covers the press alone.
  effects();
  press(std::string(p.card) + "satınal");
  EXPECT_EQ(stored(p.pays_with), 0.0f);
  EXPECT_EQ(stored(p.untouched), 77.0f) << "the other balance pays for nothing";
  EXPECT_EQ(stored(p.bought), marker(p.card));
  EXPECT_EQ(stored(p.purchase_flag), 1);
  EXPECT_EQ(effects(), 1);
  frames(1);
  EXPECT_TRUE(shown(std::string(p.card) + "resmi"));
  EXPECT_TRUE(shown(std::string(p.card) + "oyna"));
  EXPECT_FALSE(shown(std::string(p.card) + "satınal"));
  EXPECT_TRUE(price_label_gone(p.card));
  // The currency icon's object disappears altogether, whereas the price label's object stays and
  // loses only its text.
  EXPECT_EQ(engine().world().find(std::string(p.card) + "parası", false), nullptr);
  frames(30);
  EXPECT_TRUE(price_label_gone(p.card)) << "a bought item's price never comes back";
}

TEST_P(Purchases, OneUnitShortBuysNothingAndSaysSoForASecondAndAHalf) {
  const Purchase& p = GetParam();
  open_shop();
  // The nearest failing balance in whole units: for a price of 500 this gives 499, which must stay
  // 499 after the press.
  const float short_by_one = price(p.card) - 1.0f;
  give(p.pays_with, short_by_one);
  frames(1);
  effects();
  press(std::string(p.card) + "satınal");
  EXPECT_EQ(stored(p.pays_with), short_by_one);
  // Checks for the absence of the keys, not for 0, so a refused purchase that wrote a zero would
  // fail here.
  EXPECT_FALSE(written(p.bought.name));
  EXPECT_FALSE(written(p.purchase_flag.name));
  EXPECT_EQ(effects(), 0);
  EXPECT_TRUE(shown(std::string(p.card) + "paranyok"));
  frames(80);  // 1.36 s after the press
  EXPECT_TRUE(shown(std::string(p.card) + "paranyok"));
  // Adds about a fifth of a second to the 1.36 s above, which takes the message past its second
  // and a half.
  frames(12);
  EXPECT_FALSE(shown(std::string(p.card) + "paranyok"));
  EXPECT_TRUE(shown(std::string(p.card) + "satınal")) << "the player may try again";
}

// Phones of several shapes, and a tablet, in CSS px.
constexpr std::array<glm::vec2, 4> kScreens{
    {{360.0f, 640.0f}, {390.0f, 844.0f}, {412.0f, 915.0f}, {768.0f, 1024.0f}}};

// The layout is rebuilt for each screen from one and the same world, so the burst has to follow
// the picture through its anchoring and cannot rely on a position that fits a single size.
TEST_P(Purchases, TheBurstPlaysOnTheBoughtPicture) {
  const Purchase& p = GetParam();
  open_shop();
  give(p.pays_with, price(p.card));
  frames(1);
  press(std::string(p.card) + "satınal");
  // Templates are skipped because the object that bursts are copied from can bear the same name
  // and would otherwise be picked.
  const eng::Object* burst = nullptr;
  for (const auto& o : engine().world().objects())
    if (o->name() == "alışyıldızı" && !o->is_template()) burst = o.get();
  ASSERT_NE(burst, nullptr);
  for (const glm::vec2 screen : kScreens) {
    eng::UiLayout layout;
    layout.build(engine().world(), screen);
    const eng::UiNode* star = layout.node_of(*burst);
    const eng::UiNode* picture = layout.node_of(object(std::string(p.card) + "resmi"));
    ASSERT_TRUE(star && picture) << screen.x << "×" << screen.y;
    EXPECT_NEAR(star->center.x, picture->center.x, 0.5f) << screen.x << "×" << screen.y;
    EXPECT_NEAR(star->center.y, picture->center.y, 0.5f) << screen.x << "×" << screen.y;
  }
  // After closing, the burst must have no layout node. A burst placed outside the shop's panel
  // would still get one and stay over the menu.
  press("dükkanıkapat");
  eng::UiLayout closed;
  closed.build(engine().world(), kScreens[1]);
  EXPECT_EQ(closed.node_of(*burst), nullptr) << "the shop takes its burst with it";
}

// The panel picture's face, inside its rim, as shares of its size (art/sprites/panel.svg: the
// face from 44 to 856 of 900 across, 44 to 1140 of 1200 down).
constexpr float kRimSide = 44.0f / 900.0f, kRimTop = 44.0f / 1200.0f, kRimBottom = 60.0f / 1200.0f;
constexpr float kClearOfTheEdge = 8.0f;  // CSS px

TEST_F(ShopTest, EveryCardSitsInsideThePanelsFrameClearOfTheScreensEdge) {
  open_shop();
  frames(60);  // opened
  for (const glm::vec2 screen : kScreens) {
    eng::UiLayout layout;
    layout.build(engine().world(), screen);
    const eng::UiNode* panel = layout.node_of(object("dükkankutusu"));
    ASSERT_NE(panel, nullptr);
    // Nodes are given by centre and size, so corners are half a size away.
    const glm::vec2 top_left = panel->center - panel->size * 0.5f;
    // For a panel 450 by 600 with its corner at 0,0, the face runs from 22,22 to 428,570: the
    // sides and top lose 22 each and the bottom 30.
    const glm::vec2 face_from = top_left + panel->size * glm::vec2(kRimSide, kRimTop);
    const glm::vec2 face_to =
        top_left + panel->size * glm::vec2(1.0f - kRimSide, 1.0f - kRimBottom);
    // Only the bottom edge is held to this margin; the cards are then held to the panel's face on
    // all four sides.
    EXPECT_LE(top_left.y + panel->size.y, screen.y - kClearOfTheEdge)
        << screen.x << "×" << screen.y;
    int cards = 0;
    for (const eng::Object* card : object("dükkankutusu").children()) {
      // The panel has children besides the cards, and the name's ending picks the cards out.
      if (!card->name().ends_with("kartı")) continue;
      ++cards;
      const eng::UiNode* node = layout.node_of(*card);
      ASSERT_NE(node, nullptr) << card->name();
      const glm::vec2 from = node->center - node->size * 0.5f,
                      to = node->center + node->size * 0.5f;
      EXPECT_TRUE(from.x >= face_from.x && from.y >= face_from.y && to.x <= face_to.x &&
                  to.y <= face_to.y)
          << card->name() << " at " << screen.x << "×" << screen.y << ": " << from.x << ","
          << from.y << " to " << to.x << "," << to.y << ", the face " << face_from.x << ","
          << face_from.y << " to " << face_to.x << "," << face_to.y;
    }
    // Eleven roster cards and the weapon's. The count also keeps the loop from passing when no
    // name matches.
    EXPECT_EQ(cards, 12);
  }
}

// Takes the first and last character of each currency, and the weapon with its own pair of keys.
INSTANTIATE_TEST_SUITE_P(Shop, Purchases,
                         ::testing::Values(Purchase{"karakter1", keys::para, keys::elmaslarımız,
                                                    keys::bought()[1], keys::purchased()[1]},
                                           Purchase{"karakter7", keys::para, keys::elmaslarımız,
                                                    keys::bought()[7], keys::purchased()[7]},
                                           Purchase{"karakterepc1", keys::elmaslarımız, keys::para,
                                                    keys::bought()[8], keys::purchased()[8]},
                                           Purchase{"karakterepc3", keys::elmaslarımız, keys::para,
                                                    keys::bought()[10], keys::purchased()[10]},
                                           Purchase{kWeapon, keys::para, keys::elmaslarımız,
                                                    keys::silahalındı1, keys::silahsecdik1}));

TEST_F(ShopTest, MoneyDoesNotBuyAnEpicCharacter) {
  give(keys::para, 1e6f);
  open_shop();
  press("karakterepc1satınal");
  EXPECT_EQ(stored(keys::para), 1e6f);
  EXPECT_FALSE(written(keys::bought()[8].name));
  EXPECT_TRUE(shown("karakterepc1paranyok"));
  // Compares the whole list, so the refused purchase must log this one line and nothing else.
  EXPECT_EQ(texts(EventKind::Log), std::vector<std::string>{"oliyi"});
}

TEST_F(ShopTest, ACharacterAndThenTheWeaponArePaidFromWhatIsLeft) {
  open_shop();
  // The sum of both prices shows whether the second purchase reads the current balance. With
  // prices 300 and 200, the store goes 500, 200, 0; an item working from the balance at opening
  // would leave 300.
  give(keys::para, price("karakter2") + price(kWeapon));
  frames(1);
  press("karakter2satınal");
  press("silahsatınal");
  EXPECT_EQ(stored(keys::para), 0.0f);
  EXPECT_EQ(stored(keys::bought()[2]), marker("karakter2"));
  EXPECT_EQ(stored(keys::silahalındı1), marker(kWeapon));
}

TEST_F(ShopTest, OnlyTheirOwnButtonValuesBuyAndStartARun) {
  give(keys::para, 1e6f);
  open_shop();
  // Each operation gets the other's value: buying answers to 3 and starting a run to 1. With
  // plenty of money in the store, only the wrong value can be what stops the purchase.
  call("karakter2", "satınal", 1);
  call("karakter2", "oyunagit", 3);
  frames(1);
  EXPECT_FALSE(written(keys::bought()[2].name));
  EXPECT_EQ(engine().scene(), "anamenü");
  call("karakter2", "selectt", 7);  // any value selects
  EXPECT_EQ(stored(keys::selected()[2]), 1);
  call("karakter2", "oyunagit", 1);
  frames(1);
  EXPECT_EQ(engine().scene(), "oyun");
}

// ---- the weapon

TEST_F(ShopTest, TheWeaponKeepsToItsOwnKeysAndHasNothingToSelect) {
  open_shop();
  give(keys::para, price(kWeapon));
  frames(1);
  press("silahsatınal");
  frames(2);
  EXPECT_EQ(stored(keys::silahalındı1), marker(kWeapon));
  EXPECT_EQ(stored(keys::silahsecdik1), 1);
  EXPECT_EQ(shared::silah1::secildis1, 1);
  // The weapon shares the buying path with the characters but must leave their keys alone, both
  // this one and every selection key checked next.
  EXPECT_FALSE(written(keys::karakteracdı.name)) << "only characters count as a first purchase";
  for (const keys::IntKey& k : keys::selected()) EXPECT_FALSE(written(k.name));
  EXPECT_FALSE(shown("silahseç"));
  EXPECT_TRUE(shown("silahseçili"));
  EXPECT_TRUE(shown("silahoyna"));
}

// ---- selecting

class Selection : public ShopTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(Selection, StoresOneForTheChosenAndZeroForTheTenOthers) {
  const std::size_t chosen = GetParam();
  // Every flag starts at 1, so the zeros expected below have to be written by the selection. On a
  // new store an unwritten flag could pass for a cleared one.
  for (const keys::IntKey& k : keys::selected()) engine().store().set(k, 1);
  open_shop();
  // Called directly because the select button of a locked character is hidden. Selecting does not
  // ask whether the character is owned; the registry decides that later.
  call(kCards[chosen], "selectt", 0);
  for (std::size_t i = 0; i < state::kRosterSize; ++i) {
    const int expected = i == chosen ? 1 : 0;
    EXPECT_EQ(stored(keys::selected()[i]), expected) << kCards[i];
    // The choice has to reach the shared array as well as the store, in the same call and without
    // a frame in between.
    EXPECT_EQ(karaketsecmekontrol::sec[i], expected) << kCards[i];
  }
}

// The range leaves out its end, giving indexes 0 to 10. The card names serve as test names, so
// they must stay unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Shop, Selection, ::testing::Range<std::size_t>(0, state::kRosterSize),
                         [](const auto& c) { return std::string(kCards[c.param]); });

TEST_F(ShopTest, BuyingDoesNotSelectAndSelectingMovesTheMark) {
  give(keys::para, 1e6f);
  open_shop();
  press("karakter2satınal");
  press("karakter2seç");
  // Bought while karakter2 is selected, to show that a purchase leaves the choice where it was.
  press("karakter3satınal");
  frames(1);
  EXPECT_EQ(stored(keys::selected()[2]), 1) << "the earlier choice stays";
  EXPECT_FALSE(shown("karakter2seç"));
  EXPECT_TRUE(shown("karakter2seçili"));
  EXPECT_TRUE(shown("karakter3seç"));
  press("karakter3seç");
  frames(1);
  EXPECT_EQ(stored(keys::selected()[2]), 0);
  EXPECT_EQ(stored(keys::selected()[3]), 1);
  EXPECT_TRUE(shown("karakter2seç"));
  EXPECT_FALSE(shown("karakter3seç"));
  EXPECT_TRUE(kontrol::onay[2]);
  EXPECT_TRUE(kontrol::onay[3]) << "look flags accumulate";
}

TEST_F(ShopTest, CharacterFiveSaysSoWhenSelected) {
  open_shop();
  call("karakter5", "selectt", 1);
  // The comparison below covers the whole log, so this second selection shows that character six
  // adds no line.
  call("karakter6", "selectt", 1);
  EXPECT_EQ(texts(EventKind::Log), std::vector<std::string>{"YAAAAAAA"});
}

// ---- the selection registry, with the character panel closed

class RegistryTest : public ShopTest {
 protected:
  // Writes ownership straight to the store, as if bought in an earlier session, so the registry
  // can be tested without any shop item having run.
  void own(std::size_t i) { engine().store().set(keys::owned()[i], 1); }
  void choose(std::size_t i) { engine().store().set(keys::selected()[i], 1); }
  // The indexes of the raised look flags, in rising roster order whatever the order they were
  // raised in.
  std::vector<std::size_t> raised() {
    std::vector<std::size_t> flags;
    for (std::size_t i = 0; i < state::kRosterSize; ++i)
      if (kontrol::onay[i]) flags.push_back(i);
    return flags;
  }
};

TEST_F(RegistryTest, ANewStoreOwnsTheFirstCharacterAndRaisesNoLook) {
  open_menu();
  EXPECT_EQ(stored(keys::owned()[0]), 1);
  EXPECT_TRUE(raised().empty());
  for (std::size_t i = 0; i < state::kRosterSize; ++i) EXPECT_EQ(karaketsecmekontrol::sec[i], 0);
  // The first character's item copies its unwritten flag back: owned stays owned.
  press("dükkantuşu");
  frames(2);
  // The item's in-memory flag is 0 while the stored ownership is 1, so copying the flag over the
  // store as it stands would take the free character away.
  EXPECT_EQ(shared::shop::secildi[0], 0);
  EXPECT_EQ(stored(keys::owned()[0]), 1);
  press("karakterilkseç");
  frames(1);
  EXPECT_EQ(raised(), std::vector<std::size_t>{0});
}

TEST_F(RegistryTest, TheFirstOwnedSelectionInRosterOrderWins) {
  own(2);
  own(5);
  // Two owned characters are marked at once, which the shop's own selection does not leave behind.
  // Index 2 comes first and wins; 5 loses its mark in memory only.
  choose(2);
  choose(5);
  open_menu();
  frames(2);
  EXPECT_EQ(karaketsecmekontrol::sec[2], 1);
  EXPECT_EQ(karaketsecmekontrol::sec[5], 0) << "cleared in memory";
  EXPECT_EQ(stored(keys::selected()[5]), 1) << "but not in the store";
  EXPECT_EQ(raised(), std::vector<std::size_t>{2});
}

// The menu's mascot is the character the next run flies: the scene's own picture until a bought
// one is selected, then that one, at once, also when it is selected in the shop.
TEST_F(RegistryTest, TheMascotIsTheCharacterTheNextRunFlies) {
  const auto mascot = [this] { return object("maskot").find<eng::Image>()->sprite.name; };
  choose(6);  // not owned: ignored
  open_menu();
  frames(2);
  EXPECT_EQ(mascot(), "karakterilk");
  // Character 6 is still marked in the store and comes earlier in roster order, yet 8 is shown:
  // ownership is checked before order decides.
  own(8);
  choose(8);
  frames(2);
  EXPECT_EQ(mascot(), "karakterepc1");
  give(keys::para, 1e6f);
  open_shop();
  press("karakter2satınal");
  press("karakter2seç");
  frames(2);
  EXPECT_EQ(mascot(), "karakter2");
}

TEST_F(RegistryTest, ASelectionOfACharacterNotOwnedIsIgnored) {
  choose(6);
  open_menu();
  EXPECT_TRUE(raised().empty());
  // The mark stays raised in memory even though no look is raised, so sec alone does not tell
  // which character flies.
  EXPECT_EQ(karaketsecmekontrol::sec[6], 1);
}

TEST_F(RegistryTest, LookFlagsAccumulateWhileOnlyTheLatestChoiceStaysSelected) {
  own(3);
  own(7);
  choose(3);
  open_menu();
  // Lowers the old mark by hand, as a selection in the shop would. Without this, 3 would win over
  // 7 by roster order.
  engine().store().set(keys::selected()[3], 0);
  choose(7);
  frames(1);
  EXPECT_EQ(raised(), (std::vector<std::size_t>{3, 7}));
  EXPECT_EQ(karaketsecmekontrol::sec[3], 0);
  EXPECT_EQ(karaketsecmekontrol::sec[7], 1);
}

TEST_F(RegistryTest, APurchaseIsOwnedAtTheNextFrameWithoutTheItemRunning) {
  open_menu();
  // Ownership passes from this shared flag to the store through the registry, which runs with the
  // character panel closed.
  shared::shop::secildi[5] = 1;  // what buying character 5 sets; its item is not running
  frames(1);
  EXPECT_EQ(stored(keys::owned()[5]), 1);
}

// ---- what lasts

TEST_F(ShopTest, ARestartKeepsEveryPurchaseAndTheChoice) {
  give(keys::para, 1e6f);
  give(keys::elmaslarımız, 1e6f);
  open_shop();
  for (const char* buy : {"karakter4satınal", "karakterepc2satınal", "silahsatınal"}) press(buy);
  press("karakterepc2seç");
  // The restart resets shared state but keeps the store, so whatever the shop shows afterwards was
  // read back from there.
  engine().restart(false);
  EXPECT_FALSE(kontrol::onay[9]) << "look flags start lowered";
  open_shop();
  frames(1);
  for (const std::string card : {"karakter4", "karakterepc2", kWeapon}) {
    SCOPED_TRACE(card);
    EXPECT_TRUE(shown(card + "resmi"));
    EXPECT_TRUE(shown(card + "oyna"));
    EXPECT_FALSE(shown(card + "satınal"));
    EXPECT_TRUE(price_label_gone(card));
  }
  EXPECT_TRUE(shown("karakter4seç"));
  EXPECT_FALSE(shown("karakterepc2seç"));
  // Index 9 is karakterepc2. The flag was lowered by the restart and is raised again from the
  // stored ownership and choice.
  EXPECT_TRUE(kontrol::onay[9]);
  EXPECT_EQ(stored(keys::owned()[4]), 1);
  EXPECT_EQ(stored(keys::owned()[9]), 1);
}

// ---- a purchase that cannot finish takes nothing

struct Broken {
  // An object whose shop item lacks one reference, the one named in the next field.
  const char* object;
  const char* field;
  keys::FloatKey balance;
  keys::IntKey bought;
};
void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.object;
}

// Runs on a small fixture scene with deliberately incomplete items, not on the game's menu, and so
// does without ShopTest's helpers.
class BrokenPurchase : public test::EngineTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenPurchase, TakesNoMoneyAndBuysNothing) {
  const Broken& b = GetParam();
  boot(test::fixtures("shop"));
  engine().store().set(b.balance, 100.0f);
  engine().load_now("anamenü");
  frames(1);
  eng::Component* buyer = nullptr;
  // Keeps the last component on the object, so in the fixture the shop item must come last.
  for (const auto& c : object(b.object).components()) buyer = c.get();
  // Drops the errors raised while the scene loaded, so that the single error expected below is the
  // purchase's own.
  events(EventKind::Error);
  // The guard turns the failed call into an error event, as for a call made by the engine. The
  // balance of 100 must then be whole, meaning the purchase touches its references before it takes
  // payment or writes the bought key.
  eng::guarded(*buyer, [&] { test::call(*buyer, "satınal", 3); });
  EXPECT_EQ(engine().store().get(b.balance), 100.0f);
  EXPECT_FALSE(engine().store().find(b.bought.name).has_value());
  const auto errors = texts(EventKind::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The message has to name the unset field, so that the log leads to the reference to fill in.
  EXPECT_NE(errors[0].find(b.field), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Shop, BrokenPurchase,
    ::testing::Values(
        Broken{"karakter2eksikefekt", "efekt", keys::para, keys::bought()[2]},
        Broken{"karakter3eksikresim", "resim", keys::para, keys::bought()[3]},
        Broken{"karakterepic1eksikefekt", "efekt", keys::elmaslarımız, keys::bought()[8]},
        Broken{"karakterepic2eksikresim", "resim", keys::elmaslarımız, keys::bought()[9]},
        Broken{"silah1eksikefekt", "efekt", keys::para, keys::silahalındı1}));

// ---- the whole way, on the real binary: buy, select, play in the chosen looks, back

using test::fields_of;
using test::Json;

TEST(ShopDriver, TheChosenCharacterFliesAndTheBalancesFollowTheRun) {
  // Buys one character with each currency, so both balances must fall, then selects the epic one
  // and plays. The first dump is taken on the play field, the second back on the menu.
  const auto r = test::run_suzul(
      "store para 5000\nstore elmaslarımız 5000\nload anamenü\nframe\npress dükkantuşu\nframe 3\n"
      "press karakter2satınal\nframe 3\npress karakterepc1satınal\nframe 3\n"
      "press karakterepc1seç\nframe 3\npress karakterepc1oyna\nframe 3\ndump\n"
      "load anamenü\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  const Json& field = d[0];
  EXPECT_EQ(field["scene"], "oyun");
  const Json look = fields_of(field, "karakter", "sprite_renderer");
  ASSERT_FALSE(look.is_null());
  EXPECT_EQ(look["sprite"], "karakterepc1");
  const Json& menu = d[1];
  const double money = menu["store"]["para"];
  const double diamonds = menu["store"]["elmaslarımız"];
  EXPECT_LT(money, 5000.0);
  EXPECT_LT(diamonds, 5000.0);
  const Json money_label = fields_of(menu, "paramiktarı", "text");
  ASSERT_FALSE(money_label.is_null());
  // The expected text is made from the dumped balance itself, so the test holds whatever the
  // character costs; the menu's label cuts the fraction where the shop's prices keep it.
  EXPECT_EQ(money_label["text"].get<std::string>(),
            numtext::whole_text(static_cast<float>(money)).view());
}

}  // namespace
