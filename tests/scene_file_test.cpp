// Scene files: every fault stops the load with one error naming file, line and problem.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/simulated.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/ui/widgets.hpp"
#include "support.hpp"
#include "test_components.hpp"

namespace {

// One faulty scene and the exact message it must give. The error begins with the line number,
// since the test itself puts the file name and colon before it.
struct BadScene {
  const char* what;
  std::string text;
  std::string error;  // expected message, after "f.toml:"
};

// The two strings below are built from this path, so it must stay above them: globals in one file
// are initialised in the order they are written.
const std::filesystem::path kArt = test::game_scenes().parent_path() / "art";
const std::string kSprites = (kArt / "sprites").string();
const std::string kSounds = (kArt / "sounds.toml").string();

// GoogleTest finds this by argument type and prints the short label for a failing row instead of
// the raw bytes of the struct.
void PrintTo(const BadScene& s, std::ostream* os) {
  *os << s.what;
}

class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

// Each row is parsed from memory under the name f.toml, so no scene file is needed on disk. The
// art names are the game's real ones, which lets the rows about missing sprites and sounds fail on
// the name alone.
TEST_P(SceneFileErrors, NameTheFileTheLineAndTheProblem) {
  const BadScene& c = GetParam();
  try {
    // Static, so the art folder is read once for the rows run in one process and not again for
    // each row.
    static const eng::ArtNames art = eng::read_art_names(kArt);
    eng::parse_scene(c.text, "f.toml", "f", nullptr, &art);
    // Reached only when parsing threw nothing. FAIL returns from the test at once, and an
    // exception of another type is not caught below, so it fails the row too.
    FAIL() << "accepted: " << c.what;
  } catch (const eng::SceneError& e) {
    // The whole message is compared, not a part of it, so rewording an error in the parser means
    // changing its row here.
    EXPECT_EQ(std::string(e.what()), std::string("f.toml:") + c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadScene{"malformed", "[[object]]\nname = \"a\"\nposition = [1, \n",
                 "3: Error while parsing array: encountered end-of-file"},
        BadScene{"a header's name starting with neither a letter nor a quote",
                 "[[object]]\nname = \"a\"\n\n[[~object]]\nname = \"b\"\n",
                 "4: Error while parsing key: expected bare key starting character or string "
                 "delimiter, saw '~'"},
        BadScene{"a header cut short by a letter beyond ASCII",
                 "[[object]]\nname = \"a\"\n\n[[objektı\"\nname = \"b\"\n",
                 "4: Error while parsing table header: expected ']', saw 'ı'"},
        BadScene{"unknown class", "[[object]]\nname = \"a\"\n[object.rigidbdy]\n",
                 "3: unknown component class \"rigidbdy\""},
        BadScene{"unknown field", "[[object]]\nname = \"a\"\n[object.rigidbody]\nmas = 1.0\n",
                 "4: unknown field \"mas\" of class \"rigidbody\""},
        BadScene{"wrong type", "[[object]]\nname = \"a\"\nrigidbody = { mass = \"heavy\" }\n",
                 "3: field \"mass\" expects a number"},
        BadScene{"int for bool", "[[object]]\nname = \"a\"\naudio_source = { play_on_start = 1 }\n",
                 "3: field \"play_on_start\" expects a boolean"},
        BadScene{"missing object", "[[object]]\nname = \"a\"\n\n[object.breaker]\ntarget = \"b\"\n",
                 "5: no object named \"b\""},
        BadScene{"object for template",
                 "[[object]]\nname = \"a\"\n[[object]]\nname = \"b\"\nselfref = { copy = \"a\" }\n",
                 "5: no template named \"a\""},
        BadScene{"component missing on target",
                 "[[object]]\nname = \"a\"\n[[object]]\nname = \"b\"\nselfref = { part = \"a\" }\n",
                 "5: field \"part\": object \"a\" has no probe component"},
        BadScene{"ambiguous name",
                 "[[object]]\nname = \"a\"\n[[object]]\nname = \"a\"\n[[object]]\nname = \"c\"\n"
                 "breaker = { target = \"a\" }\n",
                 "7: 2 objects are named \"a\""},
        BadScene{"parent after child",
                 "[[object]]\nname = \"a\"\nparent = \"b\"\n[[object]]\nname = \"b\"\n",
                 "3: parent \"b\" must come before its children"},
        BadScene{"no name", "[[object]]\nposition = [0, 0]\n", "1: an object needs a name"},
        BadScene{"bad position", "[[object]]\nname = \"a\"\nposition = [1]\n",
                 "3: \"position\" expects [x, y] or [x, y, z]"},
        BadScene{"unknown section", "[[objects]]\nname = \"a\"\n",
                 "1: unknown section \"objects\" (expected [[object]] or [[template]])"},
        BadScene{"misspelt anchor",
                 "[[object]]\nname = \"a\"\n[object.rect]\nsize = [1, 1]\nanchor = \"top_lft\"\n",
                 "5: field \"anchor\": \"top_lft\" is not center, top, bottom, left, right, "
                 "top_left, top_right, bottom_left, bottom_right or stretch"},
        BadScene{"anchor not a word", "[[object]]\nname = \"a\"\nrect = { anchor = 3 }\n",
                 "3: field \"anchor\" expects center, top, bottom, left, right, top_left, "
                 "top_right, bottom_left, bottom_right or stretch"},
        BadScene{"bad colour", "[[object]]\nname = \"a\"\ntext = { color = \"#ff00zz\" }\n",
                 "3: field \"color\": \"#ff00zz\" is not a colour (#rrggbb or #rrggbbaa)"},
        BadScene{"misspelt clip",
                 "[[object]]\nname = \"a\"\nanimator = { clips = \"in:pop:1 out:fade_out:1\" }\n",
                 "3: field \"clips\": clip \"fade_out\" of \"out:fade_out:1\" is not pop, fade_in, "
                 "slide_up, slide_down, slide_left, slide_right, pulse, shake, burst or rise"},
        BadScene{"clip length not a number",
                 "[[object]]\nname = \"a\"\nanimator = { clips = \"in:pop:1s\" }\n",
                 "3: field \"clips\": seconds \"1s\" of \"in:pop:1s\" are not a number"},
        BadScene{"no colour where one is needed",
                 "[[object]]\nname = \"a\"\nsprite_renderer = { color = \"\" }\n",
                 "3: field \"color\": \"\" is not a colour (#rrggbb or #rrggbbaa)"},
        // Numbers a float cannot hold, as the driver's `set` refuses them
        BadScene{"nan mass", "[[object]]\nname = \"a\"\nrigidbody = { mass = nan }\n",
                 "3: field \"mass\": nan is not a finite number"},
        BadScene{"infinite gravity",
                 "[[object]]\nname = \"a\"\n[object.rigidbody]\ngravity_scale = -inf\n",
                 "4: field \"gravity_scale\": -inf is not a finite number"},
        BadScene{"infinite velocity",
                 "[[object]]\nname = \"a\"\nrigidbody = { velocity = [inf, inf] }\n",
                 "3: field \"velocity\": inf is not a finite number"},
        BadScene{"beyond a float", "[[object]]\nname = \"a\"\nrigidbody = { mass = 1e300 }\n",
                 "3: field \"mass\": 1e+300 is beyond what a float holds"},
        BadScene{"nan position", "[[object]]\nname = \"a\"\nposition = [0, nan]\n",
                 "3: \"position\": nan is not a finite number"},
        BadScene{"infinite rotation", "[[object]]\nname = \"a\"\nrotation = inf\n",
                 "3: \"rotation\": inf is not a finite number"},
        // Bindings that name no operation
        BadScene{"empty operation", "[[object]]\nname = \"a\"\nbutton = { operation = \"\" }\n",
                 "3: field \"operation\": \"\" is not Class.operation"},
        BadScene{"operation of no class",
                 "[[object]]\nname = \"a\"\nbutton = { operation = \"a.b.c\" }\n",
                 "3: field \"operation\": no component class \"a\""},
        BadScene{"operation the class lacks",
                 "[[object]]\nname = \"a\"\nbutton = { operation = \"play.play\" }\n",
                 "3: field \"operation\": class \"play\" has no operation \"play\""},
        // What can never be drawn
        BadScene{"font too large", "[[object]]\nname = \"a\"\ntext = { font_size = 20000 }\n",
                 "3: field \"font_size\": 20000 is not from 0 to 1000"},
        BadScene{
            "text too long",
            "[[object]]\nname = \"a\"\ntext = { text = \"" + test::repeated("ş", 1001) + "\" }\n",
            "3: field \"text\": 1001 letters are more than 1000, the most a text may hold"},
        // Pictures and sounds that are not there
        BadScene{"misspelt sprite",
                 "[[object]]\nname = \"a\"\nsprite_renderer = { sprite = \"karakterr\" }\n",
                 "3: field \"sprite\": no sprite \"karakterr\" in " + kSprites},
        BadScene{"image of no picture, in a template",
                 "[[template]]\nname = \"t\"\n[template.image]\nsprite = \"yok\"\n",
                 "4: field \"sprite\": no sprite \"yok\" in " + kSprites},
        BadScene{"button of no picture",
                 "[[object]]\nname = \"a\"\nbutton = { sprite = \"yok\" }\n",
                 "3: field \"sprite\": no sprite \"yok\" in " + kSprites},
        BadScene{"misspelt clip",
                 "[[object]]\nname = \"a\"\naudio_source = { clip = \"kanatt\" }\n",
                 "3: field \"clip\": no sound \"kanatt\" in " + kSounds},
        BadScene{"canvas sound of no clip",
                 "[[object]]\nname = \"a\"\ncanvas = { button_sound = \"yok\" }\n",
                 "3: field \"button_sound\": no sound \"yok\" in " + kSounds},
        BadScene{"button sound of no clip",
                 "[[object]]\nname = \"a\"\nbutton = { sound = \"yok\" }\n",
                 "3: field \"sound\": no sound \"yok\" in " + kSounds}));

// Takes one text through both halves of loading: parse_scene turns it into a description, and
// build_scene makes live objects of that in the engine's world. The checks then look at the
// objects, not at the description.
TEST(SceneFile, BuildsHierarchyFieldsAndReferences) {
  const char* text = R"(
[[object]]
name = "root"
position = [1.0, 2.0]
rotation = 90.0
[[object]]
name = "leaf"
parent = "root"
active = false
position = [1.0, 0.0]
selfref = { me = "root", part = "" }
[[object]]
name = "wired"
breaker = { target = "leaf" }
rigidbody = { mass = 3, enabled = false }
text = { align = "right", color = "#ff800080" }
)";
  // Declared before the engine so that it is destroyed after it: the engine's store file lies in
  // this folder.
  test::TempDir dir;
  eng::EngineOptions options{.scenes = test::fixtures("engine"),
                             .store = dir / "s.sqlite",
                             .seed = 1,
                             .texts = test::game_scenes() / "texts"};
  eng::Engine engine(options, std::make_unique<eng::SimulatedAds>());
  eng::build_scene(eng::parse_scene(text, "t.toml", "t"), engine.world());
  eng::World& world = engine.world();
  // The leaf is written with active = false, and find with false as its second argument still
  // returns it.
  eng::Object* leaf = world.find("leaf", false);
  // An assertion that ends the test here, because the lines below go through the pointer.
  ASSERT_NE(leaf, nullptr);
  EXPECT_FALSE(leaf->active());
  // The root stands at (1, 2) turned by 90 degrees, which swings the leaf's local (1, 0) to (0,
  // 1), so its world y is 2 + 1 = 3. Were the turn ignored, y would stay 2.
  EXPECT_NEAR(leaf->position().y, 3.0f, 1e-5) << "local position turns with the parent";
  // The name in the file has become a reference to the live object, the same one the world finds.
  EXPECT_EQ(leaf->find<selfref>()->me.get(), world.find("root", false));
  EXPECT_FALSE(leaf->find<selfref>()->part.handle()) << "an empty name leaves a reference unset";
  eng::Object* wired = world.find("wired", false);
  EXPECT_EQ(wired->find<breaker>()->target.get(), leaf);
  // The file says 3 without a decimal point, which TOML reads as an integer, while the field is a
  // float.
  EXPECT_FLOAT_EQ(wired->find<eng::Rigidbody>()->mass, 3.0f) << "integers fit number fields";
  // This switches off the component alone; the object has no active = false of its own.
  EXPECT_FALSE(wired->find<eng::Rigidbody>()->enabled());
  const eng::Text& label = *wired->find<eng::Text>();
  EXPECT_EQ(label.align, eng::TextAlign::Right) << "a word turns into its enum";
  // Two hex digits for each channel with alpha last: ff is 255, 80 is 128, 00 is 0, and the final
  // 80 gives an alpha of 128.
  EXPECT_EQ(label.color, (eng::Color{255, 128, 0, 128}));
  EXPECT_FALSE(label.outline.has_value()) << "no outline unless one is given";
}

// What a scene file may not hold the driver may not set, and the other way round.
TEST(SceneFile, RefusesTheValuesTheDriverRefuses) {
  // The same bad value in two spellings: in_file is TOML, with its brackets and quotes, while
  // in_script is the bare word the driver's set command takes. A new row has to give both, or the
  // two sides are no longer compared on one value.
  struct Case {
    const char* object;  // in the game's "oyun"
    const char* component;
    const char* field;
    const char* in_file;
    const char* in_script;
  };
  // The object matters only to the driver half, which needs one in oyun that carries the
  // component; the file half makes an object of its own named a.
  const Case cases[] = {
      {"karakter", "rigidbody", "mass", "nan", "nan"},
      {"karakter", "rigidbody", "gravity_scale", "inf", "inf"},
      {"karakter", "rigidbody", "velocity", "[inf, inf]", "inf,inf"},
      {"gun1adı", "text", "font_size", "20000.0", "20000"},
      {"duraklat", "button", "operation", "\"a.b.c\"", "a.b.c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // For the first row this gives an object a with the line rigidbody = { mass = nan }, so the
    // chosen field is the only thing that can be refused.
    const std::string scene = std::string("[[object]]\nname = \"a\"\n") + c.component + " = { " +
                              c.field + " = " + c.in_file + " }\n";
    EXPECT_THROW(eng::parse_scene(scene, "f.toml", "f"), eng::SceneError);
    // The script is two lines, load and then set, and it runs against the game's own scene.
    const auto result = test::run_suzul(std::string("load oyun\nset ") + c.object + " " +
                                        c.component + " " + c.field + " " + c.in_script + "\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("error: line 2: "), std::string::npos) << result.err;
  }
}

// The same faults as in the table above, but met by the whole program: the message has to reach
// its stderr and the status has to be 2, not just an exception inside the parser.
TEST(SceneFile, TheGameRefusesToStartOnAFaultyScene) {
  const struct {
    const char* folder;
    std::string error;
  } cases[] = {
      {"bad_scene", "oyun.toml:4: field \"mass\" expects a number"},
      {"missing_sound", "oyun.toml:5: field \"clip\": no sound \"kanatt\" in " + kSounds},
  };
  for (const auto& c : cases) {
    const auto result =
        test::run_suzul("load oyun\n", {"--scenes", test::fixtures(c.folder).string()});
    EXPECT_EQ(result.status, 2) << c.folder;
    // Searched for, not compared whole, so that whatever the program prints before the file name
    // does not matter.
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

// The page reads a scene in two steps, its text parsed in the first.
TEST(SceneFile, AParsedSceneReadLaterIsTheSceneReadAtOnceAndKept) {
  // Two libraries over the same folder, because a library keeps what it has read: with only one,
  // the scene read at once would be the very object read in two steps, and comparing them would
  // prove nothing.
  eng::SceneLibrary apart(test::game_scenes()), whole(test::game_scenes());
  const eng::ParsedScene parsed = apart.parse("oyun");
  const eng::SceneDesc& read = apart.read(parsed);
  // Addresses are compared, not contents: get must hand back the description that read has already
  // stored, without building a second one.
  EXPECT_EQ(&apart.get("oyun"), &read);
  EXPECT_EQ(&apart.read(parsed), &read) << "read once";
  const eng::SceneDesc& at_once = whole.get("oyun");
  // The loop indexes both lists by the same i, so a difference in length has to end the test
  // before it.
  ASSERT_EQ(read.objects.size(), at_once.objects.size());
  for (std::size_t i = 0; i < read.objects.size(); ++i) {
    EXPECT_EQ(read.objects[i].name, at_once.objects[i].name);
    // Only the number of components is compared, not their fields, so a difference in a single
    // value would pass here.
    EXPECT_EQ(read.objects[i].components.size(), at_once.objects[i].components.size());
  }
  // A fault in the fields is found in the reading, with its file and line.
  eng::SceneLibrary faulty(test::fixtures("bad_scene"));
  // This step must succeed although the scene is faulty: a mass of the wrong type is still
  // well-formed TOML, and only the reading knows what the field expects.
  const eng::ParsedScene bad = faulty.parse("oyun");
  try {
    faulty.read(bad);
    // Records the failure without leaving the function, so the check after the try block still
    // runs.
    ADD_FAILURE() << "read a faulty scene";
  } catch (const eng::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("oyun.toml:4: field \"mass\""), std::string::npos)
        << e.what();
  }
  // For this name the first step already throws, so a caller of parse has to expect a SceneError
  // as well as a caller of read.
  EXPECT_THROW(faulty.parse("yok"), eng::SceneError);
}

// Guards the shipped scenes themselves: check_all throws on a fault, so an edit that breaks one
// fails here without the game being started.
TEST(SceneFile, TheGamesOwnScenesAreSound) {
  eng::SceneLibrary library(test::game_scenes());
  EXPECT_NO_THROW(library.check_all());
  EXPECT_TRUE(library.exists("oyun"));
  EXPECT_TRUE(library.exists("anamenü"));
  // A scene is asked for by name, not by path. Joined to a folder called scenes, this would lead
  // out and back to oyun, which does exist, and still the answer has to be false.
  EXPECT_FALSE(library.exists("../scenes/oyun"));
}

}  // namespace
