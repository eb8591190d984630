#pragma once
// The medals panel from the main menu: every medal, earned or not yet, and the player's record.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

// The panel itself: hides when the menu opens, opened and closed by its buttons. While the menu
// shows it awards the medals the shop earns.
class rozetpaneli : public eng::Behaviour<rozetpaneli> {
 public:
  static void describe(eng::Fields<rozetpaneli>& f) {
    f.operation("rozetlerac", &rozetpaneli::rozetlerac)
        .operation("rozetlerkapa", &rozetpaneli::rozetlerkapa);
  }
  void start() override;
  void rozetlerac(int button);    // acts on 1
  void rozetlerkapa(int button);  // acts on 1
};

// Awards what the shop and the kept record earn: as the menu opens, then twice a second, which
// is soon enough for a purchase and spares the menu's frames.
class rozetdenetimi : public eng::Behaviour<rozetdenetimi> {
 public:
  static void describe(eng::Fields<rozetdenetimi>& f) { f("sonraki", &rozetdenetimi::sonraki); }
  void update() override;

 private:
  float sonraki = 0;  // unscaled seconds of the program at the next award
};

// One medal's picture on its card: its own once earned, the locked one before.
class rozetkartı : public eng::Behaviour<rozetkartı> {
 public:
  std::string rozet;    // the medal's name
  eng::Sprite kilitli;  // shown while not earned
  static void describe(eng::Fields<rozetkartı>& f) {
    f("rozet", &rozetkartı::rozet, &rozetkartı::rozet_error)("kilitli", &rozetkartı::kilitli);
  }
  static std::string rozet_error(std::string_view name);
  void update() override;
};

// One number of the player's record on its own label.
enum class Tally { oyun, zafer, silah, skor, enhizli };
constexpr std::array<std::string_view, 5> words_of(Tally) {
  return {"oyun", "zafer", "silah", "skor", "enhizli"};
}

class istatistik : public eng::Behaviour<istatistik> {
 public:
  Tally sayı = Tally::oyun;
  static void describe(eng::Fields<istatistik>& f) { f("sayı", &istatistik::sayı); }
  void start() override;  // the record cannot change while the menu shows it
};
