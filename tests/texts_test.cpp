// The text tables: reading them and their errors, the language a player gets, every scene's
// texts named by keys both tables hold, every text fitting its box in both languages, and the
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
#include "platform/core/object.hpp"
#include "platform/render/font.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "support.hpp"

namespace {

using eng::Language;
using eng::TextTables;

TextTables tables_of(const char* tr, const char* en) {
  return TextTables::parse({{{"tr.toml", tr}, {"en.toml", en}}});
}

// ---- reading the tables

struct BadTables {
  const char* tr;
  const char* en;
  const char* error;  // the whole message, or its start when it ends in "…"
};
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
    if (expected.ends_with("…"))
      EXPECT_THAT(e.what(), ::testing::StartsWith(expected.substr(0, expected.size() - 3)));
    else
      EXPECT_EQ(e.what(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableErrors,
    ::testing::Values(BadTables{"a.x = \"Bir\"\n\na.y = \"İki\"\n", "a.x = \"One\"\n",
                                "tr.toml:3: text \"a.y\" is missing from en.toml"},
                      BadTables{"a.x = \"Bir\"\n", "a.x = \"One\"\n[b]\nz = \"Three\"\n",
                                "en.toml:3: text \"b.z\" is missing from tr.toml"},
                      BadTables{"a.x = 1\n", "a.x = \"One\"\n",
                                "tr.toml:1: text \"a.x\" must be a string in quotes"},
                      BadTables{"a.x = \"Bir\"\n", "a.x = \"\"\n",
                                "en.toml:1: text \"a.x\" is empty"},
                      BadTables{"a.x = \"Bir\n", "a.x = \"One\"\n", "tr.toml:1: …"}));

TEST(TextTable, SectionsAndDottedKeysNameTheSameTexts) {
  const TextTables t =
      tables_of("[dukkan]\nsatinal = \"Satın al\"\n", "dukkan.satinal = \"Buy\"\n");
  ASSERT_TRUE(t.has("dukkan.satinal"));
  EXPECT_EQ(*t.find(Language::tr, "dukkan.satinal"), "Satın al");
  EXPECT_EQ(*t.find(Language::en, "dukkan.satinal"), "Buy");
  EXPECT_EQ(t.find(Language::en, "dukkan"), nullptr);
}

TEST(TextTable, TheGameHasEveryTextItsCodeShows) {
  EXPECT_NO_THROW(eng::check_code_keys(test::game_texts()));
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
      {"a = \"Bir\"\nb = \"İki\"\n", "a = \"One\"\n",
       "/texts/tr.toml:2: text \"b\" is missing from "},
      {"a = \"Bir\"\n", "a = \"One\"\n", ", which the game's code shows"},
  };
  for (const Case& c : cases) {
    test::TempDir scenes;
    std::filesystem::create_directories(scenes / "texts");
    std::ofstream(scenes / "texts" / "tr.toml") << c.tr;
    std::ofstream(scenes / "texts" / "en.toml") << c.en;
    std::ofstream(scenes / "s.toml") << "[[object]]\nname = \"a\"\n";
    const auto r = test::run_suzul("load s\ndump\n", {"--scenes", scenes.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, ::testing::StartsWith("suzul: " + scenes.path().string() + "/texts/"));
    EXPECT_THAT(r.err, ::testing::HasSubstr(c.error));
    EXPECT_EQ(r.out, "");
  }
}

TEST(TextTable, ATableThatIsNoFileIsSaidToBeNone) {
  test::TempDir folder;
  std::ofstream(folder / "en.toml") << "a = \"One\"\n";
  std::filesystem::create_directory(folder / "tr.toml");
  try {
    TextTables::read(folder.path());
    FAIL() << "no error";
  } catch (const eng::TextError& e) {
    EXPECT_EQ(e.what(), (folder / "tr.toml").string() + ":1: is a folder, not a file");
  }
}

// ---- the language

struct Names {
  const char* names;
  Language expected;
};
void PrintTo(const Names& n, std::ostream* os) {
  *os << "\"" << n.names << "\"";
}

class LanguageNames : public ::testing::TestWithParam<Names> {};

TEST_P(LanguageNames, TurkishForTrEnglishOtherwise) {
  EXPECT_EQ(eng::language_of_names(GetParam().names), GetParam().expected) << GetParam().names;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageNames,
    ::testing::Values(Names{"tr_TR.UTF-8", Language::tr}, Names{"tr", Language::tr},
                      Names{"TR-tr", Language::tr}, Names{"tr@latin", Language::tr},
                      Names{"en_GB.UTF-8", Language::en}, Names{"de_DE.UTF-8", Language::en},
                      Names{"trk", Language::en}, Names{"", Language::en},
                      Names{"de:fr:tr", Language::tr}, Names{"de-DE,en-US,tr", Language::en}));

// The locale variables of one case, the others unset; the old ones come back after it.
class LocaleEnvironment : public test::ScopedEnvironment {
 public:
  explicit LocaleEnvironment(const std::map<std::string, std::string>& values)
      : ScopedEnvironment(with_the_others_unset(values)) {}

 private:
  static Values with_the_others_unset(const std::map<std::string, std::string>& values) {
    Values all{{"LC_ALL", std::nullopt},
               {"LC_MESSAGES", std::nullopt},
               {"LANG", std::nullopt},
               {"LANGUAGE", std::nullopt}};
    for (const auto& [name, value] : values) all[name] = value;
    return all;
  }
};

TEST(SystemLanguage, FollowsTheLocaleOfTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    Language expected;
  };
  const Case cases[] = {
      {{{"LANG", "tr_TR.UTF-8"}}, Language::tr},
      {{{"LANG", "de_DE.UTF-8"}}, Language::en},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "tr_TR.UTF-8"}}, Language::en},
      {{{"LC_MESSAGES", "tr_TR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::tr},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "tr:en"}}, Language::tr},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "tr"}}, Language::en},
      {{}, Language::en},
  };
  for (const Case& c : cases) {
    const LocaleEnvironment environment(c.environment);
    EXPECT_EQ(eng::system_language(), c.expected) << ::testing::PrintToString(c.environment);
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

bool has_letters(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

TEST(SceneTexts, EveryWordOnScreenIsNamedByAKeyBothTablesHold) {
  const std::vector<std::filesystem::path> files = test::scene_files();
  ASSERT_GT(files.size(), 20u);
  std::string written_in;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::optional<eng::SceneDesc> desc;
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
        if (key.empty() && has_letters(text))
          written_in += file.filename().string() + " " + object.name + ": \"" + text + "\"\n";
      }
  }
  EXPECT_EQ(written_in, "") << "words written into scenes instead of named by a key";
}

// ---- every text fits its box

class TextFit : public test::EngineTest {
 protected:
  void SetUp() override {
    boot(test::game_scenes());
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32));
    target_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    painter_ = std::make_unique<eng::TextPainter>(target_.get());
  }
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
      if (!text || text->key.empty() || node.zoom <= 0.0f) continue;
      ++checked;
      eng::TextStyle style;
      style.pixel_size = text->font_size;
      style.bold = text->bold;
      const glm::vec2 box = node.size / node.zoom;
      const auto needs = [&](Language language) {
        return painter_->extent(*engine().texts().find(language, text->key), style, box.x);
      };
      const glm::vec2 turkish = needs(Language::tr);
      for (Language language : eng::kLanguages) {
        const glm::vec2 room = needs(language);
        if (room.x > box.x + 0.5f || room.y > box.y + 0.5f || room.y > turkish.y + 0.5f)
          out += node.object->name() + " in " + eng::code_of(language) + " needs " + size(room) +
                 " of " + size(box) + " (Turkish: " + size(turkish) + ")\n";
      }
    }
    EXPECT_GT(checked, 10) << scene;
    return out;
  }

  static std::string size(glm::vec2 v) {
    return std::to_string(static_cast<int>(v.x)) + "×" + std::to_string(static_cast<int>(v.y));
  }

  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{nullptr, SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target_{nullptr,
                                                                        SDL_DestroyRenderer};
  std::unique_ptr<eng::TextPainter> painter_;
};

TEST_F(TextFit, EveryTextFitsItsBoxInBothLanguagesOnNoMoreLinesThanTheTurkish) {
  for (const char* scene : {"anamenü", "oyun"}) EXPECT_EQ(overflowing(scene), "") << scene;
}

TEST_F(TextFit, TheAdvertisementCardFitsInBothLanguagesOnNoMoreLinesThanTheTurkish) {
  using Shown = eng::SimulatedAds::OnScreen;
  const Shown states[] = {{false, "suzul-gecis", 2.0, false, false},
                          {false, "suzul-gecis", 0.0, false, true},
                          {true, "suzul-odullu-devam", 4.0, false, true},
                          {true, "suzul-odullu-x2", 0.0, true, true}};
  std::string out;
  for (const Shown& shown : states) {
    std::vector<std::vector<eng::AdCardLine>> by_language;
    for (Language language : eng::kLanguages) {
      engine().store().set(eng::kLanguageKey, eng::stored_value(language));
      engine().follow_language();
      by_language.push_back(eng::ad_card_lines(shown));
    }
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
  return test::fields_of(dump, object, "text")["text"].get<std::string>();
}

TEST(LanguageSwitch, ChangesEveryTextAtOnceAndIsKeptAcrossARestart) {
  const auto r = test::run_suzul(
      "load anamenü\nframe 2\npress ayarlartuşu\nframe 2\ndump\n"
      "press englishtuşu\nframe 2\ndump\n"
      "restart\nload anamenü\nframe 1\ndump\n"
      "press ayarlartuşu\nframe 2\npress türkçetuşu\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = test::dumps_of(r);
  ASSERT_EQ(dumps.size(), 4u);
  const test::Json &english = dumps[1], &restarted = dumps[2], &turkish = dumps[3];
  EXPECT_EQ(english["store"]["dil"], 2);
  EXPECT_EQ(test::scene_loads(english), std::vector<std::string>{}) << "no reload";
  for (const auto& [object, words] :
       std::map<std::string, std::string>{{"ayarbaşlığı", "Settings"},
                                          {"oynayazı", "Play"},
                                          {"dükkanbaşlığı", "Shop"},
                                          {"karakter3satınalyazı", "Buy"},
                                          {"türkçeyazı", "Türkçe"}}) {
    EXPECT_EQ(shown(english, object), words);
    EXPECT_EQ(shown(restarted, object), words) << "after a restart";
  }
  EXPECT_EQ(test::fields_of(english, "englishtuşu", "button")["sprite"], "tus_sari");
  EXPECT_EQ(test::fields_of(english, "türkçetuşu", "button")["sprite"], "tus_mavi");
  EXPECT_EQ(turkish["store"]["dil"], 1);
  EXPECT_EQ(shown(turkish, "ayarbaşlığı"), "Ayarlar");
  EXPECT_EQ(shown(turkish, "englishyazı"), "English");
  EXPECT_EQ(test::fields_of(turkish, "türkçetuşu", "button")["sprite"], "tus_sari");
}

TEST(LanguageSwitch, TheStoredChoiceElseTheSystemsLanguage) {
  struct Case {
    const char* locale;
    const char* stored;  // a driver line, or ""
    const char* play;    // what the menu's play button says
    const char* gun;     // the play field's first gun
  };
  const Case cases[] = {
      {"tr_TR.UTF-8", "", "Oyna", "1/9 · Tabanca"},
      {"de_DE.UTF-8", "", "Play", "1/9 · Pistol"},
      {"de_DE.UTF-8", "store dil 1\n", "Oyna", "1/9 · Tabanca"},
      {"tr_TR.UTF-8", "store dil 2\n", "Play", "1/9 · Pistol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.stored);
    const LocaleEnvironment environment(std::map<std::string, std::string>{{"LC_ALL", c.locale}});
    const auto r = test::run_suzul(std::string(c.stored) + "load anamenü\ndump\nload oyun\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = test::dumps_of(r);
    EXPECT_EQ(shown(dumps[0], "oynayazı"), c.play);
    EXPECT_EQ(shown(dumps[1], "gun1adı"), c.gun);
  }
}

TEST(LanguageSwitch, AChoiceWrittenToTheStoreShowsOnThePlayFieldByTheNextFrame) {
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
    engine().store().set(eng::kLanguageKey, 1);
    engine().load_now("anamenü");
    frames(1);
  }
};

TEST_F(CodeChosenTexts, AKeyGivenByCodeShowsAtOnceAndFollowsTheLanguage) {
  eng::Text& label = *object("altbaşlık").find<eng::Text>();
  eng::show_key(label, "dukkan.paranyok");
  EXPECT_EQ(label.text, "Paran yetmiyor!");
  eng::choose_language(Language::en);
  EXPECT_EQ(label.text, "Not enough money!") << "at once, no frame needed";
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

}  // namespace
