#!/usr/bin/env python3
"""Writes the phone page and its manifests into SITE in the game's languages, from the text
tables beside the scenes (every scenes/texts/<code>.toml is one): index.html carries the page's
own lines in every language and picks one as the game does; manifest.webmanifest is Turkish, the
reference, and manifest.<code>.webmanifest each other language.

Usage: page-texts.py ROOT SITE [FILE=NAME ...], each FILE the page loads under the NAME the
build gave it (its content's hash in it). Prints the manifests' names."""
import html
import json
import pathlib
import re
import sys
import tomllib

REFERENCE = "tr"  # the default manifest, and the words the page shows before its script runs
NUMBER = "dil.numara"  # the number a player's choice of the language is kept under
# The page's own lines by the names index.html and store-owner.js give them.
PAGE = {"loading": "sayfa.yukleniyor", "failed": "sayfa.baslatilamadi",
        "elsewhere": "sayfa.baskasekmede", "elsewhereMore": "sayfa.baskasekmedeayrinti",
        "takeOver": "sayfa.buradaoyna", "taking": "sayfa.sekmeyealiniyor",
        "taken": "sayfa.sekmedeacildi", "takenMore": "sayfa.sekmedeacildiayrinti",
        "takeBack": "sayfa.gerial", "storeRefused": "sayfa.kaydedilemiyor",
        "sideways": "sayfa.dikcevir", "tooOld": "sayfa.eskitarayici",
        "description": "sayfa.aciklama"}
# What index.html shows before its script picks the language, in the reference language: the
# placeholder and the line it is.
SHOWN = {"@TITLE@": "genel.ad", "@DESCRIPTION@": "sayfa.aciklama", "@LOADING@": "sayfa.yukleniyor",
         "@SIDEWAYS@": "sayfa.dikcevir"}


def flatten(table, prefix=""):
    for key, value in table.items():
        if isinstance(value, dict):
            yield from flatten(value, f"{prefix}{key}.")
        else:
            yield f"{prefix}{key}", value


def words_of(root, language):
    path = root / "scenes" / "texts" / f"{language}.toml"
    with path.open("rb") as file:
        return path, dict(flatten(tomllib.load(file)))


def languages(root):
    """Every table's code, in the order of their numbers."""
    numbered = []
    for path in (root / "scenes" / "texts").glob("*.toml"):
        number = words_of(root, path.stem)[1].get(NUMBER)
        if type(number) is not int or number < 1:
            sys.exit(f"{path}: {NUMBER} must be a whole number from 1 up")
        numbered.append((number, path.stem))
    codes = [code for _, code in sorted(numbered)]
    if REFERENCE not in codes:
        sys.exit(f"{root / 'scenes' / 'texts'}: no {REFERENCE}.toml")
    return codes


def text(words, path, key):
    if key not in words:
        sys.exit(f"{path}: no text \"{key}\", which the phone page shows")
    return words[key]


def in_script(value):
    """A JavaScript literal of `value` that no HTML parser ends or comments out inside a
    <script>: no "<" at all ("</script>", "<!--"), nor the line ends that old parsers break on."""
    literal = json.dumps(value, ensure_ascii=False)
    for character, escaped in (("<", "\\u003c"), (">", "\\u003e"), ("&", "\\u0026"),
                               ("\u2028", "\\u2028"), ("\u2029", "\\u2029")):
        literal = literal.replace(character, escaped)
    return literal


def manifest_name(language):
    return "manifest.webmanifest" if language == REFERENCE else f"manifest.{language}.webmanifest"


def write_manifest(root, site, language, words, path):
    name = text(words, path, "genel.ad")
    manifest = {"name": name, "short_name": name,
                "description": text(words, path, "anamenu.altbaslik"), "lang": language}
    manifest.update(json.loads((root / "web" / "manifest.webmanifest").read_text(encoding="utf-8")))
    (site / manifest_name(language)).write_text(
        json.dumps(manifest, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def write_page(root, site, page_words, files):
    path, reference = words_of(root, REFERENCE)
    page = (root / "web" / "index.html").read_text(encoding="utf-8")
    # One pass over the page: no text is read again as another's placeholder.
    values = {mark: html.escape(text(reference, path, key)) for mark, key in SHOWN.items()}
    values["@WORDS@"] = in_script(page_words)
    values["@FILES@"] = in_script(files)
    page = re.sub(r"@[A-Z]+@", lambda mark: values.get(mark[0], mark[0]), page)
    (site / "index.html").write_text(page, encoding="utf-8")


def main():
    root, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = dict(pair.split("=", 1) for pair in sys.argv[3:])
    page_words = {}
    codes = languages(root)
    for language in codes:
        path, words = words_of(root, language)
        page_words[language] = {name: text(words, path, key) for name, key in PAGE.items()}
        page_words[language]["manifest"] = manifest_name(language)
        page_words[language]["number"] = words[NUMBER]
        write_manifest(root, site, language, words, path)
    write_page(root, site, page_words, files)
    print(" ".join(manifest_name(language) for language in codes))


main()
