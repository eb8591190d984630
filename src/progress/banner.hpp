#pragma once
// Announces a medal earned in a run: a small box at the top of the screen for a few seconds of
// play. It waits while a panel or an advertisement is up or a bullet flies under it, takes no
// press, and hides at once when one of them comes.
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"
#include "progress/medals.hpp"

class rozetduyurusu : public eng::Behaviour<rozetduyurusu>, public progress::rozetduyurusu {
 public:
  eng::Ref<eng::Object> kutu;  // the box, a child of the canvas anchored at the top
  eng::Ref<eng::Image> resim;  // the medal's picture
  eng::Ref<eng::Text> ad;      // the medal's name
  float süre = 3.0f;           // seconds of play it shows for

  static void describe(eng::Fields<rozetduyurusu>& f) {
    f("kutu", &rozetduyurusu::kutu)("resim", &rozetduyurusu::resim)("ad", &rozetduyurusu::ad)(
        "süre", &rozetduyurusu::süre, eng::NumberRange{0.0, 60.0})(
        "gösterilen", &rozetduyurusu::gösterilen)("kalan", &rozetduyurusu::kalan);
  }
  void start() override;
  void update() override;

 private:
  bool blocked();
  bool bullet_under_box();
  void begin(int medal);
  int gösterilen = -1;  // the medal on show, or -1
  float kalan = 0;      // its seconds left
};
