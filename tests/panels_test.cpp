// Presses on the game's own scenes as a phone 390 CSS px wide takes them: an open panel keeps
// every press for its own buttons, and every button shown is a target of at least 48×48 px.
#include <algorithm>
#include <functional>

#include "endrun/pause.hpp"
#include "platform/api.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "support.hpp"

namespace {

constexpr glm::vec2 kPhone{390.0f, 844.0f};  // CSS px
constexpr float kLeastTarget = 48.0f;

struct Screen {
  const char* name;
  const char* scene;
  const char* panel;      // shown over the rest; nullptr: none
  const char* opener;     // the button that opens it; nullptr: shown directly
  int frames = 120;       // after it opens: by default every opening animation has ended
  bool settling = false;  // so new on screen that its own buttons take nothing yet
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

// Climbs the parents starting with the object itself, so a panel counts as inside itself. The
// press test needs that, because a press beside the buttons may be taken by the panel's own
// object.
bool inside(const eng::Object& object, const eng::Object& ancestor) {
  for (const eng::Object* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

class Panels : public test::EngineTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    boot(test::game_scenes());
    engine().load_now(GetParam().scene);
    frames(2);  // self-hiding panels have hidden themselves
    // An opener is pressed through its own button, so the game's handler opens the panel. When a
    // screen names both, the opener wins and the panel is not activated directly.
    if (GetParam().opener)
      object(GetParam().opener).find<eng::Button>()->click();
    else if (GetParam().panel)
      object(GetParam().panel).set_active(true);
    frames(GetParam().frames);
    // Built once, after the last frame: both tests run no more frames, so the nodes and the world
    // they point into stay in step.
    layout_.build(engine().world(), kPhone);
  }
  std::string reached(glm::vec2 pixel) const {
    const eng::UiHit hit = layout_.hit(pixel);
    return hit.button ? hit.button->object().name() : "(nothing)";
  }
  eng::UiLayout layout_;
};

TEST_P(Panels, OnlyTheOpenPanelsButtonsAreReached) {
  const eng::Object* panel = GetParam().panel ? &object(GetParam().panel) : nullptr;
  int own = 0;
  for (const eng::UiNode& node : layout_.nodes()) {
    const eng::Button* button = node.object->find<eng::Button>();
    if (!button || !button->running()) continue;
    const std::string& name = node.object->name();
    if (!panel || inside(*node.object, *panel)) {
      // While the panel is settling its buttons are shown and running, but a press on the middle
      // of one must reach no button at all.
      EXPECT_EQ(reached(node.center), GetParam().settling ? "(nothing)" : name)
          << "a button of the open screen";
      ++own;
    } else {
      const eng::UiHit hit = layout_.hit(node.center);
      EXPECT_NE(hit.button, button) << name << " is reached under " << panel->name();
      // Not reaching the button is not enough: the press must be taken by something in the panel,
      // or it would fall through. The assertion also guards the dereference below.
      ASSERT_NE(hit.taker, nullptr) << name;
      EXPECT_TRUE(inside(*hit.taker, *panel))
          << name << " gives its press to " << hit.taker->name();
    }
  }
  ASSERT_TRUE(!panel || panel->active());
  // With no button of its own found, the loop would have checked nothing about the open screen and
  // still passed.
  EXPECT_GT(own, 0);
}

// Sizes count once a screen stands still.
class StillPanels : public Panels {};

TEST_P(StillPanels, EveryShownButtonIsAtLeast48PxEachWay) {
  const eng::Object* panel = GetParam().panel ? &object(GetParam().panel) : nullptr;
  const float h = kLeastTarget / 2.0f - 0.5f;
  for (const eng::UiNode& node : layout_.nodes()) {
    const eng::Button* button = node.object->find<eng::Button>();
    if (!button || !button->running() || (panel && !inside(*node.object, *panel))) continue;
    for (const glm::vec2 at : {glm::vec2(-h, -h), glm::vec2(h, -h), glm::vec2(-h, h),
                               glm::vec2(h, h), glm::vec2(0, -h), glm::vec2(0, h)})
      EXPECT_EQ(reached(node.center + at), node.object->name())
          << at.x << "," << at.y << " from the middle of a picture of " << node.size.x << "×"
          << node.size.y << " px";
  }
}

// A button on a panel's card stands on its face, clear of the side rims: in
// art/sprites/panel.svg (900 wide) the face starts 44 in from each side. Only a close button
// sits on a corner.
struct Span {
  float left, right;
};

Span face_of(const eng::UiNode& card) {
  const float rim = card.size.x * 44.0f / 900.0f;
  return {card.center.x - card.size.x / 2.0f + rim, card.center.x + card.size.x / 2.0f - rim};
}

const eng::UiNode* card_under(const eng::UiLayout& layout, std::size_t index) {
  const eng::UiNode* card = nullptr;
  for (std::size_t i = 0; i < index; ++i) {
    const eng::UiNode& n = layout.nodes()[i];
    const eng::Image* image = n.object->find<eng::Image>();
    if (n.subtree_end > index && image && image->sprite.name == "panel") card = &n;
  }
  return card;
}

TEST_P(StillPanels, EveryButtonOnACardStandsOnItsFace) {
  const auto& nodes = layout_.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const eng::Button* button = nodes[i].object->find<eng::Button>();
    const eng::UiNode* card = card_under(layout_, i);
    if (!button || !button->running() || !card || button->sprite.name == "kapat") continue;
    const Span face = face_of(*card);
    const Span drawn{nodes[i].center.x - nodes[i].size.x / 2.0f,
                     nodes[i].center.x + nodes[i].size.x / 2.0f};
    EXPECT_TRUE(drawn.left >= face.left - 0.01f && drawn.right <= face.right + 0.01f)
        << nodes[i].object->name() << " on " << card->object->name() << " spans x " << drawn.left
        << " to " << drawn.right << "; the face " << face.left << " to " << face.right;
  }
}

// An open panel is drawn over everything outside it: what comes after its pictures in the
// drawing order is its own.
TEST_P(StillPanels, NothingOutsideTheOpenPanelIsDrawnOverIt) {
  if (!GetParam().panel) return;
  const auto& nodes = layout_.nodes();
  const eng::Object& panel = object(GetParam().panel);
  // The balances and the bar's buttons stand over the shop and the medals, which open below it.
  const eng::Object* bar = exists("üstbar") ? &object("üstbar") : nullptr;
  const auto at = std::find_if(nodes.begin(), nodes.end(),
                               [&](const eng::UiNode& n) { return n.object == &panel; });
  ASSERT_NE(at, nodes.end());
  for (auto n = nodes.begin() + static_cast<std::ptrdiff_t>(at->subtree_end); n != nodes.end(); ++n)
    if (n->alpha > 0.0f && !(bar && inside(*n->object, *bar)))
      ADD_FAILURE() << n->object->name() << " is drawn over " << panel.name();
}

// Every picture the window draws shows a scene after its start: never one as its file lays it
// out, every self-hiding panel open, in the frame that loads it. On the way into a run, out of it
// through the pause menu, and into a new one from there.
class DrawnFrames : public test::GameMenu {
 protected:
  // Presses `button` and runs the frames until `scene` has started, checking each that is drawn.
  void go(const std::string& button, const std::string& scene) {
    SCOPED_TRACE(button);
    eng::input().press(*object(button).find<eng::Button>());
    for (int frame = 0; frame < 10; ++frame) {
      engine().frame(1.0 / 60.0);
      if (engine().ended_in_load()) continue;  // the window keeps the last picture
      for (const char* panel : {"ayarpaneli", "çıkışpaneli", "tekrarpaneli", "devampaneli"})
        EXPECT_FALSE(exists(panel) && shown(panel)) << panel << " in frame " << frame;
    }
    EXPECT_EQ(engine().scene(), scene);
  }
};

TEST_F(DrawnFrames, NeverShowASceneBeforeItStarts) {
  open_menu();
  frames(60);
  go("oynatuşu", "oyun");
  go("duraklat", "oyun");
  go("duraklatmaanamenütuşu", "anamenü");
}

const Screen kStill[] = {{"menu", "anamenü", nullptr, nullptr},
                         {"shop", "anamenü", "karakterpaneli", "dükkantuşu"},
                         {"settings", "anamenü", "ayarpaneli", "ayarlartuşu"},
                         {"exit", "anamenü", "çıkışpaneli", "çıkıştuşu"},
                         {"medals", "anamenü", "rozetpaneli", "rozetlertuşu"},
                         {"gift", "anamenü", "hediyepaneli", "hediyetuşu"},
                         {"play", "oyun", nullptr, nullptr},
                         {"pause", "oyun", "duraklatmamenüsü", "duraklat"},
                         {"offer", "oyun", "devampaneli", nullptr},
                         {"result", "oyun", "tekrarpaneli", nullptr}};
const Screen kOpening[] = {{"offeropening", "oyun", "devampaneli", nullptr, 2, true},
                           {"offersettled", "oyun", "devampaneli", nullptr, 40}};

const auto kName = [](const auto& p) { return std::string(p.param.name); };
INSTANTIATE_TEST_SUITE_P(Game, Panels, ::testing::ValuesIn(kStill), kName);
INSTANTIATE_TEST_SUITE_P(GameOpening, Panels, ::testing::ValuesIn(kOpening), kName);
INSTANTIATE_TEST_SUITE_P(Game, StillPanels, ::testing::ValuesIn(kStill), kName);

}  // namespace
