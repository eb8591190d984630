/*
 * Turns TOML tables, one per language, into a map from each text's dotted key to its words in
 * every language, and writes those words onto the world's Text components. read() gathers a
 * folder's files and parse() does the rest: it flattens each file, sorts the tables by their
 * numbers, and compares each with the reference in both directions so that all hold the same keys.
 * A Language is an index into that sorted order and into each entry's vector alike. Malformed
 * tables throw TextError, so no partly filled TextTables is returned.
 */
#include "platform/lang/texts.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/host/host.hpp"
#include "platform/scene/toml.hpp"
#include "platform/system/file_contents.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

// "pt_BR.UTF-8", "pt-BR", "PT-br@x" → "pt-br"; the part before the region when `whole` is false.
std::string language_name(std::string_view name, bool whole) {
  // With none of the marks present, find_first_of gives npos and substr keeps the whole name.
  // "pt_BR.UTF-8" is cut to "pt_BR" when `whole` is true, which the loop turns into "pt-br", and
  // to "pt" when it is false.
  std::string part(name.substr(0, name.find_first_of(whole ? ".@" : "_-.@")));
  // The cast to unsigned char keeps tolower defined for bytes above 127, which are negative where
  // char is signed.
  for (char& c : part)
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return part;
}

}  // namespace

std::optional<Language> TextTables::with_code(std::string_view code) const {
  // Both sides are normalised, so a table whose code is "pt_BR" also answers to "pt-BR".
  const std::string wanted = language_name(code, true);
  for (Language language = 0; language < tables_.size(); ++language)
    if (language_name(tables_[language].code, true) == wanted) return language;
  return std::nullopt;
}

std::optional<Language> TextTables::with_number(std::int32_t number) const {
  for (Language language = 0; language < tables_.size(); ++language)
    if (tables_[language].number == number) return language;
  return std::nullopt;
}

std::optional<Language> TextTables::language_of_names(std::string_view names) const {
  while (!names.empty()) {
    const std::size_t end = std::min(names.find_first_of(":,"), names.size());
    const std::string_view name = names.substr(0, end);
    // Both forms of one name are tried before the next name, so the player's order outranks an
    // exact region. With tables tr and en only, "pt_BR.UTF-8:tr" tries "pt-br", then "pt", then
    // takes tr.
    for (bool whole : {true, false})
      if (const std::string part = language_name(name, whole); !part.empty())
        if (const auto language = with_code(part)) return language;
    // The last name has no separator after it, so end + 1 would pass the end of the view, which
    // remove_prefix does not allow.
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return std::nullopt;
}

Language system_language(const TextTables& tables) {
  // fallback() is evaluated even when a name matches, and it relies on the reference table that
  // parse() insists on.
  return tables.language_of_names(host::language_names()).value_or(tables.fallback());
}

namespace {

// One table's texts, the line of each, and its number.
struct ReadTable {
  std::map<std::string, int> lines;
  std::map<std::string, std::string> words;
  // Zero means no number was read: walk() accepts only 1 and up.
  std::int32_t number = 0;
};

class TableReader {
 public:
  TableReader(const std::string& file, ReadTable& out) : file_(file), out_(out) {}

  void run(std::string_view text) {
    toml::table root;
    try {
      root = toml::parse(text, file_);
    } catch (const toml::parse_error& e) {
      fail(static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    walk(root, "");
    if (!out_.number) fail(1, std::string("no \"") + kNumberKey + "\", the language's number");
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw TextError(file_ + ":" + std::to_string(line) + ": " + what);
  }

  // Flattens nested tables by joining names with dots: `play` under `[menu]` becomes "menu.play".
  // The number key goes to out_.number alone, so it is neither compared between tables nor found
  // as a text.
  void walk(const toml::table& table, const std::string& prefix) {
    for (auto&& [k, node] : table) {
      const std::string key = prefix + std::string(k.str());
      const int line = static_cast<int>(node.source().begin.line);
      if (const toml::table* sub = node.as_table()) {
        walk(*sub, key + ".");
      } else if (key == kNumberKey) {
        // value_exact does not convert, so 1.0 or "1" is refused as well as 0.
        const std::optional<std::int64_t> number = node.value_exact<std::int64_t>();
        if (!number || *number < 1 || *number > std::numeric_limits<std::int32_t>::max())
          fail(line, key + " must be a whole number from 1 up");
        out_.number = static_cast<std::int32_t>(*number);
      } else {
        if (!node.is_string()) fail(line, "text \"" + key + "\" must be a string in quotes");
        std::string words = *node.value<std::string>();
        if (words.empty()) fail(line, "text \"" + key + "\" is empty");
        out_.lines[key] = line;
        out_.words[key] = std::move(words);
      }
    }
  }

  // Both are references, so the reader must not outlive the source's file name or the ReadTable it
  // fills.
  const std::string& file_;
  ReadTable& out_;
};

std::string read_file(const std::filesystem::path& file) {
  // A folder opens as an empty file would, and a pipe would never end.
  if (std::error_code error;
      std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
    throw TextError(file.string() + ":1: " +
                    (std::filesystem::is_directory(file, error) ? "is a folder, not a file"
                                                                : "is not a regular file"));
  std::optional<std::string> text = file_contents(file);
  if (!text) throw TextError(file.string() + ":1: cannot read the text table");
  return std::move(*text);
}

// Every text of `table` is in `other`.
void check_has_all(const ReadTable& table, const std::string& file, const ReadTable& other,
                   const std::string& other_file) {
  // Looks one way only; parse() calls it twice per table to catch extra keys as well as missing
  // ones.
  for (const auto& [key, line] : table.lines)
    if (!other.lines.contains(key))
      throw TextError(file + ":" + std::to_string(line) + ": text \"" + key +
                      "\" is missing from " + other_file);
}

}  // namespace

TextTables TextTables::parse(const std::vector<Source>& sources) {
  // After the sort, order[language] is the index of that language's source. If en (2) comes before
  // tr (1) in the sources, order becomes {1, 0} and tr is Language 0.
  std::vector<std::size_t> order(sources.size());
  std::vector<ReadTable> read(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    TableReader(sources[i].file, read[i]).run(sources[i].text);
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return read[a].number < read[b].number; });
  TextTables tables;
  for (std::size_t i : order) {
    // Only the tables added so far are searched, so the message names the later table and the one
    // that already holds the number.
    if (tables.with_number(read[i].number))
      throw TextError(sources[i].file + ": " + kNumberKey + " " + std::to_string(read[i].number) +
                      " is " + tables.file(*tables.with_number(read[i].number)) + "'s too");
    tables.tables_.push_back({sources[i].code, sources[i].file, read[i].number});
  }
  const auto reference = tables.with_code(kReferenceCode);
  if (!reference)
    throw TextError(std::string("no text table ") + kReferenceCode + ".toml among " +
                    std::to_string(sources.size()) + " tables");
  // *reference is a Language while `read` follows the sources, hence the step through `order`.
  const ReadTable& first = read[order[*reference]];
  for (Language language = 0; language < tables.size(); ++language) {
    const ReadTable& table = read[order[language]];
    check_has_all(first, tables.file(*reference), table, tables.file(language));
    check_has_all(table, tables.file(language), first, tables.file(*reference));
  }
  for (const auto& [key, line] : first.words) {
    auto& entry = tables.entries_[key];
    // Filling in `order` puts each language's words at its own Language index, as find() expects.
    // at() finds the key each time because the checks above passed.
    for (std::size_t i : order) entry.push_back(read[i].words.at(key));
  }
  return tables;
}

TextTables TextTables::read(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // A folder that cannot be opened gives an empty loop and sets `error`, which is thrown just
  // after.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".toml") files.push_back(entry.path());
  if (error) throw TextError(folder.string() + ": cannot list the text tables: " + error.message());
  std::sort(files.begin(), files.end());  // the same messages whatever order the folder lists
  const std::filesystem::path reference = folder / (std::string(kReferenceCode) + ".toml");
  // Checked before any file is read, so a missing reference is reported ahead of mistakes in the
  // other tables.
  if (std::find(files.begin(), files.end(), reference) == files.end())
    throw TextError(reference.string() + ":1: cannot read the text table");
  std::vector<Source> sources;
  for (const auto& file : files)
    sources.push_back({file.stem().string(), file.string(), read_file(file)});
  return parse(sources);
}

const std::string* TextTables::find(Language language, std::string_view key) const {
  const auto it = entries_.find(key);
  // Null for an unknown key or a Language out of range. The pointer leads into entries_ and must
  // not be kept beyond these tables.
  return it == entries_.end() || language >= tables_.size() ? nullptr : &it->second[language];
}

std::vector<std::string> TextTables::keys() const {
  std::vector<std::string> out;
  for (const auto& [key, words] : entries_) out.push_back(key);
  return out;
}

namespace {

std::vector<const TextKey*>& code_keys() {
  // Built on first use, because TextKeys in other source files may be constructed before this
  // file's own statics.
  static std::vector<const TextKey*> keys;
  return keys;
}

}  // namespace

TextKey::TextKey(const char* key_name) : key(key_name) {
  // The list keeps this object's address and nothing takes it out again, so a TextKey has to live
  // as long as the list is used.
  code_keys().push_back(this);
}

const std::vector<const TextKey*>& code_text_keys() {
  return code_keys();
}

void check_code_keys(const TextTables& tables) {
  // One lookup covers every language, since parse() has made the tables' keys equal; the
  // reference's file stands for them all in the message.
  for (const TextKey* key : code_keys())
    if (!tables.has(key->key))
      throw TextError(tables.file(tables.reference()) + ": no text \"" + key->key +
                      "\", which the game's code shows");
}

namespace {

void show_in(Object& object, const TextTables& tables, Language language) {
  for (const auto& component : object.components()) {
    auto* label = dynamic_cast<Text*>(component.get());
    // A label without a key holds text set by other means and is left alone.
    if (!label || label->key.empty()) continue;
    const std::string* words = tables.find(language, label->key);
    const std::string& shown = words ? *words : label->key;
    // Writing only on a difference leaves labels already in this language untouched when the call
    // is repeated.
    if (label->text != shown) label->text = shown;
  }
}

}  // namespace

void show_texts(World& world, const TextTables& tables, Language language) {
  for (const auto& object : world.objects()) show_in(*object, tables, language);
  for (const auto& object : world.templates()) show_in(*object, tables, language);
}

}  // namespace eng
