#include "score/score.hpp"

#include <cmath>

#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(score);
SUZUL_COMPONENT(gelenscore);
SUZUL_COMPONENT(hıghscore);

// The remainder dropped, as integer division would give it, but without an int's overflow.
float score::run_money(float run_score) {
  return std::trunc(numtext::whole_part(run_score) / 2.0f);
}

void score::start() {
  scoree = shared::devamet::devamedebilirsin == 1 ? eng::store().get(keys::score) : 0.0f;
}

void score::update() {
  if (shared::kontrol::playerkont) {
    numtext::show(*scoretext, numtext::whole_text(scoree));  // before this frame's growth
    scoree += secondsscore * eng::delta_time();
    eng::store().set(keys::score, scoree);
  }
  // A win leaves the run live, so the money is derived in the win's frames as well: the result
  // panel that opens four seconds later then credits this run's money, not an earlier run's.
  if (!shared::kontrol::playerkont || shared::kontrol::oyunsonu) gelenpara = run_money(scoree);
}

void gelenscore::update() {
  gelenscoreee = numtext::whole_part(shared::score::scoree);
  numtext::show(*gelenscoree, numtext::whole_text(gelenscoreee));
}

void hıghscore::start() {
  hıhgscoreee = object().find<eng::Text>();
  hıghscr = eng::store().get(keys::hıghscore);
  eng::store().set(keys::hıghscore, hıghscr);
}

void hıghscore::update() {
  if (shared::gelenscore::gelenscoreee > hıghscr) {
    hıghscr = shared::gelenscore::gelenscoreee;
    eng::store().set(keys::hıghscore, hıghscr);
  }
  numtext::show(*hıhgscoreee, numtext::whole_text(hıghscr));
}
