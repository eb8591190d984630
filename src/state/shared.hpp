#pragma once
// The statics that components share across scene loads, each under its "Class.field" name with
// its start value. A component class derives from its block here, so its own code names them
// plainly while every other component writes shared::kontrol::playerkont and the like.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/statics.hpp"
#include "state/roster.hpp"

namespace shared {

template <class T>
using Static = eng::Static<T>;
template <class T>
using RosterStatics = std::array<Static<T>, state::kRosterSize>;

// One static per roster character, named prefix + the character's name (or key suffix) + suffix.
template <class T, class Name>
RosterStatics<T> roster_statics(Name name_of, T start, T first_start) {
  return [&]<std::size_t... i>(std::index_sequence<i...>) {
    return RosterStatics<T>{Static<T>(name_of(state::kRoster[i]), i == 0 ? first_start : start)...};
  }
  (std::make_index_sequence<state::kRosterSize>());
}
template <class T, class Name>
RosterStatics<T> roster_statics(Name name_of, T start) {
  return roster_statics(name_of, start, start);
}

inline std::string named(std::string_view a, std::string_view b, std::string_view c = {}) {
  return std::string(a).append(b).append(c);
}

struct kontrol {
  static inline Static<bool> playerkont{"kontrol.playerkont", true};  // the run is live
  static inline Static<bool> oyunsonu{"kontrol.oyunsonu", false};     // gun 9 destroyed
  static inline Static<int> karakterinkaldığısilah{"kontrol.karakterinkaldığısilah", 0};
  static inline Static<bool> videopanelçıktı{"kontrol.videopanelçıktı", false};
  // Look flags: the registry has seen the character owned and selected.
  static inline RosterStatics<bool> onay = roster_statics(
      [](const state::RosterEntry& r) { return named("kontrol.karakter", r.name, "onay"); }, false);
};

struct devamet {
  static inline Static<int> devamedebilirsin{"devamet.devamedebilirsin", 0};  // continue pending
};

struct vdopanel {
  static inline Static<bool> panelaçıldı{"vdopanel.panelaçıldı", false};
};

struct backgroundcontrol {
  static inline Static<int> mapkontrol{"backgroundcontrol.mapkontrol", 0};
};

struct bannerreklam {
  static inline Static<int> karakterölüm{"bannerreklam.karakterölüm", 0};  // interstitial counter
};

struct score {
  static inline Static<float> scoree{"score.scoree", 0.0f};
  static inline Static<float> gelenpara{"score.gelenpara", 0.0f};  // the run's money
};

struct gelenscore {
  static inline Static<float> gelenscoreee{"gelenscore.gelenscoreee", 0.0f};
};

struct gelenelmas {
  static inline Static<float> gelenelmasss{"gelenelmas.gelenelmasss", 0.0f};
};

struct moneyy {
  static inline Static<float> coins{"moneyy.coins", 0.0f};
  // A result's balance has started and the run's money is not in it yet.
  static inline Static<bool> kazançbekliyor{"moneyy.kazançbekliyor", false};
};

struct elmaslar {
  static inline Static<float> gems{"elmaslar.gems", 0.0f};
};

// Gun health, one static per gun, declared on the gun's bar class.
struct canbarı {
  static inline Static<float> can{"canbarı.can", 0.0f};
};
struct canbar2 {
  static inline Static<float> can2{"canbar2.can2", 0.0f};
};
struct canbar3 {
  static inline Static<float> can3{"canbar3.can3", 0.0f};
};
struct canbar4 {
  static inline Static<float> can4{"canbar4.can4", 0.0f};
};
struct canbar5 {
  static inline Static<float> can5{"canbar5.can5", 0.0f};
};
struct canbarı6 {
  static inline Static<float> can6{"canbarı6.can6", 0.0f};
};
struct canabrı7 {
  static inline Static<float> can7{"canabrı7.can7", 0.0f};
};
struct canbarı8 {
  static inline Static<float> can8{"canbarı8.can8", 0.0f};
};
struct canabrı9 {
  static inline Static<float> can9{"canabrı9.can9", 0.0f};
};

struct can {
  static inline Static<bool> patlamaseskont{"can.patlamaseskont", false};  // lowered when it sounds
};

struct x2money {
  static inline Static<bool> x2para{"x2money.x2para", false};
};

struct ödüllüreklam {
  static inline Static<bool> ikikpara{"ödüllüreklam.ikikpara", false};
};

struct videoizle {
  static inline Static<bool> devaam{"videoizle.devaam", false};
};

// The shop items' purchase flags, copies of the stored "secdik…" keys; the first character's
// starts at 1, as it is owned from the first launch.
struct shop {
  static inline RosterStatics<int> secildi = roster_statics(
      [](const state::RosterEntry& r) { return named(r.shop_class, ".secildi", r.key_suffix); }, 0,
      1);
};

struct karakterilk {
  static inline Static<int> karakteracdı{"karakterilk.karakteracdı", 0};
};

struct karaketsecmekontrol {
  static inline RosterStatics<int> owned = roster_statics(
      [](const state::RosterEntry& r) { return named("karaketsecmekontrol.krktr", r.name); }, 0);
  static inline RosterStatics<int> sec = roster_statics(
      [](const state::RosterEntry& r) { return named("karaketsecmekontrol.krktr", r.name, "sec"); },
      0);
};

// The character a run flies: the last in roster order whose look flag is up and whose selection
// the registry kept; none leaves the scene's own picture.
inline std::optional<std::size_t> flown_character() {
  std::optional<std::size_t> flown;
  for (std::size_t i = 0; i < state::kRosterSize; ++i)
    if (kontrol::onay[i] && karaketsecmekontrol::sec[i] == 1) flown = i;
  return flown;
}

struct silah1 {
  static inline Static<int> secildis1{"silah1.secildis1", 0};
};

}  // namespace shared
