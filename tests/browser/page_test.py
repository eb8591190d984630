#!/usr/bin/env python3
"""The phone page's two Python parts, on their own: web/page-texts.py writes whatever words the
text tables hold into the page as words, never as markup or script; scripts/web-serve.py tells
browsers how long to keep each file.

Usage: page_test.py ROOT (the source tree)."""
import html.parser
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
LANGUAGES = tuple(path.stem for path in (ROOT / "scenes" / "texts").glob("*.toml"))
# What a translator's slip or a hostile table could hold: the end of the title, of a script, an
# attribute's quote, a comment's start, an entity, a line end JavaScript once refused.
HOSTILE = ('Süzül</title><script>alert(1)</script> "q" \'s\' <!-- &amp; <b>x</b>'
           '\u2028</SCRIPT><img src=x onerror=alert(2)>')


class Page(html.parser.HTMLParser):
    """The elements of a page (name and attribute names), the words of the title and of each
    element with an id, the attributes of each meta, and each script's text."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.elements, self.words, self.meta, self.scripts, self.open = [], {}, {}, [], []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.elements.append((tag, sorted(attributes)))
        if tag == "meta" and "name" in attributes:
            self.meta[attributes["name"]] = attributes.get("content")
        if tag not in ("meta", "link", "img", "br", "input"):  # elements that never close
            self.open.append(attributes.get("id", tag))

    def handle_endtag(self, tag):
        if self.open:
            self.open.pop()

    def handle_data(self, data):
        if not self.open:
            return
        if self.open[-1] == "script":
            self.scripts.append(data)
        else:
            self.words[self.open[-1]] = self.words.get(self.open[-1], "") + data


def write_page(tables, site):
    """The page and manifests page-texts.py writes from these tables (language: their text)."""
    root = site / "root"
    (root / "web").mkdir(parents=True)
    (root / "scenes" / "texts").mkdir(parents=True)
    for name in ("index.html", "manifest.webmanifest"):
        shutil.copy(ROOT / "web" / name, root / "web" / name)
    for language, table in tables.items():
        (root / "scenes" / "texts" / f"{language}.toml").write_text(table, encoding="utf-8")
    subprocess.run([sys.executable, ROOT / "web" / "page-texts.py", root, site,
                    "suzul.js=suzul.0123456789ab.js"], check=True, stdout=subprocess.DEVNULL)
    return (site / "index.html").read_text(encoding="utf-8")


def hostile(key):
    return f"{key} {HOSTILE}"


class PageTexts(unittest.TestCase):
    def setUp(self):
        # The game's tables, and the same with every line's words made hostile.
        self.tables = {language: (ROOT / "scenes" / "texts" / f"{language}.toml").read_text(encoding="utf-8")
                       for language in LANGUAGES}
        line = re.compile(r"^((?!dil\.numara)[\w.]+) = .*$", re.MULTILINE)  # words, not the number
        self.hostile = {language: line.sub(lambda m: f"{m[1]} = {json.dumps(hostile(m[1]), ensure_ascii=False)}", table)
                        for language, table in self.tables.items()}
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def written(self, tables, name):
        site = self.folder / name
        site.mkdir()
        return write_page(tables, site), site

    def test_hostile_words_stay_words(self):
        plain, _ = self.written(self.tables, "plain")
        text, site = self.written(self.hostile, "hostile")
        page = Page(text)
        self.assertEqual(page.elements, Page(plain).elements, "no element or attribute comes in")
        self.assertEqual(page.words["title"], hostile("genel.ad"))
        self.assertEqual(page.words["message"], hostile("sayfa.yukleniyor"))
        self.assertEqual(page.words["sideways-line"], hostile("sayfa.dikcevir"))
        self.assertEqual(page.meta["description"], hostile("sayfa.aciklama"))
        for script in page.scripts:
            self.assertIsNone(re.search(r"</script|<!--|<script", script, re.IGNORECASE), script)
        words = json.loads(re.search(r"const WORDS = (.*);\n", text)[1])
        for language in LANGUAGES:
            self.assertEqual(words[language]["takenMore"], hostile("sayfa.sekmedeacildiayrinti"))
            self.assertEqual(words[language]["sideways"], hostile("sayfa.dikcevir"))
        self.assertEqual(json.loads(re.search(r"const FILES = (.*);\n", text)[1]),
                         {"suzul.js": "suzul.0123456789ab.js"})
        manifest = json.loads((site / "manifest.en.webmanifest").read_text(encoding="utf-8"))
        self.assertEqual(manifest["name"], hostile("genel.ad"))

    def test_one_more_table_is_one_more_language_and_manifest(self):
        tables = dict(self.tables)
        tables["eo"] = re.sub(r"^dil\.numara = 1$", "dil.numara = 40",
                              self.tables["tr"].replace('"Dokun, süzül, silahları sustur!"', '"Tuŝu, glitu!"'),
                              flags=re.MULTILINE)
        text, site = self.written(tables, "more")
        words = json.loads(re.search(r"const WORDS = (.*);\n", text)[1])
        self.assertEqual(list(words), ["tr", "en", "es", "pt", "de", "fr", "it", "ru", "pl", "id", "eo"],
                         "in the order of their numbers")
        self.assertEqual([words[code]["number"] for code in ("tr", "en", "eo")], [1, 2, 40])
        manifest = json.loads((site / "manifest.eo.webmanifest").read_text(encoding="utf-8"))
        self.assertEqual((manifest["lang"], manifest["description"]), ("eo", "Tuŝu, glitu!"))
        self.assertEqual(words["eo"]["manifest"], "manifest.eo.webmanifest")


class CacheHeaders(unittest.TestCase):
    """web-serve.py on a small site: a page, its service worker, a file named by its content (each
    with a precompressed copy) and an icon."""

    FILES = ("index.html", "sw.js", "suzul.0123456789ab.wasm", "icons/icon-192.png")

    def setUp(self):
        self.site = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.site)
        for name in self.FILES:
            (self.site / name).parent.mkdir(exist_ok=True)
            (self.site / name).write_bytes(b"body of " + name.encode())
            if not name.endswith(".png"):
                (self.site / f"{name}.gz").write_bytes(b"gzip of " + name.encode())
        self.server = subprocess.Popen([sys.executable, ROOT / "scripts" / "web-serve.py", self.site, "0"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(self.server.stdout.close)
        self.addCleanup(self.server.wait)
        self.addCleanup(self.server.kill)
        self.url = re.search(r"http://\S+", self.server.stdout.readline())[0]

    def get(self, name, **headers):
        request = urllib.request.Request(self.url + name, headers={"Accept-Encoding": "gzip", **headers})
        try:
            with urllib.request.urlopen(request, timeout=30) as response:
                return response.status, response.headers
        except urllib.error.HTTPError as answer:
            return answer.code, answer.headers

    def test_content_named_files_are_kept_and_the_rest_asked_again(self):
        for name, cache in (("", "no-cache"), ("index.html", "no-cache"), ("sw.js", "no-cache"),
                            ("icons/icon-192.png", "no-cache"),
                            ("suzul.0123456789ab.wasm", "public, max-age=31536000, immutable")):
            with self.subTest(name=name):
                status, headers = self.get(name)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Cache-Control"], cache)
                status, again = self.get(name, **{"If-Modified-Since": headers["Last-Modified"]})
                self.assertEqual(status, 304, "an unchanged file is not sent again")
                self.assertEqual(again["Cache-Control"], cache)


if __name__ == "__main__":
    unittest.main()
