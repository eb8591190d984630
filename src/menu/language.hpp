#pragma once
// The settings panel's language switch: "Türkçe" and "English", the shown one marked. A choice
// is kept under the store key "dil" and changes every text on screen at once.
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

class dilanahtarı : public eng::Behaviour<dilanahtarı> {
 public:
  eng::Ref<eng::Button> türkçetuşu;
  eng::Ref<eng::Button> englishtuşu;
  eng::Sprite seçili;      // the button of the language shown
  eng::Sprite seçilmemiş;  // the other one

  static void describe(eng::Fields<dilanahtarı>& f) {
    f("türkçetuşu", &dilanahtarı::türkçetuşu)("englishtuşu", &dilanahtarı::englishtuşu)(
        "seçili", &dilanahtarı::seçili)("seçilmemiş", &dilanahtarı::seçilmemiş);
    f.operation("dilsec", &dilanahtarı::dilsec);
  }
  void start() override { update(); }
  void update() override;
  void dilsec(int button);  // 1: Türkçe, 2: English
};
