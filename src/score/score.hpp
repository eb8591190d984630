#pragma once
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"
#include "state/shared.hpp"

// The running score: grows with live play time, is saved for a continue, and gives the run's
// money once the run is over.
class score : public eng::Behaviour<score>, public shared::score {
 public:
  eng::Ref<eng::Text> scoretext;
  float secondsscore = 0.0f;  // score per second of scaled play time

  static void describe(eng::Fields<score>& f) {
    f("scoretext", &score::scoretext)("secondsscore", &score::secondsscore);
  }
  void start() override;
  void update() override;
  // Half the score's whole part: the run's money.
  static float run_money(float run_score);
};

// The run's final score as a whole number, published for the high score.
class gelenscore : public eng::Behaviour<gelenscore>, public shared::gelenscore {
 public:
  eng::Ref<eng::Text> gelenscoree;

  static void describe(eng::Fields<gelenscore>& f) { f("gelenscoree", &gelenscore::gelenscoree); }
  void update() override;
};

// The best final score ever reached; it only rises, and lives in the store.
class hıghscore : public eng::Behaviour<hıghscore> {
 public:
  eng::Ref<eng::Text> hıhgscoreee;  // the label on this object, taken at start

  static void describe(eng::Fields<hıghscore>& f) {
    f("hıhgscoreee", &hıghscore::hıhgscoreee)("hıghscr", &hıghscore::hıghscr);
  }
  void start() override;
  void update() override;

 private:
  float hıghscr = 0.0f;
};
