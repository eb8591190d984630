#!/usr/bin/env python3
"""Writes the phone page and its manifests into SITE in the game's languages, from the text
tables beside the scenes: index.html carries the page's own lines in every language and picks
one as the game does; manifest.webmanifest is Turkish, manifest.en.webmanifest English."""
import json
import pathlib
import sys
import tomllib

LANGUAGES = ["tr", "en"]  # the first is the reference and the default manifest
# The page's own lines by the names index.html and store-owner.js give them.
PAGE = {"loading": "sayfa.yukleniyor", "failed": "sayfa.baslatilamadi",
        "elsewhere": "sayfa.baskasekmede", "elsewhereMore": "sayfa.baskasekmedeayrinti",
        "takeOver": "sayfa.buradaoyna", "taking": "sayfa.sekmeyealiniyor",
        "taken": "sayfa.sekmedeacildi", "takenMore": "sayfa.sekmedeacildiayrinti",
        "takeBack": "sayfa.gerial", "storeRefused": "sayfa.kaydedilemiyor"}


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


def text(words, path, key):
    if key not in words:
        sys.exit(f"{path}: no text \"{key}\", which the phone page shows")
    return words[key]


def manifest_name(language):
    return "manifest.webmanifest" if language == LANGUAGES[0] else f"manifest.{language}.webmanifest"


def main():
    root, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    page_words = {}
    for language in LANGUAGES:
        path, words = words_of(root, language)
        page_words[language] = {name: text(words, path, key) for name, key in PAGE.items()}
        page_words[language]["manifest"] = manifest_name(language)
        name = text(words, path, "genel.ad")
        manifest = {"name": name, "short_name": name,
                    "description": text(words, path, "anamenu.altbaslik"), "lang": language}
        manifest.update(json.loads((root / "web" / "manifest.webmanifest").read_text(encoding="utf-8")))
        (site / manifest_name(language)).write_text(
            json.dumps(manifest, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    _, reference = words_of(root, LANGUAGES[0])
    page = (root / "web" / "index.html").read_text(encoding="utf-8")
    page = page.replace("@TITLE@", reference["genel.ad"]).replace(
        "@LOADING@", page_words[LANGUAGES[0]]["loading"]).replace(
        "@WORDS@", json.dumps(page_words, ensure_ascii=False))
    (site / "index.html").write_text(page, encoding="utf-8")
    print(" ".join(manifest_name(language) for language in LANGUAGES))


main()
