#!/usr/bin/env bash
# Builds the browser version into build/web/site: the game compiled with emscripten, its page,
# manifest, icons and service worker, each with its gzip and brotli copies. Prints what a phone
# downloads.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(scripts/web-setup.sh | tail -1)
build="${SUZUL_WEB_BUILD:-build/web}"
site=$build/site
limit=$((1024 * 1024))
limit_br=$((590 * 1024))  # what most phones are sent: brotli
export NODE_PATH=/usr/share/nodejs
export EM_CLOSURE_COMPILER="${prefix%/prefix}/closure/node_modules/.bin/google-closure-compiler"

# A unity build: the sources in batches, each header compiled once a batch.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DSUZUL_TESTS=OFF -DSUZUL_BENCH=OFF >/dev/null
cmake --build "$build" --target suzul

rm -rf "$site.tmp" && mkdir -p "$site.tmp/icons"
# The game's files are named by their content, so that a host may keep them for good
# (web-serve.py); the page asks for them by these names.
named=()
for f in "$build"/suzul.{js,wasm,data} web/ads.js; do
  base=$(basename "$f")
  name="${base%.*}.$(sha256sum "$f" | cut -c1-12).${base##*.}"
  cp "$f" "$site.tmp/$name"
  named+=("$base=$name")
done
# The page and a manifest per language, their words from the text tables beside the scenes.
read -ra manifests <<<"$(python3 web/page-texts.py . "$site.tmp" "${named[@]}")"
# The icons as pictures of at most 256 colours, undithered: a sixth of the bytes, no difference to
# be seen (the sky's gradients have colours enough).
icon() {
  rsvg-convert -w "$2" -h "$2" "$1" -o "$build/icon.png"
  pngquant --speed 1 --strip --nofs --force -o "$site.tmp/icons/$3" "$build/icon.png"
}
for size in 192 512; do icon art/sprites/ikon.svg "$size" "icon-$size.png"; done
python3 web/maskable-icon.py art/sprites/ikon.svg >"$build/ikon-maskable.svg"
icon "$build/ikon-maskable.svg" 512 icon-maskable-512.png
# An iPhone's home screen takes an opaque square of 180 px and rounds it itself.
icon "$build/ikon-maskable.svg" 180 apple-touch-icon.png

files=(index.html "${manifests[@]}" "${named[@]#*=}" icons/icon-192.png icons/icon-512.png
  icons/icon-maskable-512.png icons/apple-touch-icon.png)
# The publisher's advertising (see web/ads.example.json); without one the page shows none.
ads_config="${SUZUL_ADS_CONFIG:-web/ads.json}"
if [ -f "$ads_config" ]; then cp "$ads_config" "$site.tmp/ads.json"; else echo '{}' >"$site.tmp/ads.json"; fi
files+=(ads.json)
version=$(cd "$site.tmp" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"./",'; printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" web/sw.js >"$site.tmp/sw.js"
files+=(sw.js)
rm -rf "$site" && mv "$site.tmp" "$site"

# Precompressed copies beside each file, as a host serves them (scripts/web-serve.py); pictures
# are compressed already. The limit holds for gzip, which every browser takes.
total=0
total_br=0
for f in "${files[@]}"; do
  case "$f" in
    *.png) size=$(wc -c <"$site/$f") && size_br=$size ;;
    *)
      gzip -9 -n -k -f "$site/$f"
      brotli -q 11 -k -f "$site/$f"
      size=$(wc -c <"$site/$f.gz") && size_br=$(wc -c <"$site/$f.br")
      ;;
  esac
  total=$((total + size))
  total_br=$((total_br + size_br))
  printf 'web-build: %-28s %8d bytes gzip %8d bytes brotli\n' "$f" "$size" "$size_br"
done
printf 'web-build: everything a phone downloads: %d bytes gzip (%d KiB of at most 1024), %d bytes brotli (%d KiB of at most 590)\n' \
  "$total" $((total / 1024)) "$total_br" $((total_br / 1024))
if ((total > limit)); then
  echo "web-build: the download is over 1 MB" >&2
  exit 1
fi
if ((total_br > limit_br)); then
  echo "web-build: the brotli download is over 590 KiB" >&2
  exit 1
fi
