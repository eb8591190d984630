/*
 * Turns the counts in the store into medals. stored_record gathers the counts, a caller may add
 * what only the moment knows, and award writes a 1 under the key of each medal newly earned. A
 * global's initialiser enters the progress and medal keys in the key catalogue.
 */
#include "progress/medals.hpp"

#include <string>

#include "platform/api.hpp"
#include "platform/store/catalog.hpp"
#include "progress/keys.hpp"
#include "state/keys.hpp"

namespace progress {

namespace {

// Built once in place: the keys view the names it holds.
struct MedalKeys {
  MedalKeys() {
    for (std::size_t i = 0; i < kMedals.size(); ++i) {
      names[i] = std::string("rozet.").append(kMedals[i].name);
      keys[i] = eng::Key<std::int32_t>{names[i]};
    }
  }
  // A copy's keys would still view the names of the object it came from.
  MedalKeys(const MedalKeys&) = delete;
  std::array<std::string, kMedals.size()> names;
  std::array<eng::Key<std::int32_t>, kMedals.size()> keys;
};

const MedalKeys& medal_keys() {
  // Built on the first call, so the global below can use it in its own initialiser.
  static const MedalKeys k;
  return k;
}

const bool catalogued = [] {
  auto& catalog = eng::KeyCatalog::get();
  for (FloatKey k : {enhızlızafer, tursüresi}) catalog.add({std::string(k.name), false});
  for (IntKey k : {eniyiyıldız, zafersayısı, oyunsayısı, yokedilensilah, zaferserisi,
                   görülenarkaplan, turdevam, turkazanıldı})
    catalog.add({std::string(k.name), true});
  for (const auto& k : medal_keys().keys) catalog.add({std::string(k.name), true});
  return true;
}();

bool all_owned() {
  for (keys::IntKey k : keys::owned())
    if (eng::store().get(k) != 1) return false;
  return true;
}

}  // namespace

const eng::Key<std::int32_t>& medal_key(std::size_t medal) {
  // at throws for an index past the last medal, such as the size medal_index returns for an
  // unknown name.
  return medal_keys().keys.at(medal);
}

bool has_medal(std::size_t medal) {
  return eng::store().get(medal_key(medal)) == 1;
}

Record stored_record() {
  eng::Store& store = eng::store();
  Record r;
  r.guns = store.get(yokedilensilah);
  r.wins = store.get(zafersayısı);
  r.best_stars = store.get(eniyiyıldız);
  r.streak = store.get(zaferserisi);
  r.backgrounds = store.get(görülenarkaplan);
  r.best_score = store.get(keys::hıghscore);
  r.run_seconds = store.get(tursüresi);
  r.character_bought = store.get(keys::karakteracdı) == 1;
  r.every_character = all_owned();
  return r;
}

std::uint32_t award(const Record& record) {
  std::uint32_t earned = 0;
  for (std::size_t i = 0; i < kMedals.size(); ++i) {
    // A medal already held is skipped first, so it is reported once and stays when its count
    // falls, as a streak does.
    if (has_medal(i) || !kMedals[i].earned(record)) continue;
    eng::store().set(medal_key(i), 1);
    earned |= 1u << i;
  }
  return earned;
}

}  // namespace progress
