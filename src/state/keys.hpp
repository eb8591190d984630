#pragma once
// Every persistent key, each with its one type. Missing keys read 0.
#include <array>
#include <cstdint>

#include "platform/lang/texts.hpp"
#include "platform/store/store.hpp"
#include "state/roster.hpp"

namespace keys {

using IntKey = eng::Key<std::int32_t>;
using FloatKey = eng::Key<float>;

inline constexpr FloatKey para{"para"};                  // money balance
inline constexpr FloatKey elmaslarımız{"elmaslarımız"};  // diamond balance
inline constexpr FloatKey score{"score"};                // the live run's score, for a continue
inline constexpr FloatKey hıghscore{"hıghscore"};
inline constexpr FloatKey can1{"can1"};                // gun 1's health; nothing reads it
inline constexpr IntKey kaldığısilah{"kaldığısilah"};  // the continue point, gun 1 to 9
inline constexpr IntKey devam{"devam"};                // 1 while a continue waits for the reload
inline constexpr IntKey karakteracdı{"karakteracdı"};
inline constexpr IntKey silahalındı1{"silahalındı1"};
inline constexpr IntKey silahsecdik1{"silahsecdik1"};
inline constexpr IntKey muted{"muted"};
inline constexpr IntKey dil = eng::kLanguageKey;           // the player's language; 0: the system's
inline constexpr IntKey titreşimkapalı{"titreşimkapalı"};  // 1: the phone does not vibrate

// The daily gift: the local date of the last one taken (20270102) and its day of the streak, 1-7.
inline constexpr IntKey hediyetarihi{"hediyetarihi"};
inline constexpr IntKey hediyeserisi{"hediyeserisi"};

// One key per roster character, in roster order.
using RosterKeys = std::array<IntKey, state::kRosterSize>;
const RosterKeys& bought();     // "alındıilk", "alındı", "alındı2" …
const RosterKeys& purchased();  // "secdikilk", "secdik", "secdik2" …
const RosterKeys& owned();      // "karakterilk", "karakter1" …
const RosterKeys& selected();   // "krktrilksec", "krktr1sec" …

}  // namespace keys
