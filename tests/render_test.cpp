// Drawing: the interface's layout and hit testing, and frames drawn in software and read back.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/core/field_value.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/render/font.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprites.hpp"
#include "platform/render/tints.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "support.hpp"

namespace {

// What a world drawn with no engine reaches: a record nobody reads and a clock that stands still
// but where a test steps it.
eng::Events unread;
eng::Clock still;

std::unique_ptr<eng::World> load_fixture(const std::string& scene) {
  const auto file = test::fixtures("render") / (scene + ".toml");
  auto world = std::make_unique<eng::World>(unread, still);
  eng::build_scene(
      eng::parse_scene(test::read_file(file), file.string(), scene, &test::game_texts()), *world);
  eng::show_texts(*world, test::game_texts(), test::game_texts().reference());
  return world;
}

// Throws with the name instead of returning null, so an object renamed in a fixture fails the test
// with a clear message and not with a crash.
eng::Object& named(const eng::World& world, const std::string& name) {
  eng::Object* object = world.find(name, false);
  if (!object) throw std::runtime_error("no object \"" + name + "\" in the fixture");
  return *object;
}

// Advances an animator's clip by `seconds` as a frame would.
void play(eng::Object& object, const std::string& trigger, double seconds) {
  auto* animator = object.find<eng::Animator>();
  animator->set_trigger(trigger);
  const double saved = still.unscaled_delta;
  still.unscaled_delta = seconds;
  animator->update();
  still.unscaled_delta = saved;
}

// ---- layout

struct Placement {
  const char* anchor;
  glm::vec2 offset;
  glm::vec2 center;  // expected
  glm::vec2 size;
};

TEST(LayoutPlace, AnchorsNameAPointOfTheParent) {
  // With y up, this parent spans x from -100 to 300 and y from -50 to 150. An anchor picks a point
  // of it, the offset is added, and the box's centre lands there whatever its size: "top" with (0,
  // -30) gives (100, 150 - 30) = (100, 120).
  const eng::UiBox parent{{100.0f, 50.0f}, {400.0f, 200.0f}};
  const glm::vec2 size{40.0f, 20.0f};
  // "stretch" is the exception about size: it takes the parent's 400×200 instead of the size
  // passed in, while its offset still moves the centre.
  const Placement cases[] = {
      {"center", {0, 0}, {100, 50}, size},        {"top", {0, -30}, {100, 120}, size},
      {"bottom", {5, 10}, {105, -40}, size},      {"left", {20, 0}, {-80, 50}, size},
      {"right", {-20, 0}, {280, 50}, size},       {"top_left", {0, 0}, {-100, 150}, size},
      {"top_right", {-1, -2}, {299, 148}, size},  {"bottom_left", {3, 4}, {-97, -46}, size},
      {"bottom_right", {0, 0}, {300, -50}, size}, {"stretch", {0, 10}, {100, 60}, {400, 200}},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.anchor);
    const auto anchor = eng::choice<eng::Anchor>(c.anchor);
    ASSERT_TRUE(anchor.has_value());
    const eng::UiBox box = eng::place(parent, *anchor, c.offset, size);
    EXPECT_EQ(box.center, c.center);
    EXPECT_EQ(box.size, c.size);
  }
  // Names are matched exactly, including case; an unknown one gives an empty optional and no
  // default anchor.
  EXPECT_FALSE(eng::choice<eng::Anchor>("middle").has_value());
  EXPECT_FALSE(eng::choice<eng::Anchor>("Top").has_value());
}

TEST(LayoutCanvas, FitsTheReferenceAndSpansTheWholeOutput) {
  struct Case {
    glm::vec2 output;
    float scale;
    glm::vec2 size;
  };
  // The scale is the smaller of width / 1080 and height / 1920, and the canvas is the output
  // divided by it. For 720×1920 that is min(0.667, 1) = 0.667, so the canvas is 1080 wide and 1920
  // / 0.667 = 2880 high.
  const Case cases[] = {
      {{1080, 1920}, 1.0f, {1080, 1920}},
      {{540, 960}, 0.5f, {1080, 1920}},
      {{1080, 2400}, 1.0f, {1080, 2400}},  // taller: more room above and below
      {{2160, 1920}, 1.0f, {2160, 1920}},  // wider: more room at the sides
      {{720, 1920}, 720.0f / 1080.0f, {1080, 2880}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.x << "x" << c.output.y);
    EXPECT_FLOAT_EQ(eng::canvas_scale(c.output), c.scale);
    EXPECT_NEAR(eng::canvas_box(c.output).size.x, c.size.x, 1e-3);
    EXPECT_NEAR(eng::canvas_box(c.output).size.y, c.size.y, 1e-3);
  }
}

class LayoutScene : public testing::Test {
 protected:
  // Finds the first node of that name in the latest build, or null when the object was not laid
  // out. The pointer leads into the layout's own list, so look it up again after each build.
  const eng::UiNode* node(const std::string& name) const {
    for (const eng::UiNode& n : layout_.nodes())
      if (n.object->name() == name) return &n;
    return nullptr;
  }
  std::unique_ptr<eng::World> world_ = load_fixture("layout");
  eng::UiLayout layout_;
};

TEST_F(LayoutScene, PlacesNestedObjectsOnOutputsOfEveryShape) {
  struct Case {
    glm::vec2 output;
    const char* object;
    glm::vec2 center;  // output pixels, y down
    glm::vec2 size;
  };
  // Here y runs down from the output's top, unlike the boxes in the tests above. "alt" keeps 150
  // canvas units from the bottom: 1920 - 150 = 1770, 2400 - 150 = 2250, and at half scale 960 - 75
  // = 885.
  const Case cases[] = {
      {{1080, 1920}, "köşe", {1040, 60}, {200, 100}},
      {{1080, 1920}, "iç", {950, 90}, {50, 40}},
      {{1080, 1920}, "aynı", {1040, 60}, {200, 100}},
      {{1080, 1920}, "dolu", {540, 860}, {1080, 1920}},
      {{1080, 1920}, "alt", {540, 1770}, {300, 200}},
      // Taller: the corner keeps to the top edge, the bottom one to the bottom edge.
      {{1080, 2400}, "köşe", {1040, 60}, {200, 100}},
      {{1080, 2400}, "iç", {950, 90}, {50, 40}},
      {{1080, 2400}, "alt", {540, 2250}, {300, 200}},
      {{1080, 2400}, "dolu", {540, 1100}, {1080, 2400}},
      // Wider: the corner keeps to the right edge.
      {{2160, 1920}, "köşe", {2120, 60}, {200, 100}},
      {{2160, 1920}, "alt", {1080, 1770}, {300, 200}},
      // Half the size: everything at half the pixels.
      {{540, 960}, "köşe", {520, 30}, {100, 50}},
      {{540, 960}, "alt", {270, 885}, {150, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object << " on " << c.output.x << "x" << c.output.y);
    // The same layout object is rebuilt for each case, so this also checks that nothing of the
    // previous output's shape stays behind.
    layout_.build(*world_, c.output);
    const eng::UiNode* n = node(c.object);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->center.x, c.center.x, 1e-3);
    EXPECT_NEAR(n->center.y, c.center.y, 1e-3);
    EXPECT_NEAR(n->size.x, c.size.x, 1e-3);
    EXPECT_NEAR(n->size.y, c.size.y, 1e-3);
  }
}

// Over a world object on outputs of every shape: the world keeps its height on the output, the
// interface's reference pixels follow it.
TEST(WorldCanvas, LaysItsObjectsOutWhereTheCameraShowsItsPlace) {
  struct Case {
    glm::vec2 output;
    glm::vec2 center;  // output pixels, y down
  };
  const Case cases[] = {
      {{1080, 1920}, {924, 344}},
      {{2160, 1920}, {1464, 344}},
      {{1080, 2400}, {1020, 440}},
      {{540, 960}, {462, 172}},
  };
  const std::unique_ptr<eng::World> world = load_fixture("world_canvas");
  eng::UiLayout layout;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.x << "x" << c.output.y);
    layout.build(*world, c.output);
    const auto n =
        std::find_if(layout.nodes().begin(), layout.nodes().end(),
                     [](const eng::UiNode& node) { return node.object->name() == "sayı"; });
    ASSERT_NE(n, layout.nodes().end());
    EXPECT_NEAR(n->center.x, c.center.x, 1e-2);
    EXPECT_NEAR(n->center.y, c.center.y, 1e-2);
    EXPECT_NEAR(n->size.x, 100.0f * eng::canvas_scale(c.output), 1e-3);
  }
  named(*world, "kamera").set_active(false);
  layout.build(*world, {1080, 1920});
  EXPECT_TRUE(layout.nodes().empty()) << "without a camera it has no place";
}

TEST_F(LayoutScene, DrawsCanvasesByOrderParentsFirstAndSkipsInactiveObjects) {
  layout_.build(*world_, {1080, 1920});
  std::vector<std::string> names;
  for (const eng::UiNode& n : layout_.nodes()) names.push_back(n.object->name());
  // The order of the nodes is the drawing order, and hit testing lets what is drawn later win. A
  // changed order here therefore also changes which button takes a press.
  const std::vector<std::string> expected{"önce", "öncekiçocuk", "arayüz", "köşe",  "iç",
                                          "aynı", "dolu",        "alt",    "kayan", "kayançocuk"};
  EXPECT_EQ(names, expected);
}

TEST_F(LayoutScene, AnimatorScalesAboutTheCentreAndCarriesTheChildren) {
  eng::Object& sliding = named(*world_, "kayan");
  play(sliding, "git", 0.5);
  const float a = sliding.find<eng::Animator>()->scale();
  ASSERT_GT(std::abs(a - 1.0f), 0.05f);  // the clip is mid-way: the test means something
  layout_.build(*world_, {1080, 1920});
  const eng::UiNode* parent = node("kayan");
  const eng::UiNode* child = node("kayançocuk");
  // The picture's own centre must not move, while the child's distance of 50 shrinks or grows with
  // the scale. With a scale of 0.8 the child would be at 640 + 40 = 680 and 16 wide.
  EXPECT_NEAR(parent->center.x, 640.0f, 1e-3);
  EXPECT_NEAR(parent->size.x, 200.0f * a, 1e-3);
  EXPECT_FLOAT_EQ(parent->zoom, a);
  EXPECT_NEAR(child->center.x, 640.0f + 50.0f * a, 1e-3);
  EXPECT_NEAR(child->center.y, 960.0f, 1e-3);
  EXPECT_NEAR(child->size.x, 20.0f * a, 1e-3);
  // The child has the parent's scale in its zoom, so dividing by it gives back the unscaled width
  // of 20.
  EXPECT_NEAR(child->size.x / child->zoom, 20.0f, 1e-3);
}

TEST(LayoutHit, TheButtonDrawnLastUnderThePointWins) {
  const auto world = load_fixture("hit");
  struct Case {
    glm::vec2 output;
    glm::vec2 pixel;
    const char* expected;  // nullptr: no button
  };
  // The last two cases repeat the points (540, 960) and (700, 960) at half the output, so the same
  // buttons must be found at half the pixels.
  const Case cases[] = {
      {{1080, 1920}, {540, 960}, "üstteki"},  // its canvas is on top, though it comes first
      {{1080, 1920}, {700, 960}, "alttaki"}, {{1080, 1920}, {120, 960}, "ilk"},
      {{1080, 1920}, {160, 960}, "sonraki"},  // the later sibling
      {{1080, 1920}, {250, 960}, "çocuk"},    // a child over its parent
      {{1080, 1920}, {250, 880}, "sonraki"},  // an image over it is not a button
      {{1080, 1920}, {100, 100}, nullptr},    // an inactive button
      {{1080, 1920}, {1000, 100}, nullptr},  {{1080, 1920}, {-1, -1}, nullptr},
      {{540, 960}, {270, 480}, "üstteki"},   {{540, 960}, {350, 480}, "alttaki"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y << " on " << c.output.x);
    eng::Button* hit =
        eng::hit_test(*world, c.pixel, static_cast<int>(c.output.x), static_cast<int>(c.output.y));
    if (!c.expected) {
      EXPECT_EQ(hit, nullptr);
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->object().name(), c.expected);
    }
  }
}

// The button and the taker are kept apart because a press can be taken without reaching a button:
// a panel swallows it so that nothing behind it reacts.
struct PressCase {
  glm::vec2 pixel;
  const char* button;  // nullptr: none
  const char* taker;   // nullptr: nothing takes it
};

void expect_presses(const eng::World& world, std::initializer_list<PressCase> cases) {
  eng::UiLayout layout;
  // The layout is built at the reference size, where the scale is 1, so the pixels in the cases
  // are canvas units too, counted from the top left with y down.
  layout.build(world, eng::kReferenceCanvas);
  for (const PressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
    const eng::UiHit hit = layout.hit(c.pixel);
    // A missing button or taker becomes "(none)", so null can be compared like a name and a
    // failure prints what was hit instead of an address.
    EXPECT_EQ(hit.button ? hit.button->object().name() : "(none)", c.button ? c.button : "(none)");
    EXPECT_EQ(hit.taker ? hit.taker->name() : "(none)", c.taker ? c.taker : "(none)");
  }
}

TEST(LayoutHit, APanelTakesEveryPressInItsAreaForItsOwnButtons) {
  const auto world = load_fixture("panel");
  expect_presses(*world, {
                             {{540, 960}, "panotuşu", "panotuşu"},
                             {{690, 810}, nullptr, "pano"},         // drawn over it from elsewhere
                             {{720, 960}, nullptr, "pano"},         // beside its buttons
                             {{840, 960}, "arkadaki", "arkadaki"},  // outside its area
                         });
}

TEST(LayoutHit, APanelTakesItsWholeAreaWhileItOpens) {
  const auto world = load_fixture("panel");
  eng::Object& panel = named(*world, "pano");
  play(panel, "aç", 0.02);
  // Without this check a faster clip could make the panel nearly full size by now, and the presses
  // below would prove nothing.
  ASSERT_LT(panel.find<eng::Animator>()->scale(), 0.5f);  // drawn less than half its size yet
  // Both points lie in the open panel's area, as in the test above. The area that takes presses
  // must not shrink with the animated picture, or a press during the opening would reach what lies
  // behind.
  expect_presses(*world, {{{720, 960}, nullptr, "pano"}, {{690, 810}, nullptr, "pano"}});
}

TEST(LayoutHit, AFullScreenPanelTakesPressesEverywhere) {
  const auto world = load_fixture("panel");
  // Until it is activated the full-screen panel takes nothing: the same points reach "panotuşu",
  // "arkadaki" and "küçük" in the other tests on this fixture.
  named(*world, "tam").set_active(true);
  expect_presses(
      *world,
      {{{540, 960}, nullptr, "tam"}, {{840, 960}, nullptr, "tam"}, {{90, 160}, nullptr, "tam"}});
}

TEST(LayoutHit, ASmallButtonIsReachedAroundItsPictureButNotOverItsNeighbour) {
  const auto world = load_fixture("panel");
  // The button's middle is at (90, 160). A press 50 px to its left still counts, one 70 px away is
  // beyond the reach of 67 and hits nothing. At 35 px to its right the neighbour's picture begins
  // to matter and wins, although the point is within reach of both.
  expect_presses(*world, {
                             {{90, 160}, "küçük", "küçük"},
                             {{40, 160}, "küçük", "küçük"},  // 67 px each way from its middle
                             {{90, 210}, "küçük", "küçük"},
                             {{20, 160}, nullptr, nullptr},
                             {{125, 160}, "komşu", "komşu"},  // the neighbour's own picture
                         });
}

// ---- drawing

// A frame drawn in software, as screenshots are, on the fixture pictures.
class Picture {
 public:
  // The renderer draws into the surface's own memory, which is why a test can read the pixels
  // without a window or a copy.
  explicit Picture(int width = 1080, int height = 1920)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                 SDL_FreeSurface),
        target_(SDL_CreateSoftwareRenderer(surface_.get()), SDL_DestroyRenderer),
        renderer_(target_.get(), test::fixtures("render") / "sprites") {}

  void draw(const eng::World& world) {
    renderer_.draw(world, eng::ScreenFeel{});
    SDL_RenderPresent(target_.get());
  }
  SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  SDL_Renderer* target() const { return target_.get(); }
  eng::Renderer& renderer() { return renderer_; }
  std::vector<Uint8> pixels() const {
    const auto* bytes = static_cast<const Uint8*>(surface_->pixels);
    return {bytes, bytes + static_cast<std::ptrdiff_t>(surface_->pitch) * surface_->h};
  }

 private:
  // The order of these three members matters: each is built from the one before, and they are
  // destroyed in reverse, so the textures go before the SDL renderer and that before its surface.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_;
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target_;
  eng::Renderer renderer_;
};

// What an opaque picture hides is left undrawn, and what shows round its corners and through
// its window is cut out of the pictures under it: the frame stays the first one pixel for pixel,
// which was drawn before any picture was made and so with nothing known to be hidden.
TEST(Covered, DrawsTheFrameAsWhenNothingWasKnownToBeHidden) {
  const auto world = load_fixture("covered");
  Picture picture;
  picture.draw(*world);
  const std::vector<Uint8> first = picture.pixels();
  for (int frame = 2; frame <= 3; ++frame) {
    picture.draw(*world);
    const std::vector<Uint8> now = picture.pixels();
    const auto [was, is] = std::mismatch(first.begin(), first.end(), now.begin());
    const auto at = (was - first.begin()) / 4;
    EXPECT_TRUE(was == first.end())
        << "frame " << frame << " differs at pixel " << at % 1080 << ", " << at / 1080;
  }
}

struct ShapeCase {
  const char* what;
  std::vector<std::string> rows;  // '#' fully covered, '+' half, '.' clear
  bool opaque;
  SDL_Rect widest, tallest;
  SDL_Rect drawn;  // where any pixel is not clear
};

std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_of(
    const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const Uint8 alpha = c == '#' ? 255 : c == '+' ? 128 : 0;
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
      row[x] = SDL_MapRGBA(surface->format, 200, 100, 50, alpha);
    }
  return surface;
}

bool same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Only what is certainly hidden counts: a soft edge or a window in the middle hides nothing.
TEST(PictureShape, FindsTheWidestAndTallestCoveredRectanglesThroughTheMiddle) {
  const ShapeCase cases[] = {
      {"covered throughout", {"####", "####"}, true, {0, 0, 4, 2}, {0, 0, 4, 2}, {0, 0, 4, 2}},
      {"rounded corners",
       {".####.", "######", "######", ".####."},
       false,
       {0, 1, 6, 2},
       {1, 0, 4, 4},
       {0, 0, 6, 4}},
      {"a soft edge", {"+###", "+###", "+###"}, false, {1, 0, 3, 3}, {1, 0, 3, 3}, {0, 0, 4, 3}},
      {"a notch in the top edge",
       {"##..##", "######", "######", "######"},
       false,
       {0, 1, 6, 3},
       {0, 1, 6, 3},
       {0, 0, 6, 4}},
      {"a window in the middle",
       {"###", "#.#", "###"},
       false,
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 3, 3}},
      {"clear margins round a soft corner",
       {"......", ".+##..", ".###..", "......"},
       false,
       {1, 2, 3, 1},
       {2, 1, 2, 2},
       {1, 1, 3, 2}},
      {"clear throughout", {"...", "..."}, false, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const ShapeCase& c : cases) {
    const eng::Shape shape = eng::shape_of(*surface_of(c.rows));
    EXPECT_EQ(shape.opaque, c.opaque) << c.what;
    EXPECT_TRUE(same(shape.solid[0], c.widest)) << c.what;
    EXPECT_TRUE(same(shape.solid[1], c.tallest)) << c.what;
    EXPECT_TRUE(same(shape.drawn, c.drawn)) << c.what;
  }
}

std::string hex(SDL_Color c) {
  // Room for "#", six digits and the closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Compares by the channel that is furthest off and ignores alpha. The expected text must be a
// colour that parse_color accepts, because the result is dereferenced at once.
testing::AssertionResult near_color(SDL_Color actual, const std::string& expected, int tolerance) {
  const eng::Color want = *eng::parse_color(expected);
  const int worst = std::max(
      {std::abs(actual.r - want.r), std::abs(actual.g - want.g), std::abs(actual.b - want.b)});
  if (worst <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << hex(actual) << " instead of " << expected;
}

// A round figure is copied band by band: in every row of a band what lies beside its drawn
// columns is clear and its covered run is covered; a rounded panel is not worth the copies.
TEST(PictureShape, ARoundFigureIsCutIntoBandsThatHoldWhatItDraws) {
  struct Case {
    const char* sprite;
    int side;
    bool banded;
  };
  for (const Case& c : {Case{"round", 190, true}, Case{"notched", 300, false}}) {
    const auto file = test::fixtures("render") / "sprites" / (std::string(c.sprite) + ".svg");
    SDL_RWops* source = SDL_RWFromFile(file.string().c_str(), "rb");
    ASSERT_NE(source, nullptr) << file;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> drawn(
        IMG_LoadSizedSVG_RW(source, c.side, c.side), SDL_FreeSurface);
    SDL_RWclose(source);
    ASSERT_NE(drawn, nullptr) << file;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
        SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    const eng::Shape shape = eng::shape_of(*s);
    EXPECT_EQ(shape.bands != nullptr, c.banded) << c.sprite;
    if (!shape.bands) continue;
    const auto alpha = [&](int x, int y) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                             y * s->pitch)[x] >>
             24;
    };
    int wrong = 0, rows = 0;
    double solid = 0;
    for (const eng::Band& band : *shape.bands) {
      for (int y = band.top; y < band.top + band.rows; ++y)
        for (int x = 0; x < s->w; ++x) {
          const bool beside = x < band.drawn_x || x >= band.drawn_x + band.drawn_w;
          const bool covered = x >= band.solid_x && x < band.solid_x + band.solid_w;
          wrong += (beside && alpha(x, y) != 0) || (covered && alpha(x, y) != 255);
        }
      rows += band.rows;
      solid += static_cast<double>(band.rows) * band.solid_w;
    }
    EXPECT_EQ(wrong, 0) << c.sprite;
    EXPECT_EQ(shape.bands->front().top, shape.drawn.y) << c.sprite;
    EXPECT_EQ(rows, shape.drawn.h) << c.sprite;
    EXPECT_GT(solid, 0.25 * c.side * c.side) << c.sprite << ": most of the figure is covered";
  }
}

// A tint laid on once and copied as it is gives the pixels of the picture copied with the tint
// laid on as it is drawn, on either output the game draws on.
TEST(RenderTint, ACopyOfTheTintedPictureIsThePictureCopiedTinted) {
  struct Case {
    Uint32 output;
    SDL_Color tint;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, {0x2e, 0x22, 0x44, 255}},
      {SDL_PIXELFORMAT_ARGB8888, {0xff, 0xe7, 0xa0, 255}},
      {SDL_PIXELFORMAT_RGBA32, {0xc0, 0xd0, 0xff, 255}},
      {SDL_PIXELFORMAT_RGBA32, {1, 254, 128, 255}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(SDL_GetPixelFormatName(c.output)) + " " + hex(c.tint);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, c.output), SDL_FreeSurface);
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target(
        SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
    eng::SpriteCache sprites(target.get(), test::fixtures("render") / "sprites");
    eng::TintCache tints(target.get());
    const eng::Picture picture = sprites.get("notched", {64, 48});
    const eng::Picture tinted = tints.tinted(picture, c.tint);
    ASSERT_TRUE(picture && tinted) << what << ": " << SDL_GetError();
    const auto copied = [&](const eng::Picture& from, SDL_Color mod) {
      SDL_SetRenderDrawColor(target.get(), 30, 200, 90, 255);
      SDL_RenderClear(target.get());
      SDL_SetTextureBlendMode(from.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(from.texture, mod.r, mod.g, mod.b);
      const SDL_Rect to{7, 5, from.from.w, from.from.h};
      SDL_RenderCopy(target.get(), from.texture, &from.from, &to);
      SDL_SetTextureBlendMode(from.texture, SDL_BLENDMODE_BLEND);
      SDL_RenderPresent(target.get());
      const auto* bytes = static_cast<const Uint8*>(surface->pixels);
      return std::vector<Uint8>(bytes, bytes + surface->pitch * surface->h);
    };
    const std::vector<Uint8> modulated = copied(picture, c.tint);
    EXPECT_EQ(copied(tinted, {255, 255, 255, 255}), modulated) << what;
    EXPECT_NE(copied(picture, {255, 255, 255, 255}), modulated) << what;
  }
}

TEST(RenderColor, ReadsSixOrEightHexDigits) {
  struct Case {
    const char* text;
    bool ok;
    eng::Color color;
  };
  // Six digits mean an alpha of 255, eight give it last, and letters may be of either case. A
  // missing "#", another number of digits or a letter beyond f gives no colour.
  const Case cases[] = {
      {"#ff8000", true, {255, 128, 0, 255}},
      {"#FF800080", true, {255, 128, 0, 128}},
      {"#000000", true, {0, 0, 0, 255}},
      {"ff8000", false, {}},
      {"#ff80", false, {}},
      {"#ff800", false, {}},
      {"#gg0000", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto color = eng::parse_color(c.text);
    ASSERT_EQ(color.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(color->r, c.color.r);
    EXPECT_EQ(color->g, c.color.g);
    EXPECT_EQ(color->b, c.color.b);
    EXPECT_EQ(color->a, c.color.a);
  }
}

// What a frame should show at a pixel of the output.
struct Pixel {
  const char* what;
  int x, y;
  const char* color;
};

class RenderFrame : public testing::Test {
 protected:
  std::unique_ptr<eng::World> world_ = load_fixture("draw");
  Picture picture_;
};

TEST_F(RenderFrame, DrawsSpritesByOrderInTheirColoursOverTheBackground) {
  // The fixture holds a missing and a broken picture on purpose, which the renderer reports on
  // stderr. The reports are caught and dropped here to keep the test's output readable.
  testing::internal::CaptureStderr();
  picture_.draw(*world_);
  testing::internal::GetCapturedStderr();
  // 192 pixels a unit, the camera's centre at the output's centre.
  const Pixel cases[] = {
      {"background; the inactive sprite is not drawn", 540, 960, "#204060"},
      {"red sprite", 156, 384, "#ff0000"},
      {"green over blue by order", 760, 384, "#00ff00"},
      {"blue where green is not", 650, 384, "#0000ff"},
      {"half transparent white", 156, 1536, "#90a0b0"},
      {"missing picture", 924, 1536, "#204060"},
      {"broken picture", 924, 1152, "#204060"},
      // Fills show that share of the picture as it is, not the whole picture squeezed.
      {"horizontal fill, the picture's top left", 430, 1135, "#ff0000"},
      {"horizontal fill, the picture's bottom left", 430, 1185, "#0000ff"},
      {"beyond a horizontal fill", 600, 1160, "#204060"},
      {"vertical fill, the picture's bottom left", 500, 1560, "#0000ff"},
      {"vertical fill, the picture's bottom right", 580, 1560, "#ffff00"},
      {"above a vertical fill", 540, 1360, "#204060"},
      {"fill clamped to whole", 880, 1490, "#00ffff"},
  };
  // The tolerance of 2 leaves room for rounding in blends. Half transparent white over #204060
  // gives (32 + 255) / 2, about 144 or 0x90 for red, and in the same way 0xa0 and 0xb0.
  for (const Pixel& c : cases) EXPECT_TRUE(near_color(picture_.at(c.x, c.y), c.color, 2)) << c.what;
}

// The lowest picture, opaque and as large as the view, is the frame's clear; moved off an edge
// (as a shake moves it, either way and both at once) its edge goes on over the strip it leaves,
// which never shows the camera's background, and the rest is as drawn.
TEST(RenderBackdrop, ShakenOffAnEdgeItsEdgeFillsTheStripItLeaves) {
  const std::unique_ptr<eng::World> world = load_fixture("backdrop");
  const glm::vec2 shakes[] = {{0.5f, 0.0f},   {-0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, -0.5f},
                              {-0.3f, -0.3f}, {0.3f, 0.3f},  {0.0f, 0.0f}};
  for (const glm::vec2 shake : shakes) {
    SCOPED_TRACE(testing::Message() << shake.x << "," << shake.y);
    named(*world, "kamera").set_local_position({shake, 0.0f});
    Picture picture;
    picture.draw(*world);
    for (const int x : {2, 540, 1077})
      for (const int y : {2, 200, 1700, 1917})
        EXPECT_TRUE(near_color(picture.at(x, y), "#30a050", 2))
            << x << "," << y << ": " << hex(picture.at(x, y));
    const int red_x = 540 - static_cast<int>(shake.x * 192.0f);
    const int red_y = 960 + static_cast<int>(shake.y * 192.0f);
    EXPECT_TRUE(near_color(picture.at(red_x, red_y), "#ff0000", 2)) << "drawn over it";
  }
}

TEST_F(RenderFrame, AnimatorFadesASprite) {
  // A step of zero seconds leaves the clip at its start, where the sprite is fully transparent and
  // only the background shows.
  play(named(*world_, "sönük"), "belir", 0.0);
  testing::internal::CaptureStderr();
  picture_.draw(*world_);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(near_color(picture_.at(156, 1152), "#204060", 2));
  // One second later the sprite is opaque. This second draw needs no capture of stderr, since the
  // renderer has already reported the pictures it cannot draw.
  play(named(*world_, "sönük"), "belir", 1.0);
  picture_.draw(*world_);
  EXPECT_TRUE(near_color(picture_.at(156, 1152), "#ffffff", 2));
}

TEST_F(RenderFrame, APictureThatCannotBeDrawnIsReportedOnce) {
  testing::internal::CaptureStderr();
  // Several frames are needed: a renderer that tried the bad pictures again in each frame would
  // report them three times and flood the log of a real session.
  for (int i = 0; i < 3; ++i) picture_.draw(*world_);
  const std::string err = testing::internal::GetCapturedStderr();
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    // The search goes on one character after each match, so every report is counted, not just the
    // first.
    for (auto at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("sprite \"yok\""), 1u) << err;
  EXPECT_EQ(count("sprite \"broken\""), 1u) << err;
  EXPECT_NE(err.find("yok.svg"), std::string::npos) << err;
}

TEST_F(RenderFrame, DrawsTextInsideItsBoxWithAShadow) {
  testing::internal::CaptureStderr();
  picture_.draw(*world_);
  testing::internal::GetCapturedStderr();
  int white = 0, dark = 0, outside = 0;
  // Scans the strip at the bottom of the frame around the text's box, which covers x from 140 to
  // 939 and y up to 1859. The background is compared exactly, so a single pixel of text or shadow
  // beyond the box counts as outside.
  for (int y = 1665; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) {
      const SDL_Color c = picture_.at(x, y);
      const bool inside = x >= 140 && x < 940 && y >= 1660 && y < 1860;
      const bool background = c.r == 0x20 && c.g == 0x40 && c.b == 0x60;
      if (!background && !inside) ++outside;
      if (std::min({c.r, c.g, c.b}) > 247) ++white;
      // The background's blue is 0x60 = 96, so a pixel counts as shadow below 80. The margin keeps
      // slight shade differences at the edges of letters out of the count.
      if (c.b < 0x60 - 16) ++dark;  // darker than the background: the shadow
    }
  EXPECT_GT(white, 2000);
  EXPECT_GT(dark, 500);
  EXPECT_EQ(outside, 0);
}

// A start in short steps prepares the first screen before its first frame: that frame, with no
// time left to rasterise anything, still shows every picture (from drafts), where without the
// preparing it shows only the first.
TEST_F(RenderFrame, APreparedFirstFrameShowsEveryPictureWithNoTimeToRasteriseOne) {
  const Pixel shown[] = {
      {"red sprite", 156, 384, "#ff0000"},
      {"green sprite", 760, 384, "#00ff00"},
      {"half transparent white", 156, 1536, "#90a0b0"},
      {"vertical fill", 580, 1560, "#ffff00"},
  };
  // Counts the places that still show the bare background, that is, the pictures not drawn there.
  // Zero means that each of them shows something, though not yet that the colour is right.
  const auto missing = [&](const Picture& picture) {
    int background = 0;
    for (const Pixel& c : shown) background += near_color(picture.at(c.x, c.y), "#204060", 2);
    return background;
  };
  testing::internal::CaptureStderr();
  Picture unprepared;
  // A budget of zero leaves the frame no time to rasterise. This first picture is the
  // counterexample: if nothing were missing here, the prepared frame below would prove nothing.
  unprepared.renderer().set_raster_budget(0.0);
  unprepared.draw(*world_);
  EXPECT_GT(missing(unprepared), 0) << "nothing to show without a raster";

  picture_.renderer().set_raster_budget(0.0);
  // Starts at 1 because the call that returns true and ends the loop is a step too. With a time of
  // zero each call does as little as it can, so the count shows that the work really is divided.
  int steps = 1;
  while (!picture_.renderer().prepare(*world_, 0.0)) ++steps;
  EXPECT_GT(steps, 2) << "a picture a step at least";
  picture_.draw(*world_);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing(picture_), 0);
  // The tolerance is 12 instead of the usual 2, because these pictures come from drafts and not
  // from a raster at their final size.
  for (const Pixel& c : shown)
    EXPECT_TRUE(near_color(picture_.at(c.x, c.y), c.color, 12)) << c.what;
}

TEST(RenderFlip, ATurnedSpriteShowsAsItsTurnProjectedOnTheScreen) {
  const auto world = load_fixture("flip");
  Picture picture;
  picture.draw(*world);
  struct Case {
    const char* object;
    int center_x;
    const char* top_left;
    const char* top_right;
  };
  // Unturned, the picture has red at the top left, green at the top right, blue at the bottom left
  // and yellow at the bottom right. A quarter turn anticlockwise brings green to the top left and
  // yellow to the top right. The two top quarters are enough to tell all quarter turns and their
  // mirror images apart.
  const Case cases[] = {
      {"düz", 156, "#ff0000", "#00ff00"},
      {"çeyrek (90° about z)", 348, "#00ff00", "#ffff00"},
      {"yarım (180° about z)", 540, "#ffff00", "#0000ff"},
      {"sola (180° about y): mirrored, not upside down", 732, "#00ff00", "#ff0000"},
      {"ters (180° about x): upside down", 924, "#0000ff", "#ffff00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // The points lie 48 px from the sprite's middle both ways, well inside a quarter, so blending
    // where the colours meet does not touch them.
    EXPECT_TRUE(near_color(picture.at(c.center_x - 48, 960 - 48), c.top_left, 2));
    EXPECT_TRUE(near_color(picture.at(c.center_x + 48, 960 - 48), c.top_right, 2));
  }
}

TEST(RenderText, WrapsAtTheBoxWidth) {
  Picture picture(64, 64);
  eng::TextPainter painter(picture.target());
  eng::TextStyle style;
  style.pixel_size = 40.0f;
  // A width of 0 means no wrapping, so the first line holds the whole text and its width is the
  // text's natural one.
  const auto width_of = [&](const std::string& text) {
    return painter.wrap(text, style, 0)[0].width;
  };
  const float two_words = width_of("bir iki");
  ASSERT_GT(two_words, width_of("bir"));

  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // The limits come from measured widths plus one pixel, so the cases hold whatever font is in
  // use. Spaces at a break belong to neither line, even two of them; a word wider than the box
  // stays whole on its own line; an empty text still gives one empty line.
  const Case cases[] = {
      {"bir iki üç", two_words + 1.0f, {"bir iki", "üç"}},
      {"bir iki üç", 0.0f, {"bir iki üç"}},
      {"bir\niki", 10000.0f, {"bir", "iki"}},
      {"bir  iki", width_of("bir") + 1.0f, {"bir", "iki"}},
      {"ığdırşehirişçisi kısa", width_of("kısa") + 1.0f, {"ığdırşehirişçisi", "kısa"}},
      {"", 100.0f, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> lines;
    // A line holds only byte offsets into the text, so the text must outlive it. The offsets must
    // fall between characters, or the Turkish letters, two bytes long in UTF-8, would be cut
    // apart.
    for (const eng::TextLine& line : painter.wrap(c.text, style, c.width))
      lines.push_back(c.text.substr(line.begin, line.end - line.begin));
    EXPECT_EQ(lines, c.lines);
  }
}

// White letters on white: only an outline shows where they are.
TEST(RenderText, AnOutlineReadsOnABackgroundOfTheLettersOwnColour) {
  // Draws the text on white and counts the pixels whose red and green are both below 100. With no
  // outline given, the style keeps its default, which makes the first call the control for the
  // second.
  const auto darkest_count = [](std::optional<SDL_Color> outline) {
    Picture picture(512, 128);
    SDL_SetRenderDrawColor(picture.target(), 255, 255, 255, 255);
    SDL_RenderClear(picture.target());
    eng::TextPainter painter(picture.target());
    eng::TextStyle style;
    style.pixel_size = 64.0f;
    if (outline) style.outline = *outline;
    painter.draw("sustur!", style, {256, 64}, {512, 128});
    SDL_RenderPresent(picture.target());
    int dark = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 512; ++x)
        dark += std::max({picture.at(x, y).r, picture.at(x, y).g}) < 100;
    return dark;
  };
  EXPECT_EQ(darkest_count(std::nullopt), 0) << "the soft shadow alone stays light on white";
  EXPECT_GT(darkest_count(SDL_Color{0, 0, 0, 255}), 1000);
}

TEST(RenderText, BrokenUtf8IsDrawnWithoutHarm) {
  Picture picture(256, 64);
  eng::TextPainter painter(picture.target());
  // Each kind of damage occurs once: a lead byte followed by "(", a three-byte character cut short
  // after two, 0xff, which no UTF-8 text contains, and a lead byte at the very end, where a
  // decoder must not read past the string.
  const std::string broken = "a\xc3\x28z\xe2\x82\xff\xf0";
  const auto& lines = painter.wrap(broken, eng::TextStyle{}, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0].width, 0.0f);
  painter.draw(broken, eng::TextStyle{}, {128, 32}, {256, 64});
}

// The share of a picture's pixels in the text's colour.
double white_share(const Picture& picture, int width, int height) {
  int white = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      white += std::min({picture.at(x, y).r, picture.at(x, y).g}) > 240;
  return static_cast<double>(white) / (width * height);
}

// A label beyond what one raster may hold is baked smaller and drawn as large as asked, cut to
// the output; one that cannot be baked even at the smallest size is said and not drawn.
TEST(RenderText, ALabelBeyondTheRasterLimitIsDrawnAsLargeAsAskedOrSaid) {
  struct Case {
    const char* what;
    std::string text;
    float pixel_size;
    double white;  // the least share of the output in the text's colour
    bool said;
  };
  const Case cases[] = {
      {"a block far larger than the output", "█", 20000.0f, 0.99, false},
      {"a line of the largest letters", test::repeated("█", 999), 1000.0f, 0.99, false},
      {"110,000 letters on one line", std::string(110'000, 'H'), 64.0f, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture(256, 64);
    eng::TextPainter painter(picture.target());
    eng::TextStyle style;
    style.pixel_size = c.pixel_size;
    style.shadow = false;
    testing::internal::CaptureStderr();
    painter.draw(c.text, style, {128, 32}, {256, 64});
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_RenderPresent(picture.target());
    EXPECT_GE(white_share(picture, 256, 64), c.white);
    EXPECT_EQ(err.find("too large to draw") != std::string::npos, c.said) << err;
  }
}

// A hidden window's accelerated renderer, kept for the whole run: an OpenGL driver unloaded
// leaves the leak checker allocations it can no longer name. None where there is none.
SDL_Renderer* accelerated() {
  static SDL_Renderer* const kept = []() -> SDL_Renderer* {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 256, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    return window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  }();
  return kept;
}

// A renderer with a texture limit of its own, as a phone's is: OpenGL's where there is one.
TEST(RenderText, ALabelWiderThanTheRenderersTextureLimitIsDrawn) {
  SDL_Renderer* target = accelerated();
  SDL_RendererInfo info{};
  if (!target || SDL_GetRendererInfo(target, &info) != 0 || info.max_texture_width <= 0)
    GTEST_SKIP() << "no renderer with a texture limit here: " << SDL_GetError();
  eng::TextPainter painter(target);
  eng::TextStyle style;
  style.pixel_size = 40.0f;
  style.shadow = false;
  const float block = painter.wrap("█", style, 0)[0].width;
  const auto blocks = static_cast<std::size_t>(1.5 * info.max_texture_width / block) | 1;
  SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
  SDL_RenderClear(target);
  testing::internal::CaptureStderr();
  painter.draw(test::repeated("█", blocks), style, {128, 32}, {256, 64});
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<Uint32> pixels(256 * 64);
  SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 256 * 4);
  EXPECT_EQ(pixels[32 * 256 + 128] & 0xFFFFFF, 0xFFFFFFu) << err;
}

// ---- one renderer over a long session, as the window keeps it

// Draws the game's own scenes into render targets of a chosen size, with one renderer kept for
// the whole session, and compares what it draws with what a fresh renderer draws.
class LongSession : public test::EngineTest {
 protected:
  using Pixels = std::vector<Uint32>;

  void SetUp() override {
    boot(test::game_scenes());
    ASSERT_NE(target_, nullptr) << SDL_GetError();
  }

  Pixels draw(eng::Renderer& renderer, glm::ivec2 size) {
    const std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> output(
        SDL_CreateTexture(target_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.x,
                          size.y),
        SDL_DestroyTexture);
    SDL_SetRenderTarget(target_.get(), output.get());
    renderer.draw(engine().world(), engine().screen_feel());
    Pixels pixels(static_cast<std::size_t>(size.x * size.y));
    SDL_RenderReadPixels(target_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), size.x * 4);
    SDL_SetRenderTarget(target_.get(), nullptr);
    return pixels;
  }

  // Frames of the game, each drawn by the kept renderer.
  void play(int count, glm::ivec2 size) { play_drawn(kept_, count, size); }
  void play_drawn(eng::Renderer& renderer, int count, glm::ivec2 size) {
    for (int i = 0; i < count; ++i) {
      engine().frame(1.0 / 60.0);
      draw(renderer, size);
    }
  }

  // Pixels that differ from a fresh renderer's drawing of the same moment by more than a shade.
  int differences(glm::ivec2 size) { return differences(kept_, size); }
  int differences(eng::Renderer& kept, glm::ivec2 size) {
    eng::Renderer fresh(target_.get(), kSprites);
    const Pixels want = draw(fresh, size);
    const Pixels got = draw(kept, size);
    int count = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((want[i] >> shift) & 0xFF);
        const int b = static_cast<int>((got[i] >> shift) & 0xFF);
        if (std::abs(a - b) > 8) {
          ++count;
          break;
        }
      }
    return count;
  }

  void show(const std::string& panel, bool shown) { object(panel).set_active(shown); }

  const std::filesystem::path kSprites = std::filesystem::path(SUZUL_SOURCE_DIR) / "art/sprites";
  // This small surface only gives the software renderer something to exist on; the pictures
  // compared are drawn into textures. As in Picture, the order of declaration keeps the surface
  // and the SDL renderer alive until the kept renderer is gone.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{
      SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target_{
      SDL_CreateSoftwareRenderer(surface_.get()), SDL_DestroyRenderer};
  eng::Renderer kept_{target_.get(), kSprites};
};

TEST_F(LongSession, EveryPictureStaysThroughLoadsResizesAndPanels) {
  testing::internal::CaptureStderr();
  const glm::ivec2 phone{270, 480}, small{180, 320}, wide{320, 400};
  engine().load_now("anamenü");
  play(60, phone);
  show("karakterpaneli", true);
  play(60, phone);
  show("karakterpaneli", false);
  engine().load_now("oyun");  // untouched, the character falls: continue offer, then result
  // 900 frames are 15 seconds of play.
  play(900, small);
  engine().load_now("anamenü");
  play(700, wide);
  show("karakterpaneli", true);
  play(100, wide);
  show("karakterpaneli", false);
  play(700, wide);  // the phone's sizes have gone unused for well over the limit by now
  testing::internal::GetCapturedStderr();
  // Returns to all three sizes with the shop closed and open, so pictures dropped from the cache
  // while unused must be made anew and come out the same as in a fresh renderer.
  for (const bool shop : {false, true}) {
    show("karakterpaneli", shop);
    for (const glm::ivec2 size : {wide, phone, small}) {
      SCOPED_TRACE(testing::Message() << "shop " << shop << ", " << size.x << "x" << size.y);
      EXPECT_EQ(differences(size), 0);
    }
  }
}

// A phone's renderer, with no time in a frame to make a picture: the shop's pictures, made while
// the menu showed, are still sharp when the shop first opens after a run longer than any limit
// (drafts of the locked characters differ in thousands of pixels; a picture made in bands may
// anti-alias an edge a shade apart from a whole one, which no run changes).
TEST_F(LongSession, TheShopOpensAsSharpAfterARunAsBefore) {
  testing::internal::CaptureStderr();
  const glm::ivec2 phone{540, 960};
  eng::Renderer budgeted(target_.get(), kSprites);
  budgeted.set_raster_budget(0.0);
  const auto blurred = [&] {
    show("karakterpaneli", true);
    const int count = differences(budgeted, phone);
    show("karakterpaneli", false);
    return count;
  };
  engine().load_now("anamenü");
  int before = blurred(), seconds = 0;
  for (; seconds < 120 && before > phone.x * phone.y / 100; ++seconds) {
    play_drawn(budgeted, 60, phone);
    before = blurred();
  }
  ASSERT_LT(seconds, 120) << "the menu makes the shop's pictures while it shows";
  engine().load_now("oyun");
  play_drawn(budgeted, 1200, phone);
  engine().load_now("anamenü");
  engine().frame(1.0 / 60.0);
  testing::internal::GetCapturedStderr();
  EXPECT_LE(blurred(), before + phone.x);
}

// A large picture made a band of rows at a time, over several calls, as the look-ahead makes
// it between frames, is the same picture as one made whole: no seams, nothing shifted (an
// edge may anti-alias a shade differently, at most one row's worth of pixels).
TEST(RenderSprites, APictureMadeInBandsIsThePictureMadeWhole) {
  const auto sprites = std::filesystem::path(SUZUL_SOURCE_DIR) / "art/sprites";
  Picture output(540, 960);
  struct Case {
    const char* name;
    glm::vec2 size;  // at the picture's own proportions, as bands need
  };
  for (const Case& c :
       {Case{"arkaplan1", {540, 960}}, Case{"arkaplan4", {540, 960}}, Case{"panel", {510, 680}}}) {
    const char* const name = c.name;  // the lambda below needs them: clang captures no binding
    const glm::vec2 size = c.size;
    SCOPED_TRACE(name);
    eng::SpriteCache whole(output.target(), sprites), banded(output.target(), sprites);
    int calls = 1;
    while (!banded.make(name, size, 0.0)) ++calls;
    EXPECT_GT(calls, 4);
    const auto pixels = [&](eng::SpriteCache& cache) {
      const eng::Picture picture = cache.find(name, size);
      EXPECT_TRUE(picture);
      SDL_SetRenderDrawColor(output.target(), 0, 0, 0, 255);
      SDL_RenderClear(output.target());
      const SDL_Rect at{0, 0, picture.from.w, picture.from.h};
      SDL_RenderCopy(output.target(), picture.texture, &picture.from, &at);
      std::vector<Uint32> read(540 * 960);
      SDL_RenderReadPixels(output.target(), nullptr, SDL_PIXELFORMAT_RGBA32, read.data(), 540 * 4);
      return read;
    };
    whole.get(name, size);
    const auto want = pixels(whole);
    const auto got = pixels(banded);
    int differ = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((want[i] >> shift) & 0xFF) -
                     static_cast<int>((got[i] >> shift) & 0xFF)) > 2) {
          ++differ;
          break;
        }
    EXPECT_LE(differ, static_cast<int>(size.x));
  }
}

// A picture made whole (a frame had the time for it) while it was being made in bands must not
// hold up every band after it: the look-ahead once stalled so for good, and a phone's pictures
// stayed drafts.
TEST(RenderSprites, APictureMadeWholeMidwayLetsTheNextOneBeMadeInBands) {
  Picture output(540, 960);
  eng::SpriteCache cache(output.target(), std::filesystem::path(SUZUL_SOURCE_DIR) / "art/sprites");
  // The order of these calls is the case itself: the picture is begun in bands, then made whole by
  // get, which leaves the begun work without a purpose.
  EXPECT_FALSE(cache.make("arkaplan4", {540, 960}, 0.0)) << "begun in bands";
  EXPECT_TRUE(cache.get("arkaplan4", {540, 960}));
  // The limit of 1000 calls turns a look-ahead that makes no progress into a failed test instead
  // of one that hangs.
  int calls = 1;
  while (!cache.make("arkaplan1", {540, 960}, 0.0) && calls < 1000) ++calls;
  EXPECT_LT(calls, 1000);
  EXPECT_TRUE(cache.find("arkaplan1", {540, 960}));
}

// ---- screenshots through the program

TEST(RenderScreenshot, WritesTheFrameAsAPortraitPng) {
  test::TempDir dir;
  const auto file = dir / "shot.png";
  const auto run = test::run_suzul("load draw\nframe 1\nscreenshot " + file.string() + "\n",
                                   {"--scenes", test::fixtures("screenshot").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> png(IMG_Load(file.c_str()),
                                                                     SDL_FreeSurface);
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 1080);
  EXPECT_EQ(png->h, 1920);
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
      SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  const auto* p = static_cast<const Uint8*>(rgba->pixels) + 960 * rgba->pitch + 540 * 4;
  EXPECT_TRUE(near_color({p[0], p[1], p[2], p[3]}, "#204060", 0));
}

TEST(RenderScreenshot, ABadPathIsAnErrorThatNamesIt) {
  const auto run = test::run_suzul("load draw\nscreenshot /no/such/folder/shot.png\n",
                                   {"--scenes", test::fixtures("screenshot").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("/no/such/folder/shot.png"), std::string::npos) << run.err;
}

}  // namespace
