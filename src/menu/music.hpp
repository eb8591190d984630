#pragma once
// Background music that plays on across scene loads, and the switch that mutes every sound of
// the game and remembers the choice.
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

// The music object: the first one survives every scene load, later copies remove themselves.
class müzik : public eng::Behaviour<müzik> {
 public:
  static eng::Static<eng::Ref<müzik>> müzikkontrol;  // the surviving instance
  eng::Ref<eng::AudioSource> mzk;                    // plays and loops as its scene sets it

  static void describe(eng::Fields<müzik>& f) { f("mzk", &müzik::mzk); }
  void start() override;
  void müzikkapa();  // flips the stored "muted"
};

class müzikbutton : public eng::Behaviour<müzikbutton> {
 public:
  eng::Ref<eng::Button> müziktoggle;
  eng::Sprite acık;    // while sound is on
  eng::Sprite kapalı;  // while sound is off

  static void describe(eng::Fields<müzikbutton>& f) {
    f("Müzik", &müzikbutton::Müzik)("müziktoggle", &müzikbutton::müziktoggle)(
        "acık", &müzikbutton::acık)("kapalı", &müzikbutton::kapalı);
    f.operation("pausemusic", &müzikbutton::pausemusic)
        .operation("updateıcon", &müzikbutton::updateıcon);
  }
  void start() override;
  void updateıcon();
  void pausemusic();

 private:
  eng::Ref<müzik> Müzik;  // found at start
};
