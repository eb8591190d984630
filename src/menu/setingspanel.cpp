#include "menu/setingspanel.hpp"

#include <string_view>

#include "platform/api.hpp"
#include "platform/engine.hpp"
#include "platform/lang/texts.hpp"

SUZUL_COMPONENT(setingspanel);

namespace {

// A page that names its language in the link ("?hl=tr") is asked for in the language shown.
std::string in_language_shown(std::string url) {
  for (const std::string_view query : {"?hl=", "&hl="}) {
    const std::size_t at = url.find(query);
    if (at == std::string::npos) continue;
    const std::size_t from = at + query.size();
    const std::size_t to = url.find_first_of("&#", from);  // npos: to the end
    return url.replace(from, to - from, eng::engine().texts().code(eng::shown_language()));
  }
  return url;
}

}  // namespace

void setingspanel::start() {
  object().set_active(false);
}

void setingspanel::settingsac(int button) {
  if (button == 1) object().set_active(true);
}

void setingspanel::settingskapa(int button) {
  if (button == 0) object().set_active(false);
}

void setingspanel::instagram() {
  eng::open_url(in_language_shown(instagramadres));
}

void setingspanel::facebook() {
  eng::open_url(in_language_shown(facebookadres));
}
