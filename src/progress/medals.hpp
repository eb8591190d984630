#pragma once
// The medals: what earns each, its picture and its words. A medal once earned is kept under its
// own key for good.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/statics.hpp"
#include "platform/store/store.hpp"

namespace progress {

// What the medals are judged on: the stored counts, and what the moment adds to them.
struct Record {
  int guns = 0;  // destroyed in every run
  int wins = 0;
  int best_stars = 0;
  int streak = 0;       // wins in a row
  int backgrounds = 0;  // one bit per background seen
  float best_score = 0;
  float run_seconds = 0;
  bool flawless_win = false;  // a level won just now without a hit or a continue
  bool character_bought = false;
  bool every_character = false;
};

struct Medal {
  std::string_view name;  // the key and the name's text "rozet.<name>", the picture "rozet_<name>"
  bool (*earned)(const Record&);
};

inline constexpr int kBackgrounds = 5;

inline constexpr std::array<Medal, 12> kMedals{{
    {"ilksilah", [](const Record& r) { return r.guns >= 1; }},
    {"ilkzafer", [](const Record& r) { return r.wins >= 1; }},
    {"devamsiz", [](const Record& r) { return r.best_stars >= 3; }},
    {"kusursuz", [](const Record& r) { return r.flawless_win; }},
    {"ucseri", [](const Record& r) { return r.streak >= 3; }},
    {"onzafer", [](const Record& r) { return r.wins >= 10; }},
    {"yuzsilah", [](const Record& r) { return r.guns >= 100; }},
    {"arkaplanlar",
     [](const Record& r) {
       constexpr int kEvery = (1 << kBackgrounds) - 1;  // a stray higher bit takes nothing away
       return (r.backgrounds & kEvery) == kEvery;
     }},
    {"skor3000", [](const Record& r) { return r.best_score >= 3000; }},
    {"ondakika", [](const Record& r) { return r.run_seconds >= 600; }},
    {"ilkkarakter", [](const Record& r) { return r.character_bought; }},
    {"koleksiyon", [](const Record& r) { return r.every_character; }},
}};

const eng::Key<std::int32_t>& medal_key(std::size_t medal);  // "rozet.<name>", 1 once earned
bool has_medal(std::size_t medal);

// The stored counts, with the best score and the shop's state as the store holds them now.
Record stored_record();
// Stores every medal the record earns that was not held yet; returns them as one bit each.
std::uint32_t award(const Record& record);

// Medals earned during a run and not yet announced, one bit each; they wait across scene loads.
struct rozetduyurusu {
  static inline eng::Static<int> bekleyen{"rozetduyurusu.bekleyen", 0};
};

}  // namespace progress
