/*
 * Builds the per-character key names from the roster and enters the persistent keys in the
 * catalog, with false for a float key and true for an int key. Each group of names is built on
 * first use and lives until the program exits, so the keys that view the names stay valid.
 */
#include "state/keys.hpp"

#include <string>

#include "platform/store/catalog.hpp"

namespace keys {

namespace {

// Built in place and never moved: the keys view the names it holds.
struct RosterGroup {
  template <class Name>
  explicit RosterGroup(Name name_of) {
    for (std::size_t i = 0; i < state::kRosterSize; ++i) {
      names[i] = name_of(state::kRoster[i]);
      keys[i] = IntKey{names[i]};
    }
  }
  // Deleting the copy leaves no implicit move either. A short string can hold its characters
  // inside itself, so a key would dangle if its name moved.
  RosterGroup(const RosterGroup&) = delete;
  std::array<std::string, state::kRosterSize> names;
  RosterKeys keys;
};

std::string join(std::string_view a, std::string_view b, std::string_view c = {}) {
  return std::string(a).append(b).append(c);
}

const RosterGroup& bought_group() {
  static const RosterGroup g([](const auto& r) { return join("alındı", r.key_suffix); });
  return g;
}
const RosterGroup& purchased_group() {
  static const RosterGroup g([](const auto& r) { return join("secdik", r.key_suffix); });
  return g;
}
// Owned and selected keys use the name, bought and purchased ones the key suffix, and these can
// differ: index 1 gives "karakter1" here but "alındı" there.
const RosterGroup& owned_group() {
  static const RosterGroup g([](const auto& r) { return join("karakter", r.name); });
  return g;
}
const RosterGroup& selected_group() {
  static const RosterGroup g([](const auto& r) { return join("krktr", r.name, "sec"); });
  return g;
}

// Runs during static initialisation; asking for the four groups here also builds them.
const bool catalogued = [] {
  auto& catalog = eng::KeyCatalog::get();
  for (FloatKey k : {para, elmaslarımız, score, hıghscore, can1})
    catalog.add({std::string(k.name), false});
  for (IntKey k :
       {kaldığısilah, devam, karakteracdı, silahalındı1, silahsecdik1, muted, dil, titreşimkapalı})
    catalog.add({std::string(k.name), true});
  for (IntKey k : {hediyetarihi, hediyeserisi}) catalog.add({std::string(k.name), true});
  for (const RosterKeys* group : {&bought(), &purchased(), &owned(), &selected()})
    for (IntKey k : *group) catalog.add({std::string(k.name), true});
  return true;
}();

}  // namespace

const RosterKeys& bought() {
  return bought_group().keys;
}
const RosterKeys& purchased() {
  return purchased_group().keys;
}
const RosterKeys& owned() {
  return owned_group().keys;
}
const RosterKeys& selected() {
  return selected_group().keys;
}

}  // namespace keys
