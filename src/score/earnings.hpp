#pragma once
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/widgets.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

// The run's diamond counter: zeroed at every load of the play field, raised by destroyed guns.
class gelenelmas : public eng::Behaviour<gelenelmas>, public shared::gelenelmas {
 public:
  eng::Ref<eng::Text> elmass;

  static void describe(eng::Fields<gelenelmas>& f) { f("elmass", &gelenelmas::elmass); }
  void start() override;
  void update() override;
};

// The run's money, as "+" and the amount.
class gelenpara : public eng::Behaviour<gelenpara> {
 public:
  eng::Ref<eng::Text> gelenparatext;

  static void describe(eng::Fields<gelenpara>& f) { f("gelenparatext", &gelenpara::gelenparatext); }
  void update() override;
};

// What sets one balance apart from the other.
struct WalletTable {
  const char* label_field;    // the balance label, taken from the component's own object
  const char* pending_field;  // true from the start hook until the run's earnings are credited
  keys::FloatKey key;
  eng::Static<float>* balance;
  const eng::Static<float>* earned;  // the run's earnings
  bool doubled_later;  // the money: a doubling waits for its credit (moneyy.kazançbekliyor)
};

inline constexpr WalletTable kMoneyy{
    "money", "kontroll", keys::para, &shared::moneyy::coins, &shared::score::gelenpara, true};
inline constexpr WalletTable kElmaslar{"elmas",
                                       "kontrol",
                                       keys::elmaslarımız,
                                       &shared::elmaslar::gems,
                                       &shared::gelenelmas::gelenelmasss,
                                       false};

// A stored balance shown on the result panel: the run's earnings are credited once, at the
// first frame, and the balance is stored every frame.
template <const WalletTable& kTable, class Statics>
class wallet : public eng::Behaviour<wallet<kTable, Statics>>, public Statics {
 public:
  static void describe(eng::Fields<wallet>& f) {
    f(kTable.label_field, &wallet::label_)(kTable.pending_field, &wallet::pending_);
  }
  void start() override;
  void update() override;
  // Whether a result panel in `world` has credited the run.
  static bool credited_in(const eng::World& world);

 private:
  void set_pending(bool pending);
  eng::Ref<eng::Text> label_;
  bool pending_ = false;
  numtext::GeneralText balance_text_;
};

// The money, then the diamonds.
#define WALLET_FAMILY(X)                     \
  X(moneyy, wallet<kMoneyy, shared::moneyy>) \
  X(elmaslar, wallet<kElmaslar, shared::elmaslar>)

WALLET_FAMILY(SUZUL_DECLARE_MEMBER)

// A run left before its result was credited (the page taken over by another tab) is paid as the
// continue offer's time-out would have it paid: its money and diamonds, and its score towards
// the high score.
void credit_unshown_result(const eng::World& world);
