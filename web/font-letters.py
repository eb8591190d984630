#!/usr/bin/env python3
"""Prints every letter the game can show: printable ASCII, and whatever else its scene files, its
text tables (scenes/texts) and its C++ strings hold. The browser build ships only these glyphs of
the font."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
letters = {chr(c) for c in range(0x20, 0x7F)} | {"\ufffd"}
for scene in root.glob("scenes/**/*.toml"):
    letters |= set(scene.read_text(encoding="utf-8"))
literal = re.compile(r'"(?:[^"\\\n]|\\.)*"')
for source in root.glob("src/**/*.cpp"):
    for text in literal.findall(source.read_text(encoding="utf-8")):
        letters |= set(text)
print("".join(sorted(c for c in letters if c >= " ")))
