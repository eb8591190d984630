// The text tables: reading them and their errors, the language a player gets, every scene's
// texts named by keys every table holds, every text fitting its box in every language, and the
// settings panel's switch.
#include <SDL2/SDL.h>

#include <gmock/gmock.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "dump.hpp"
#include "platform/ads/ad_card.hpp"
#include "platform/api.hpp"
#include "platform/core/object.hpp"
#include "platform/render/font.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "support.hpp"

namespace {

using eng::Language;
using eng::TextTables;

// Two tables, their numbers on their first lines.
TextTables tables_of(const char* tr, const char* en) {
  return TextTables::parse({{"tr", "tr.toml", std::string("dil.numara = 1\n") + tr},
                            {"en", "en.toml", std::string("dil.numara = 2\n") + en}});
}

// ---- reading the tables

struct BadTables {
  const char* tr;
  const char* en;
  const char* error;  // the whole message, or its start when it ends in "…"
};
// GoogleTest finds this by the argument's type and prints the message of a failing case in place
// of the struct's raw bytes.
void PrintTo(const BadTables& t, std::ostream* os) {
  *os << t.error;
}

class TableErrors : public ::testing::TestWithParam<BadTables> {};

TEST_P(TableErrors, NameTheFileAndTheLine) {
  const BadTables& c = GetParam();
  try {
    tables_of(c.tr, c.en);
    FAIL() << "no error";
  } catch (const eng::TextError& e) {
    std::string expected = c.error;
    // The ellipsis is one character but three bytes in UTF-8, hence the 3: "tr.toml:2: …" leaves
    // the start "tr.toml:2: " to compare, and the rest of the message is free to change.
    if (expected.ends_with("…"))
      EXPECT_THAT(e.what(), ::testing::StartsWith(expected.substr(0, expected.size() - 3)));
    else
      EXPECT_EQ(e.what(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableErrors,
    ::testing::Values(BadTables{"a.x = \"Bir\"\n\na.y = \"İki\"\n", "a.x = \"One\"\n",
                                "tr.toml:4: text \"a.y\" is missing from en.toml"},
                      BadTables{"a.x = \"Bir\"\n", "a.x = \"One\"\n[b]\nz = \"Three\"\n",
                                "en.toml:4: text \"b.z\" is missing from tr.toml"},
                      BadTables{"a.x = 1\n", "a.x = \"One\"\n",
                                "tr.toml:2: text \"a.x\" must be a string in quotes"},
                      BadTables{"a.x = \"Bir\"\n", "a.x = \"\"\n",
                                "en.toml:2: text \"a.x\" is empty"},
                      BadTables{"a.x = \"Bir\n", "a.x = \"One\"\n", "tr.toml:2: …"}));

// What makes a table a language: its own number, and the reference beside it.
TEST(TextTable, ALanguageWithoutANumberOfItsOwnOrWithoutTheReferenceIsAnError) {
  struct Case {
    std::vector<TextTables::Source> sources;
    const char* error;
  };
  const Case cases[] = {
      {{{"tr", "tr.toml", "dil.numara = 1\na = \"Bir\"\n"}, {"de", "de.toml", "a = \"Eins\"\n"}},
       "de.toml:1: no \"dil.numara\", the language's number"},
      {{{"tr", "tr.toml", "dil.numara = 1\na = \"Bir\"\n"},
        {"de", "de.toml", "a = \"Eins\"\ndil.numara = \"5\"\n"}},
       "de.toml:2: dil.numara must be a whole number from 1 up"},
      {{{"tr", "tr.toml", "[dil]\nnumara = 0\n"}},
       "tr.toml:2: dil.numara must be a whole number from 1 up"},
      {{{"tr", "tr.toml", "dil.numara = 1\na = \"Bir\"\n"},
        {"de", "de.toml", "dil.numara = 1\na = \"Eins\"\n"}},
       "de.toml: dil.numara 1 is tr.toml's too"},
      {{{"de", "de.toml", "dil.numara = 5\na = \"Eins\"\n"}},
       "no text table tr.toml among 1 tables"},
  };
  for (const Case& c : cases) {
    try {
      TextTables::parse(c.sources);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const eng::TextError& e) {
      EXPECT_EQ(e.what(), std::string(c.error));
    }
  }
}

TEST(TextTable, SectionsAndDottedKeysNameTheSameTexts) {
  // The two tables write the same key in different ways. Parsing compares the keys of both, so
  // this line alone would throw if a section and a dotted key gave different names.
  const TextTables t =
      tables_of("[dukkan]\nsatinal = \"Satın al\"\n", "dukkan.satinal = \"Buy\"\n");
  ASSERT_TRUE(t.has("dukkan.satinal"));
  EXPECT_EQ(*t.find(*t.with_code("tr"), "dukkan.satinal"), "Satın al");
  EXPECT_EQ(*t.find(*t.with_code("en"), "dukkan.satinal"), "Buy");
  // The name of a section is no text itself, and find answers with null instead of throwing.
  EXPECT_EQ(t.find(*t.with_code("en"), "dukkan"), nullptr);
  EXPECT_FALSE(t.has("dil.numara")) << "a number, not a text";
}

TEST(TextTable, TheGameHasEveryTextItsCodeShows) {
  EXPECT_NO_THROW(eng::check_code_keys(test::game_texts()));
  // These two tables agree with each other and parse without an error, so what throws below is the
  // check against the keys the code needs.
  const TextTables t = tables_of("a = \"Bir\"\n", "a = \"One\"\n");
  EXPECT_THROW(eng::check_code_keys(t), eng::TextError)
      << "the advertisement's texts are not there";
}

TEST(TextTable, TheGameRefusesToStartOnABrokenTableAndSaysWhere) {
  struct Case {
    const char* tr;
    const char* en;
    const char* error;  // within stderr, after the folder
  };
  const Case cases[] = {
      {"dil.numara = 1\na = \"Bir\"\nb = \"İki\"\n", "dil.numara = 2\na = \"One\"\n",
       "/texts/tr.toml:3: text \"b\" is missing from "},
      {"dil.numara = 1\na = \"Bir\"\n", "dil.numara = 2\na = \"One\"\n",
       ", which the game's code shows"},
  };
  for (const Case& c : cases) {
    test::TempDir scenes;
    std::filesystem::create_directories(scenes / "texts");
    std::ofstream(scenes / "texts" / "tr.toml") << c.tr;
    std::ofstream(scenes / "texts" / "en.toml") << c.en;
    std::ofstream(scenes / "s.toml") << "[[object]]\nname = \"a\"\n";
    const auto r = test::run_suzul("load s\ndump\n", {"--scenes", scenes.path().string()});
    EXPECT_EQ(r.status, 2);
    // The message holds the path of a temporary folder, which differs from run to run, so its
    // start is compared with that path and the fixed words are looked for separately.
    EXPECT_THAT(r.err, ::testing::StartsWith("suzul: " + scenes.path().string() + "/texts/"));
    EXPECT_THAT(r.err, ::testing::HasSubstr(c.error));
    // The script asks for a dump, so empty output shows that the run ended before any of its
    // commands printed something.
    EXPECT_EQ(r.out, "");
  }
}

TEST(TextTable, ATableThatIsNoFileIsSaidToBeNone) {
  test::TempDir folder;
  std::ofstream(folder / "en.toml") << "a = \"One\"\n";
  // A folder can carry a table's name. The en.toml beside it has no dil.numara, which would be an
  // error too, so the expected message also shows that the folder is reported first.
  std::filesystem::create_directory(folder / "tr.toml");
  try {
    TextTables::read(folder.path());
    FAIL() << "no error";
  } catch (const eng::TextError& e) {
    EXPECT_EQ(e.what(), (folder / "tr.toml").string() + ":1: is a folder, not a file");
  }
}

TEST(TextTable, TheGameSpeaksEveryTableBesideItsScenesInTheOrderOfTheirNumbers) {
  const TextTables& t = test::game_texts();
  std::string spoken;
  // A Language is an index from 0 in the order of the tables' numbers, not the number itself:
  // index 0 prints 1 and index 9 prints 10.
  for (Language language = 0; language < t.size(); ++language)
    spoken += std::to_string(t.number(language)) + " " + t.code(language) + " " +
              *t.find(language, eng::kNameKey) + "\n";
  EXPECT_EQ(spoken,
            "1 tr Türkçe\n2 en English\n3 es Español\n4 pt Português (Brasil)\n5 de Deutsch\n"
            "6 fr Français\n7 it Italiano\n8 ru Русский\n9 pl Polski\n10 id Bahasa Indonesia\n");
}

// ---- the language

struct Names {
  const char* names;
  const char* expected;  // the code of the table they name, or "" for none
};
void PrintTo(const Names& n, std::ostream* os) {
  *os << "\"" << n.names << "\"";
}

class LanguageNames : public ::testing::TestWithParam<Names> {};

TEST_P(LanguageNames, NameATableByCodeAndRegionElseByCode) {
  const TextTables& t = test::game_texts();
  const std::optional<Language> language = t.language_of_names(GetParam().names);
  EXPECT_EQ(language ? t.code(*language) : "", GetParam().expected) << GetParam().names;
}

// Names are tried from left to right, split at commas or colons, and the first with a table wins:
// "nl:fr:tr" skips nl and gives fr. Case does not count, and a region without a table of its own
// falls back to its language, so pt-PT gives pt. The code must match as a whole, so "trk" is not
// tr.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageNames,
    ::testing::Values(Names{"tr_TR.UTF-8", "tr"}, Names{"tr", "tr"}, Names{"TR-tr", "tr"},
                      Names{"tr@latin", "tr"}, Names{"en_GB.UTF-8", "en"}, Names{"pt-BR", "pt"},
                      Names{"pt_BR.UTF-8", "pt"}, Names{"pt-PT", "pt"}, Names{"de_DE.UTF-8", "de"},
                      Names{"de-AT,en-US", "de"}, Names{"es-419", "es"}, Names{"fr_CA.UTF-8", "fr"},
                      Names{"it-IT", "it"}, Names{"ru_RU.UTF-8", "ru"}, Names{"pl-PL", "pl"},
                      Names{"id-ID", "id"}, Names{"zh-CN:ja:ko", ""}, Names{"zh-CN,fr-FR", "fr"},
                      Names{"trk", ""}, Names{"", ""}, Names{"nl:fr:tr", "fr"},
                      Names{"ar-EG,hi-IN,en", "en"}));

// The locale variables of one case, the others unset; the old ones come back after it.
class LocaleEnvironment : public test::ScopedEnvironment {
 public:
  explicit LocaleEnvironment(const std::map<std::string, std::string>& values)
      : ScopedEnvironment(with_the_others_unset(values)) {}

 private:
  // Static because it runs before the base class is constructed. It starts with all four variables
  // unset and then lays the case's values over them; otherwise an LC_ALL from the machine running
  // the test would decide the cases that set only LANG.
  static Values with_the_others_unset(const std::map<std::string, std::string>& values) {
    Values all{{"LC_ALL", std::nullopt},
               {"LC_MESSAGES", std::nullopt},
               {"LANG", std::nullopt},
               {"LANGUAGE", std::nullopt}};
    for (const auto& [name, value] : values) all[name] = value;
    return all;
  }
};

TEST(SystemLanguage, FollowsTheLocaleOfTheEnvironmentElseEnglish) {
  struct Case {
    std::map<std::string, std::string> environment;
    const char* expected;
  };
  // LC_ALL beats LANG, and so does LC_MESSAGES. LANGUAGE is a list that goes before LANG: in
  // "nl:pl:en" nl has no table, so pl is taken. Under the C locale LANGUAGE is ignored, which
  // gives English, as does a language without a table or an environment with nothing set.
  const Case cases[] = {
      {{{"LANG", "tr_TR.UTF-8"}}, "tr"},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt"},
      {{{"LANG", "nl_NL.UTF-8"}}, "en"},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "tr_TR.UTF-8"}}, "en"},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ru"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "nl:pl:en"}}, "pl"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "tr"}}, "en"},
      {{}, "en"},
  };
  const TextTables& t = test::game_texts();
  for (const Case& c : cases) {
    // Needs a name: an unnamed temporary would put the old variables back at the end of this
    // statement, before system_language reads them. Its scope is one turn of the loop, so no case
    // sees the variables of the one before.
    const LocaleEnvironment environment(c.environment);
    EXPECT_EQ(t.code(eng::system_language(t)), c.expected)
        << ::testing::PrintToString(c.environment);
  }
}

// ---- the scenes' keys

TEST(SceneTexts, AKeyTheTablesLackIsAnErrorWithFileAndLine) {
  const char* scene =
      "[[object]]\nname = \"a\"\ntext = { key = \"anamenu.oyna\" }\n"
      "[[object]]\nname = \"b\"\ntext = { key = \"anamenu.oyan\" }\n";
  try {
    eng::parse_scene(scene, "s.toml", "s", &test::game_texts());
    FAIL() << "no error";
  } catch (const eng::SceneError& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("s.toml:6: no text \"anamenu.oyan\" in "));
  }
  EXPECT_NO_THROW(eng::parse_scene(scene, "s.toml", "s")) << "without tables nothing is checked";
}

// Bytes from 0x80 up count as letters because UTF-8 writes ş or Cyrillic with them. A sign such as
// "·" therefore counts too, while ASCII digits and punctuation do not. The unsigned char keeps the
// value in the range std::isalpha accepts.
bool has_letters(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

TEST(SceneTexts, EveryWordOnScreenIsNamedByAKeyBothTablesHold) {
  const std::vector<std::filesystem::path> files = test::scene_files();
  // Without this, a wrong or empty folder would give no files and the test would pass having
  // looked at nothing.
  ASSERT_GT(files.size(), 20u);
  std::string written_in;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::optional<eng::SceneDesc> desc;
    // Parsing with the tables already refuses an unknown key. A throw leaves the test here, so
    // desc is set wherever it is read below.
    ASSERT_NO_THROW(
        desc = eng::parse_scene(test::read_file(file), file.string(), "s", &test::game_texts()));
    for (const auto& object : desc->objects)
      for (const auto& component : object.components) {
        if (component.info != eng::Text::class_info) continue;
        std::string key, text;
        for (const auto& field : component.fields) {
          const auto* value = std::get_if<std::string>(&field.value);
          if (value && field.info->name == "key") key = *value;
          if (value && field.info->name == "text") text = *value;
        }
        // Words beside a key are allowed. Without a key, "0" passes, since a number reads the same
        // in every language, and "Oyna" is listed.
        if (key.empty() && has_letters(text))
          written_in += file.filename().string() + " " + object.name + ": \"" + text + "\"\n";
      }
  }
  EXPECT_EQ(written_in, "") << "words written into scenes instead of named by a key";
}

// ---- every text fits its box

class TextFit : public test::EngineTest {
 protected:
  // Text is measured with a software renderer that draws into memory, so no window is needed. The
  // order matters: the renderer is made for the surface, and the painter for the renderer.
  void SetUp() override {
    boot(test::game_scenes());
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32));
    target_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    painter_ = std::make_unique<eng::TextPainter>(target_.get());
  }
  // Released in the reverse order of their making, the user before what it uses, and all of them
  // before the engine's own teardown.
  void TearDown() override {
    painter_.reset();
    target_.reset();
    surface_.reset();
    EngineTest::TearDown();
  }

  // Every keyed text of `scene` (every panel shown) too big for its box in a language, or
  // wrapping onto more lines than the Turkish its box was made for.
  std::string overflowing(const std::string& scene) {
    engine().load_now(scene);
    for (const auto& object : engine().world().objects()) object->set_active(true);
    eng::UiLayout layout;
    layout.build(engine().world(), eng::kReferenceCanvas);
    std::string out;
    int checked = 0;
    for (const eng::UiNode& node : layout.nodes()) {
      const eng::Text* text = node.object->find<eng::Text>();
      // A node with no zoom is skipped, since its box is found below by dividing by the zoom.
      if (!text || text->key.empty() || node.zoom <= 0.0f) continue;
      ++checked;
      eng::TextStyle style;
      style.pixel_size = text->font_size;
      style.bold = text->bold;
      // The node's size includes its zoom while font_size does not, so the zoom is taken out
      // first: a node 300 wide at zoom 1.5 has a box 200 wide.
      const glm::vec2 box = node.size / node.zoom;
      const auto needs = [&](Language language) {
        return painter_->extent(*engine().texts().find(language, text->key), style, box.x);
      };
      const eng::TextTables& tables = engine().texts();
      const glm::vec2 turkish = needs(tables.reference());
      for (Language language = 0; language < tables.size(); ++language) {
        const glm::vec2 room = needs(language);
        // Half a pixel is left for rounding. The last condition catches an extra line even where
        // the box has room: if the Turkish is 40 high and a translation 80, it is listed in a box
        // of 100 too.
        if (room.x > box.x + 0.5f || room.y > box.y + 0.5f || room.y > turkish.y + 0.5f)
          out += node.object->name() + " in " + tables.code(language) + " needs " + size(room) +
                 " of " + size(box) + " (Turkish: " + size(turkish) + ")\n";
      }
    }
    // Guards against a scene or layout that yields almost no keyed texts, for which an empty list
    // would mean nothing.
    EXPECT_GT(checked, 10) << scene;
    return out;
  }

  static std::string size(glm::vec2 v) {
    // Fractions are cut off, so a report can show equal numbers: 200.7 in a box of 200 is too
    // wide, but prints as 200 of 200.
    return std::to_string(static_cast<int>(v.x)) + "×" + std::to_string(static_cast<int>(v.y));
  }

  // The deleter is a function pointer, part of the pointer's type, so it must be given here; reset
  // later replaces just the surface.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{nullptr, SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target_{nullptr,
                                                                        SDL_DestroyRenderer};
  std::unique_ptr<eng::TextPainter> painter_;
};

TEST_F(TextFit, EveryTextFitsItsBoxInEveryLanguageOnNoMoreLinesThanTheTurkish) {
  for (const char* scene : {"anamenü", "oyun"}) EXPECT_EQ(overflowing(scene), "") << scene;
}

TEST_F(TextFit, TheAdvertisementCardFitsInEveryLanguageOnNoMoreLinesThanTheTurkish) {
  using Shown = eng::SimulatedAds::OnScreen;
  const Shown states[] = {{false, "suzul-gecis", 2.0, false, false},
                          {false, "suzul-gecis", 0.0, false, true},
                          {true, "suzul-odullu-devam", 4.0, false, true},
                          {true, "suzul-odullu-x2", 0.0, true, true}};
  std::string out;
  for (const Shown& shown : states) {
    std::vector<std::vector<eng::AdCardLine>> by_language;
    for (Language language = 0; language < engine().texts().size(); ++language) {
      // The store holds a table's number, not its index. follow_language then makes the engine
      // take up the stored choice, which has to happen before the lines are built, because text_of
      // is handed over without a language.
      engine().store().set(eng::kLanguageKey, engine().texts().number(language));
      engine().follow_language();
      by_language.push_back(eng::ad_card_lines(shown, eng::text_of));
    }
    // Entry 0 is the Turkish, whose table has the lowest number. Line i is compared across the
    // languages, so the card must have the same lines in the same order in each.
    for (std::size_t i = 0; i < by_language[0].size(); ++i) {
      const auto needs = [&](const eng::AdCardLine& line) {
        eng::TextStyle style;
        style.pixel_size = line.font_size;
        return painter_->extent(line.words, style, line.size.x);
      };
      const glm::vec2 turkish = needs(by_language[0][i]);
      for (const auto& lines : by_language) {
        const eng::AdCardLine& line = lines[i];
        const glm::vec2 room = needs(line);
        if (room.x > line.size.x + 0.5f || room.y > line.size.y + 0.5f || room.y > turkish.y + 0.5f)
          out += "\"" + line.words + "\" needs " + size(room) + " of " + size(line.size) + "\n";
      }
    }
  }
  EXPECT_EQ(out, "");
}

// ---- choosing the language

std::string shown(const test::Json& dump, const std::string& object) {
  // The first "text" is the component's class and the second its field: the words now displayed,
  // not the key they came from.
  return test::fields_of(dump, object, "text")["text"].get<std::string>();
}

TEST(LanguageSwitch, ChangesEveryTextAtOnceAndIsKeptAcrossARestart) {
  // The five dumps are: settings open in Turkish, one step on to English, English again after the
  // restart, one step back to Turkish, and one more step back, which goes round from number 1 to
  // the last table, number 10.
  const auto r = test::run_suzul(
      "store dil 1\nload anamenü\nframe 2\npress ayarlartuşu\nframe 2\ndump\n"
      "press sonrakidiltuşu\nframe 2\ndump\n"
      "restart\nload anamenü\nframe 1\ndump\n"
      "press ayarlartuşu\nframe 2\npress öncekidiltuşu\nframe 2\ndump\n"
      "press öncekidiltuşu\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = test::dumps_of(r);
  ASSERT_EQ(dumps.size(), 5u);
  const test::Json &english = dumps[1], &restarted = dumps[2], &turkish = dumps[3],
                   &indonesian = dumps[4];
  EXPECT_EQ(shown(dumps[0], "dilyazısı"), "Türkçe");
  EXPECT_EQ(english["store"]["dil"], 2);
  EXPECT_EQ(test::scene_loads(english), std::vector<std::string>{}) << "no reload";
  for (const auto& [object, words] :
       std::map<std::string, std::string>{{"ayarbaşlığı", "Settings"},
                                          {"oynayazı", "Play"},
                                          {"dükkanbaşlığı", "Shop"},
                                          {"karakter3satınalyazı", "Buy"},
                                          {"dilyazısı", "English"}}) {
    EXPECT_EQ(shown(english, object), words);
    EXPECT_EQ(shown(restarted, object), words) << "after a restart";
  }
  EXPECT_EQ(turkish["store"]["dil"], 1);
  EXPECT_EQ(shown(turkish, "ayarbaşlığı"), "Ayarlar");
  EXPECT_EQ(shown(turkish, "dilyazısı"), "Türkçe");
  EXPECT_EQ(indonesian["store"]["dil"], 10) << "the first is preceded by the last";
  EXPECT_EQ(shown(indonesian, "ayarbaşlığı"), "Pengaturan");
  EXPECT_EQ(shown(indonesian, "dilyazısı"), "Bahasa Indonesia");
}

TEST(LanguageSwitch, TheStoredChoiceElseTheSystemsLanguage) {
  struct Case {
    const char* locale;
    const char* stored;  // a driver line, or ""
    const char* play;    // what the menu's play button says
    const char* gun;     // the play field's first gun
  };
  // Without a stored choice the locale decides, and Dutch, which has no table, gives English. A
  // stored number beats the locale: 8 is Russian even on a Turkish system. 99 belongs to no table,
  // so the Polish locale decides.
  const Case cases[] = {
      {"tr_TR.UTF-8", "", "Oyna", "1/9 · Tabanca"},
      {"nl_NL.UTF-8", "", "Play", "1/9 · Pistol"},
      {"de_DE.UTF-8", "", "Spielen", "1/9 · Pistole"},
      {"pt_BR.UTF-8", "", "Jogar", "1/9 · Pistola"},
      // The choices kept before there were more languages than two.
      {"de_DE.UTF-8", "store dil 1\n", "Oyna", "1/9 · Tabanca"},
      {"tr_TR.UTF-8", "store dil 2\n", "Play", "1/9 · Pistol"},
      {"tr_TR.UTF-8", "store dil 8\n", "Играть", "1/9 · Пистолет"},
      // A language whose table is gone: the system's again, the choice kept for its return.
      {"pl_PL.UTF-8", "store dil 99\n", "Graj", "1/9 · Pistolet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.stored);
    const LocaleEnvironment environment(std::map<std::string, std::string>{{"LC_ALL", c.locale}});
    // The stored choice comes before the first load, so the menu is already built with it.
    const auto r = test::run_suzul(std::string(c.stored) + "load anamenü\ndump\nload oyun\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = test::dumps_of(r);
    EXPECT_EQ(shown(dumps[0], "oynayazı"), c.play);
    EXPECT_EQ(shown(dumps[1], "gun1adı"), c.gun);
  }
}

TEST(LanguageSwitch, AChoiceWrittenToTheStoreShowsOnThePlayFieldByTheNextFrame) {
  // The second store command comes after the scene is loaded and past the settings panel, so the
  // one frame that follows has to notice the change by itself.
  const auto r = test::run_suzul("store dil 1\nload oyun\nframe 1\nstore dil 2\nframe 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const test::Json dump = test::last_dump(r);
  EXPECT_EQ(shown(dump, "devambaşlık"), "Do you want to continue?");
  EXPECT_EQ(shown(dump, "gun2adı"), "2/9 · Double Barrel") << "hidden objects change too";
  EXPECT_EQ(shown(dump, "skor"), "0") << "numbers keep their own text";
}

class CodeChosenTexts : public test::EngineTest {
 protected:
  void SetUp() override {
    boot(test::game_scenes());
    // Fixes the language to Turkish before the scene loads, so the texts expected below do not
    // depend on the locale of the machine.
    engine().store().set(eng::kLanguageKey, 1);
    engine().load_now("anamenü");
    frames(1);
  }
};

TEST_F(CodeChosenTexts, AKeyGivenByCodeShowsAtOnceAndFollowsTheLanguage) {
  eng::Text& label = *object("altbaşlık").find<eng::Text>();
  eng::show_key(label, "dukkan.paranyok");
  EXPECT_EQ(label.text, "Paran yetmiyor!");
  eng::choose_language(*test::game_texts().with_code("en"));
  EXPECT_EQ(label.text, "Not enough money!") << "at once, no frame needed";
  // Choosing takes an index but stores the table's number: English is index 1 and number 2.
  EXPECT_EQ(engine().store().get(eng::kLanguageKey), 2);
  EXPECT_THROW(eng::show_key(label, "dukkan.yok"), eng::TextError);
  EXPECT_EQ(label.key, "dukkan.paranyok") << "a bad key changes nothing";
}

TEST(LanguageSwitch, AKeySetByTheDriverShowsItsWordsInTheSameDump) {
  const auto r = test::run_suzul(
      "store dil 2\nload anamenü\nset oynayazı text key dukkan.baslik\ndump\n"
      "set oynayazı text key dukkan.yok\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(shown(test::dumps_of(r).at(0), "oynayazı"), "Shop");
  EXPECT_THAT(r.err, ::testing::HasSubstr("line 5: "));
  EXPECT_THAT(r.err, ::testing::HasSubstr("no text \"dukkan.yok\""));
}

// The game's scenes and tables copied, and one table more: Esperanto, made from the Turkish with
// a few of its lines in Esperanto.
class OneMoreTable {
 public:
  OneMoreTable() {
    std::filesystem::copy(test::game_scenes(), folder_.path(),
                          std::filesystem::copy_options::recursive);
    std::string table = test::read_file(test::game_scenes() / "texts" / "tr.toml");
    // Turkish is the base because a table must hold every key the others have. The number has to
    // change as well, since two tables may not share one; 40 puts the new table last.
    for (const auto& [line, esperanto] : std::map<std::string, std::string>{
             {"dil.ad = \"Türkçe\"", "dil.ad = \"Esperanto\""},
             {"dil.numara = 1", "dil.numara = 40"},
             {"anamenu.oyna = \"Oyna\"", "anamenu.oyna = \"Ludi\""}}) {
      // The newline makes the match reach the end of the line, so "dil.numara = 1" cannot match
      // the start of "dil.numara = 10". Just the line's own length is replaced, which keeps the
      // newline.
      const std::size_t at = table.find(line + "\n");
      // An EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be used
      // in a constructor; the check below it keeps replace from a position that was not found.
      EXPECT_NE(at, std::string::npos) << line;
      if (at != std::string::npos) table.replace(at, line.size(), esperanto);
    }
    std::ofstream(folder_ / "texts" / "eo.toml") << table;
  }
  std::string scenes() const { return folder_.path().string(); }

 private:
  // Owns the copied files, so the object must outlive the run that reads them.
  test::TempDir folder_;
};

TEST(TextTable, ANewLanguageIsOneMoreFileBesideTheOthers) {
  const OneMoreTable tables;
  const LocaleEnvironment environment(std::map<std::string, std::string>{{"LC_ALL", "eo.UTF-8"}});
  // The new table is last, so the next language after it is the first, Turkish, stored as 1, and
  // one step back returns to it and stores 40. Before the first press the locale alone chose it,
  // and that is not written to the store.
  const auto r = test::run_suzul(
      "load anamenü\nframe 1\ndump\npress ayarlartuşu\nframe 2\npress sonrakidiltuşu\nframe 2\n"
      "dump\npress öncekidiltuşu\nframe 2\ndump\n",
      {"--scenes", tables.scenes()});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = test::dumps_of(r);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(shown(dumps[0], "oynayazı"), "Ludi") << "the system's language";
  EXPECT_EQ(shown(dumps[0], "dilyazısı"), "Esperanto");
  EXPECT_FALSE(dumps[0]["store"].contains("dil")) << "nothing chosen yet";
  EXPECT_EQ(shown(dumps[1], "dilyazısı"), "Türkçe") << "the last table is followed by the first";
  EXPECT_EQ(dumps[1]["store"]["dil"], 1);
  EXPECT_EQ(shown(dumps[2], "dilyazısı"), "Esperanto");
  EXPECT_EQ(dumps[2]["store"]["dil"], 40) << "kept under its own number";
}

}  // namespace
