#pragma once
// Keeps the player's record on the play field: runs, continues, play time, guns destroyed, the
// backgrounds played on and the win with its stars; awards the medals the record earns and
// leaves those for the banner.
#include <array>

#include "flight/kontrol.hpp"
#include "platform/core/object.hpp"

class ilerleme : public eng::Behaviour<ilerleme> {
 public:
  eng::Ref<kontrol> karakter;   // its lives tell a win without a hit
  eng::Ref<eng::Object> sonuç;  // the result panel: the run is over while it shows

  static inline eng::Static<int> kazanılanyıldız{"ilerleme.kazanılanyıldız", 0};  // 0: not won

  static void describe(eng::Fields<ilerleme>& f) {
    f("karakter", &ilerleme::karakter)("sonuç", &ilerleme::sonuç)("zaferbitti",
                                                                  &ilerleme::zaferbitti);
  }
  void start() override;
  void update() override;

 private:
  void begin_run();
  bool count_play_time();  // true when a whole second has passed
  bool count_destroyed_guns();
  void record_win();
  void award(bool flawless);
  bool zaferbitti = false;  // this load's win is recorded
  float süre = 0;           // play seconds of the run, stored each whole second
  std::array<float, 9> last_health{};
};
