#!/usr/bin/env python3
"""Prints the app icon (art/sprites/ikon.svg) as a maskable one: a phone's launcher cuts it to
its own shape (a circle, a squircle, a square) and keeps only the middle for sure. The picture
is drawn without its frame and enlarged about the middle just so far that its rounded corners
fall outside the square: the sky and the meadow reach every edge, and the chick stays well
inside the circle that every shape keeps.

Usage: maskable-icon.py ICON.svg"""
import math
import sys
import xml.etree.ElementTree as ElementTree

SVG = "http://www.w3.org/2000/svg"
ElementTree.register_namespace("", SVG)


def main():
    icon = ElementTree.parse(sys.argv[1]).getroot()
    half = float(icon.get("viewBox").split()[2]) / 2
    frame = icon.findall(f"{{{SVG}}}rect")[-1]  # the outline drawn last, over everything
    icon.remove(frame)
    # The frame's corner circle, its middle `centre` from the icon's on both axes, reaches the
    # icon's corner once scaled by `scale`.
    radius = float(frame.get("rx"))
    centre = half - float(frame.get("x")) - radius
    scale = 1.01 * half * math.sqrt(2) / (radius + centre * math.sqrt(2))
    parts = [child for child in icon if child.tag != f"{{{SVG}}}defs"]
    for part in parts:
        icon.remove(part)
    picture = ElementTree.SubElement(icon, f"{{{SVG}}}g", transform=(
        f"translate({half:g} {half:g}) scale({scale:.4f}) translate({-half:g} {-half:g})"))
    picture.extend(parts)
    ElementTree.ElementTree(icon).write(sys.stdout.buffer, encoding="utf-8")
    sys.stdout.write("\n")


main()
