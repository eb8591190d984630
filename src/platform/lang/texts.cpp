#include "platform/lang/texts.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <toml++/toml.h>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/ui/widgets.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace eng {

const char* code_of(Language language) {
  return language == Language::tr ? "tr" : "en";
}

std::optional<Language> chosen_language(std::int32_t stored) {
  if (stored == 1) return Language::tr;
  if (stored == 2) return Language::en;
  return std::nullopt;
}

std::int32_t stored_value(Language language) {
  return language == Language::tr ? 1 : 2;
}

namespace {

// "tr_TR.UTF-8", "tr-TR", "TR" → "tr".
std::string language_part(std::string_view name) {
  std::string part(name.substr(0, name.find_first_of("_-.@")));
  for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return part;
}

}  // namespace

Language language_of_names(std::string_view names) {
  while (!names.empty()) {
    const std::size_t end = std::min(names.find_first_of(":,"), names.size());
    const std::string part = language_part(names.substr(0, end));
    for (Language language : kLanguages)
      if (part == code_of(language)) return language;
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return Language::en;
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(char*, suzul_browser_languages, (), {
  const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language || ""];
  const text = list.join(":");
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

Language system_language() {
  const std::unique_ptr<char, decltype(&std::free)> names(suzul_browser_languages(), std::free);
  return language_of_names(names ? names.get() : "");
}
#else
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Language system_language() {
  std::string locale = environment("LC_ALL");
  if (locale.empty()) locale = environment("LC_MESSAGES");
  if (locale.empty()) locale = environment("LANG");
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
    return Language::en;  // gettext ignores LANGUAGE under the C locale too
  const std::string preferred = environment("LANGUAGE");
  return language_of_names(preferred.empty() ? locale : preferred + ":" + locale);
}
#endif

namespace {

class TableReader {
 public:
  TableReader(const std::string& file, std::map<std::string, int>& lines,
              std::map<std::string, std::string>& words)
      : file_(file), lines_(lines), words_(words) {}

  void run(std::string_view text) {
    toml::table root;
    try {
      root = toml::parse(text, file_);
    } catch (const toml::parse_error& e) {
      fail(static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    walk(root, "");
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw TextError(file_ + ":" + std::to_string(line) + ": " + what);
  }

  void walk(const toml::table& table, const std::string& prefix) {
    for (auto&& [k, node] : table) {
      const std::string key = prefix + std::string(k.str());
      const int line = static_cast<int>(node.source().begin.line);
      if (const toml::table* sub = node.as_table()) {
        walk(*sub, key + ".");
        continue;
      }
      if (!node.is_string()) fail(line, "text \"" + key + "\" must be a string in quotes");
      std::string words = *node.value<std::string>();
      if (words.empty()) fail(line, "text \"" + key + "\" is empty");
      lines_[key] = line;
      words_[key] = std::move(words);
    }
  }

  const std::string& file_;
  std::map<std::string, int>& lines_;
  std::map<std::string, std::string>& words_;
};

std::string read_file(const std::filesystem::path& file) {
  // A folder opens as an empty file would, and a pipe would never end.
  if (std::error_code error;
      std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
    throw TextError(file.string() + ":1: " +
                    (std::filesystem::is_directory(file, error) ? "is a folder, not a file"
                                                                : "is not a regular file"));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TextError(file.string() + ":1: cannot read the text table");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TextTables TextTables::parse(const std::array<Source, kLanguages.size()>& sources) {
  std::array<std::map<std::string, int>, kLanguages.size()> lines;
  std::array<std::map<std::string, std::string>, kLanguages.size()> words;
  TextTables tables;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    tables.files_[i] = sources[i].file;
    TableReader(sources[i].file, lines[i], words[i]).run(sources[i].text);
  }
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (std::size_t other = 0; other < sources.size(); ++other)
      for (const auto& [key, line] : lines[i])
        if (!lines[other].contains(key))
          throw TextError(sources[i].file + ":" + std::to_string(line) + ": text \"" + key +
                          "\" is missing from " + sources[other].file);
  for (const auto& [key, first] : words[0]) {
    auto& entry = tables.entries_[key];
    for (std::size_t i = 0; i < sources.size(); ++i) entry[i] = words[i].at(key);
  }
  return tables;
}

std::filesystem::path TextTables::file_of(const std::filesystem::path& folder, Language language) {
  return folder / (std::string(code_of(language)) + ".toml");
}

TextTables TextTables::read(const std::filesystem::path& folder) {
  std::array<Source, kLanguages.size()> sources;
  for (Language language : kLanguages) {
    const std::filesystem::path file = file_of(folder, language);
    sources[index(language)] = {file.string(), read_file(file)};
  }
  return parse(sources);
}

const std::string* TextTables::find(Language language, std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second[index(language)];
}

std::vector<std::string> TextTables::keys() const {
  std::vector<std::string> out;
  for (const auto& [key, words] : entries_) out.push_back(key);
  return out;
}

namespace {

std::vector<const TextKey*>& code_keys() {
  static std::vector<const TextKey*> keys;
  return keys;
}

}  // namespace

TextKey::TextKey(const char* key_name) : key(key_name) {
  code_keys().push_back(this);
}

const std::vector<const TextKey*>& code_text_keys() {
  return code_keys();
}

void check_code_keys(const TextTables& tables) {
  for (const TextKey* key : code_keys())
    if (!tables.has(key->key))
      throw TextError(tables.file(Language::tr) + ": no text \"" + key->key +
                      "\", which the game's code shows");
}

namespace {

void show_in(Object& object, const TextTables& tables, Language language) {
  for (const auto& component : object.components()) {
    auto* label = dynamic_cast<Text*>(component.get());
    if (!label || label->key.empty()) continue;
    const std::string* words = tables.find(language, label->key);
    const std::string& shown = words ? *words : label->key;
    if (label->text != shown) label->text = shown;
  }
}

}  // namespace

void show_texts(World& world, const TextTables& tables, Language language) {
  for (const auto& object : world.objects()) show_in(*object, tables, language);
  for (const auto& object : world.templates()) show_in(*object, tables, language);
}

const std::string& text_of(const TextKey& key) {
  const Engine& e = engine();
  const std::string* words = e.texts().find(e.language(), key.key);
  if (!words) throw TextError(std::string("no text \"") + key.key + "\"");
  return *words;
}

void show_key(Text& label, std::string key) {
  const Engine& e = engine();
  const std::string* words = e.texts().find(e.language(), key);
  if (!words) throw TextError("no text \"" + key + "\" in the tables");
  label.key = std::move(key);
  if (label.text != *words) label.text = *words;
}

Language shown_language() {
  return engine().language();
}

void choose_language(Language language) {
  Engine& e = engine();
  e.store().set(kLanguageKey, stored_value(language));
  e.follow_language();
}

}  // namespace eng
