#pragma once
// Every text the player reads, one table per language beside the scenes (scenes/texts/<code>.toml):
// a key a line, `section.name = "words"`. Scenes name a text by its key, the code by a TextKey;
// every table must hold every key, or reading them fails with the file and the line.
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

// A language is one table, scenes/texts/<code>.toml, that names itself ("dil.ad") and gives
// itself a number ("dil.numara") under which the player's choice is kept: a store holds only ints
// and floats, and a number the table owns stays the same whatever tables are added or removed.
// Türkçe (1) is the reference every table must match key for key; English (2) is the fallback.
using Language = std::size_t;  // a table's place in TextTables, in the order of their numbers
inline constexpr const char* kReferenceCode = "tr";
inline constexpr const char* kFallbackCode = "en";
inline constexpr const char* kNameKey = "dil.ad";
inline constexpr const char* kNumberKey = "dil.numara";

// The player's choice: 0 follows the system, else the number of a table (1 Türkçe, 2 English).
inline constexpr Key<std::int32_t> kLanguageKey{"dil"};

struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TextTables {
 public:
  struct Source {
    std::string code;  // "tr", "pt"
    std::string file;  // for messages
    std::string text;
  };
  struct Table {
    std::string code;
    std::string file;
    std::int32_t number = 0;
  };
  // One source a language; one of them must be the reference.
  static TextTables parse(const std::vector<Source>& sources);
  // Every <code>.toml in `folder`.
  static TextTables read(const std::filesystem::path& folder);

  const std::string* find(Language language, std::string_view key) const;
  bool has(std::string_view key) const { return entries_.contains(key); }
  std::vector<std::string> keys() const;
  std::size_t size() const { return tables_.size(); }
  const Table& table(Language language) const { return tables_.at(language); }
  const std::string& code(Language language) const { return table(language).code; }
  const std::string& file(Language language) const { return table(language).file; }
  std::int32_t number(Language language) const { return table(language).number; }
  std::optional<Language> with_code(std::string_view code) const;
  std::optional<Language> with_number(std::int32_t number) const;
  Language reference() const { return *with_code(kReferenceCode); }
  // For a system none of the tables speaks: English where there is a table of it.
  Language fallback() const { return with_code(kFallbackCode).value_or(reference()); }

  // The first of a ':'- or ','-separated list of locale or language names ("pt_BR.UTF-8:tr",
  // "pt-BR,en") that names a table, by code and region ("pt-br") and else by code alone ("pt").
  std::optional<Language> language_of_names(std::string_view names) const;

 private:
  std::vector<Table> tables_;
  std::map<std::string, std::vector<std::string>, std::less<>> entries_;
};

// The language of the host's names for the player's languages (host::language_names), else the
// fallback.
Language system_language(const TextTables& tables);

// A text that code shows rather than a scene, declared once at namespace scope; reading the
// tables checks that they hold it.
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

}  // namespace eng
