#pragma once
// Every text the player reads, one table per language beside the scenes (scenes/texts/tr.toml,
// en.toml): a key a line, `section.name = "words"`. Scenes name a text by its key, the code by a
// TextKey; both tables must hold every key, or reading them fails with the file and the line.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.hpp"

namespace eng {

class World;
class Text;

enum class Language { tr, en };  // Turkish is the reference
inline constexpr std::array kLanguages{Language::tr, Language::en};
const char* code_of(Language language);  // "tr", "en"

// The player's choice: 0 follows the system, 1 Türkçe, 2 English.
inline constexpr Key<std::int32_t> kLanguageKey{"dil"};
std::optional<Language> chosen_language(std::int32_t stored);
std::int32_t stored_value(Language language);

// The first of a ':'-separated list of locale or language names ("de_DE.UTF-8:tr", "tr-TR,en")
// that names a language of the game; English when none does.
Language language_of_names(std::string_view names);
// The desktop's: LC_ALL, else LC_MESSAGES, else LANG, with GNU's LANGUAGE list ahead of it
// unless the locale is C; the browser's: navigator.languages.
Language system_language();

struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TextTables {
 public:
  struct Source {
    std::string file;  // for messages
    std::string text;
  };
  // One source per language in kLanguages order.
  static TextTables parse(const std::array<Source, kLanguages.size()>& sources);
  static TextTables read(const std::filesystem::path& folder);
  static std::filesystem::path file_of(const std::filesystem::path& folder, Language language);

  const std::string* find(Language language, std::string_view key) const;
  bool has(std::string_view key) const { return entries_.contains(key); }
  std::vector<std::string> keys() const;
  const std::string& file(Language language) const { return files_[index(language)]; }
  static std::size_t index(Language language) { return static_cast<std::size_t>(language); }

 private:
  std::array<std::string, kLanguages.size()> files_;
  std::map<std::string, std::array<std::string, kLanguages.size()>, std::less<>> entries_;
};

// A text that code shows rather than a scene, declared once at namespace scope; reading the
// tables checks that both hold it.
class TextKey {
 public:
  explicit TextKey(const char* key);
  const char* key;
};
const std::vector<const TextKey*>& code_text_keys();

// Throws TextError naming the first code key a table lacks.
void check_code_keys(const TextTables& tables);

// Writes every keyed text of the world, templates included, in `language`; a key the tables
// lack shows as itself.
void show_texts(World& world, const TextTables& tables, Language language);

// Gives `label` the text of `key` in the language shown, and again whenever the language changes;
// a key the tables lack is a broken step (TextError).
void show_key(Text& label, std::string key);

// The running engine's words, in the language shown.
const std::string& text_of(const TextKey& key);
Language shown_language();
// Keeps the player's choice in the store and shows every text in it at once.
void choose_language(Language language);

}  // namespace eng
