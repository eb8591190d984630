#pragma once
// The settings panel: hides itself when the menu opens, and opens the maker's two pages.
#include <string>

#include "platform/core/object.hpp"

class setingspanel : public eng::Behaviour<setingspanel> {
 public:
  std::string instagramadres;  // https only; opened without a shell
  std::string facebookadres;

  static void describe(eng::Fields<setingspanel>& f) {
    f("instagramadres", &setingspanel::instagramadres)("facebookadres",
                                                       &setingspanel::facebookadres);
    f.operation("settingsac", &setingspanel::settingsac)
        .operation("settingskapa", &setingspanel::settingskapa)
        .operation("instagram", &setingspanel::instagram)
        .operation("facebook", &setingspanel::facebook);
  }
  void start() override;
  void settingsac(int button);    // acts on 1
  void settingskapa(int button);  // acts on 0
  void instagram();
  void facebook();
};
