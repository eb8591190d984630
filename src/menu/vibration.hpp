#pragma once
// The settings' vibration switch: the phone vibrates on hits unless the player turns it off.
// Where it cannot vibrate its row is not shown.
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

class titreşimbutton : public eng::Behaviour<titreşimbutton> {
 public:
  eng::Ref<eng::Button> tuş;
  eng::Ref<eng::Object> satır;  // the switch and its words
  eng::Sprite acık;             // while the phone vibrates
  eng::Sprite kapalı;           // while it does not

  static void describe(eng::Fields<titreşimbutton>& f) {
    f("tuş", &titreşimbutton::tuş)("satır", &titreşimbutton::satır)("acık", &titreşimbutton::acık)(
        "kapalı", &titreşimbutton::kapalı);
    f.operation("değiştir", &titreşimbutton::değiştir);
  }
  void start() override;
  void değiştir();  // flips the stored switch

 private:
  void simge();  // the button shows the switch's state
};
