#pragma once
// The selection registry: turns the shop's purchases and the stored selection into owned
// characters and the look flag that tells the play field whom to draw. It lives outside the
// character panel and runs every frame of the menu.
#include "platform/core/object.hpp"
#include "state/shared.hpp"

class karaketsecmekontrol : public eng::Behaviour<karaketsecmekontrol>,
                            public shared::karaketsecmekontrol {
 public:
  static void describe(eng::Fields<karaketsecmekontrol>&) {}
  void update() override;

 private:
  static void reload();
  static void record(std::size_t character);
};
