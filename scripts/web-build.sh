#!/usr/bin/env bash
# Builds the browser version into build/web/site: the game compiled with emscripten, its page,
# manifest, icons and service worker. Prints what a phone downloads, gzip-compressed.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(scripts/web-setup.sh | tail -1)
build="${SUZUL_WEB_BUILD:-build/web}"
site=$build/site
limit=$((1024 * 1024))
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DSUZUL_TESTS=OFF -DSUZUL_BENCH=OFF >/dev/null
cmake --build "$build" --target suzul

rm -rf "$site.tmp" && mkdir -p "$site.tmp/icons"
cp "$build"/suzul.{js,wasm,data} "$site.tmp/"
# The page and a manifest per language, their words from the text tables beside the scenes.
read -ra manifests <<<"$(python3 web/page-texts.py . "$site.tmp")"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" art/sprites/ikon.svg -o "$site.tmp/icons/icon-$size.png"
done

files=(index.html "${manifests[@]}" suzul.js suzul.wasm suzul.data icons/icon-192.png
  icons/icon-512.png)
version=$(cd "$site.tmp" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"./",'; printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" web/sw.js >"$site.tmp/sw.js"
files+=(sw.js)
rm -rf "$site" && mv "$site.tmp" "$site"

total=0
for f in "${files[@]}"; do
  size=$(gzip -9 -c "$site/$f" | wc -c)
  total=$((total + size))
  printf 'web-build: %-22s %8d bytes gzip\n' "$f" "$size"
done
printf 'web-build: everything a phone downloads: %d bytes gzip (%d KiB of at most 1024)\n' \
  "$total" $((total / 1024))
if ((total > limit)); then
  echo "web-build: the download is over 1 MB" >&2
  exit 1
fi
