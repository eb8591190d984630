#pragma once
// What the player has done across every run: the stored counts, the run under way and the
// medals, each key with its one type. Missing keys read 0, which is "nothing yet" for each.
#include "platform/store/store.hpp"

namespace progress {

using IntKey = eng::Key<std::int32_t>;
using FloatKey = eng::Key<float>;

inline constexpr IntKey eniyiyıldız{"eniyiyıldız"};          // the best stars of a won level, 0–3
inline constexpr IntKey zafersayısı{"zafersayısı"};          // levels won
inline constexpr IntKey oyunsayısı{"oyunsayısı"};            // runs started (a continue goes on)
inline constexpr IntKey yokedilensilah{"yokedilensilah"};    // guns destroyed, every run
inline constexpr FloatKey enhızlızafer{"enhızlızafer"};      // play seconds of the fastest win
inline constexpr IntKey zaferserisi{"zaferserisi"};          // wins in a row, up to now
inline constexpr IntKey görülenarkaplan{"görülenarkaplan"};  // one bit per background played on
inline constexpr IntKey turdevam{"turdevam"};                // continues taken in the run
inline constexpr FloatKey tursüresi{"tursüresi"};            // play seconds of the run so far
inline constexpr IntKey turkazanıldı{"turkazanıldı"};        // 1 once the run has been won

}  // namespace progress
