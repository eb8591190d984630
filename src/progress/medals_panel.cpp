/*
 * Runs the menu's medals panel: its opening and closing, the awarding, the picture on each card
 * and the numbers of the record. These components do not call one another but meet in the store.
 * There rozetdenetimi writes the medals it finds earned, each rozetkartı reads its own in its
 * updates, and istatistik reads its number once at start.
 */
#include "progress/medals_panel.hpp"

#include <cmath>
#include <cstdio>

#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "progress/keys.hpp"
#include "progress/medals.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(rozetpaneli);
SUZUL_COMPONENT(rozetdenetimi);
SUZUL_COMPONENT(rozetkartı);
SUZUL_COMPONENT(istatistik);

namespace {

constexpr float kAwardInterval = 0.5f;  // seconds

std::size_t medal_index(std::string_view name) {
  for (std::size_t i = 0; i < progress::kMedals.size(); ++i)
    if (progress::kMedals[i].name == name) return i;
  return progress::kMedals.size();
}

// Minutes and seconds, "2:05"; "-" before the first win.
void show_duration(eng::Text& label, float seconds) {
  if (seconds <= 0) return numtext::show(label, "-");
  // Rounded down: 125.9 becomes 125 and shows as "2:05".
  const long whole = std::lround(std::floor(seconds));
  char text[24];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  numtext::show(label, text);
}

}  // namespace

void rozetpaneli::start() {
  object().set_active(false);
}

void rozetpaneli::rozetlerac(int button) {
  if (button == 1) object().set_active(true);
}

void rozetpaneli::rozetlerkapa(int button) {
  if (button == 1) object().set_active(false);
}

void rozetdenetimi::update() {
  const auto now = static_cast<float>(eng::clock().unscaled_time);
  if (now < sonraki) return;
  // The next award counts from this one, so a late update is not made up for: awarded at 3.7, it
  // waits until 4.2.
  sonraki = now + kAwardInterval;
  // The returned bits are dropped, so a medal earned here does not enter bekleyen and the banner
  // does not announce it.
  progress::award(progress::stored_record());
}

std::string rozetkartı::rozet_error(std::string_view name) {
  if (medal_index(name) < progress::kMedals.size()) return {};
  std::string known;
  for (const progress::Medal& m : progress::kMedals)
    known.append(known.empty() ? "" : ", ").append(m.name);
  return "no medal \"" + std::string(name) + "\" (the medals: " + known + ")";
}

void rozetkartı::update() {
  eng::Image* picture = object().find<eng::Image>();
  if (!picture) return;
  const bool earned = progress::has_medal(medal_index(rozet));
  // Nothing to do when the medal is earned and the picture is not the locked one, or when it is
  // unearned and the picture is.
  if (earned != (picture->sprite == kilitli)) return;  // already right
  picture->sprite = earned ? eng::Sprite{"rozet_" + rozet} : kilitli;
}

namespace {

float tally(Tally which) {
  const eng::Store& store = eng::store();
  switch (which) {
    case Tally::oyun:
      return static_cast<float>(store.get(progress::oyunsayısı));
    case Tally::zafer:
      return static_cast<float>(store.get(progress::zafersayısı));
    case Tally::silah:
      return static_cast<float>(store.get(progress::yokedilensilah));
    case Tally::skor:
      return store.get(keys::hıghscore);
    case Tally::enhizli:
      return store.get(progress::enhızlızafer);
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return 0;
}

}  // namespace

void istatistik::start() {
  eng::Text* label = object().find<eng::Text>();
  if (!label) return;
  const float value = tally(sayı);
  if (sayı == Tally::enhizli) return show_duration(*label, value);
  numtext::show(*label, numtext::whole_text(value).view());
}
