#!/usr/bin/env python3
"""Checks the host's classes.dex against framework-api.txt: every framework class, method and
field it names, and every method it overrides, exists at minSdkVersion.
Usage: api_check.py DEXDUMP_OUTPUT MIN_SDK LISTING (DEXDUMP_OUTPUT from `dexdump -d -a`)."""
import re
import sys

dump, min_sdk, listing = open(sys.argv[1]).read(), int(sys.argv[2]), sys.argv[3]
levels = {}
for line in open(listing):
    if line.strip() and not line.startswith("#"):
        level, name = line.split(maxsplit=1)
        levels[name.strip()] = int(level)

classes = {}  # our class: (its superclass, its own methods)
for block in re.split(r"\n(?=Class #)", dump):
    own = re.search(r"Class descriptor\s*: '([^']+)'", block)
    if own:
        members = re.findall(r"name\s*: '([^']+)'\n\s*type\s*: '([^']*)'", block)
        virtual = block.split("Virtual methods")[1] if "Virtual methods" in block else ""
        overrides = re.findall(r"name\s*: '([^']+)'\n\s*type\s*: '(\([^']*)'", virtual)
        superclass = re.search(r"Superclass\s*: '([^']+)'", block).group(1)
        classes[own.group(1)] = (superclass, {f"{n}:{t}" for n, t in members}, overrides)

named = set()
for owner, member in re.findall(r"(L[\w/$]+;)\.([\w<>$]+:\S+) // (?:method|field)@", dump):
    # A member called through our own class that it does not declare is the superclass's.
    if owner in classes and member not in classes[owner][1]:
        owner = classes[owner][0]
    if owner.startswith("Landroid/"):
        named.add(f"{owner}.{member}")
named |= {t for t in re.findall(r"(Landroid/[\w/$]+;) // type@", dump)}
named |= set(re.findall(r"VISIBILITY_\w+ (Landroid/[\w/$]+;)", dump))  # annotations
for name, (superclass, _, overrides) in classes.items():
    if not superclass.startswith("Landroid/"):
        continue
    named.add(superclass)
    named |= {f"{superclass}.{n}:{t}" for n, t in overrides}

faults = [f"{n}: not in {listing}" for n in sorted(named) if n not in levels]
faults += [f"{n}: added in API level {levels[n]}, after {min_sdk}" for n in sorted(named)
           if levels.get(n, 0) > min_sdk]
for fault in faults:
    print(f"api_check: {fault}", file=sys.stderr)
print(f"api_check: {len(named)} framework names, {len(faults)} faults")
sys.exit(1 if faults else 0)
