#!/usr/bin/env bash
# Prepares the browser build: Debian's emscripten, chromium and fonttools, and SDL2, SDL2_image
# (SVG only) and Box2D compiled with emscripten from Debian's own sources into a cache folder
# outside the source tree. Prints the prefix to find them under on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache="${SUZUL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/suzul-web}"
prefix="$cache/prefix"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "web-setup: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

tools=(emscripten python3-fonttools chromium dpkg-dev gzip brotli librsvg2-bin pngquant
  libglm-dev libstb-dev libtomlplusplus-dev nlohmann-json3-dev fonts-dejavu-core
  webkit2gtk-driver firefox-esr xvfb xauth pulseaudio gstreamer1.0-pulseaudio)
command -v node >/dev/null || tools+=(nodejs)
command -v npm >/dev/null || tools+=(npm)
apt_install "${tools[@]}"

# Source entries made from the binary ones this machine already uses, so no host is named here.
add_source_entries() {
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  grep -qsE '^(deb-src|Types:.*deb-src)' "${lists[@]}" && return 0
  echo "web-setup: adding source entries next to the binary ones" >&2
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$f" ]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"; fi
  done | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/suzul-web-src.list >/dev/null
  for f in /etc/apt/sources.list.d/*.sources; do
    case "$f" in *suzul-web-src*) continue ;; esac
    if [ -f "$f" ]; then sed 's/^Types:.*/Types: deb-src/' "$f" && echo; fi
  done | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/suzul-web-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
}

# Unpacks a Debian source package of the given version into $cache/src and prints its folder.
fetch_source() {
  local package=$1 version=$2 folder="$cache/src/$1-$2"
  if [ ! -d "$folder" ]; then
    add_source_entries
    mkdir -p "$cache/src/download"
    (cd "$cache/src/download" && apt-get source -qq --download-only "$package=$version" >&2 \
      || apt-get source -qq --download-only "$package" >&2)
    local dsc
    dsc=$(ls "$cache/src/download/${package}_"*.dsc | head -1)
    dpkg-source -x "$dsc" "$folder.tmp" >/dev/null 2>&1
    mv "$folder.tmp" "$folder"
  fi
  echo "$folder"
}

export NODE_PATH=/usr/share/nodejs
build_library() {
  local name=$1 source=$2
  shift 2
  # Built once per set of options: changed ones build it again.
  local stamp="$cache/stamps/$name"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$*" ] && return 0
  echo "web-setup: building $name with emscripten" >&2
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$cache/$name.log" 2>&1 \
    || { tail -30 "$cache/$name.log" >&2; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/$name.log" 2>&1 \
    && cmake --install "$cache/build/$name" >>"$cache/$name.log" 2>&1 \
    || { tail -30 "$cache/$name.log" >&2; exit 1; }
  mkdir -p "$cache/stamps" && printf '%s' "$*" >"$stamp"
}

sdl=$(fetch_source libsdl2 2.26.5+dfsg-1)
# The checks file goes into the cache under its content's hash: the stamp changes when the file
# does, never with the folder the clone happens to be in.
checks_hash=$(sha256sum "$root/web/sdl2-checks.cmake" | cut -c1-16)
checks="$cache/sdl2-checks-$checks_hash.cmake"
[ -f "$checks" ] || { mkdir -p "$cache" && cp "$root/web/sdl2-checks.cmake" "$checks"; }
# No video formats (YUV): their eleven shaders are compiled as the renderer opens, a third of the
# time the page's window takes to open, for pictures the game never shows. No blitters for the
# surfaces the game never makes (1 and 8 bits, 16-bit RGB565, run-length coded): the game's are
# all 32-bit.
build_library sdl2 "$sdl" -C "$checks" \
  -DCMAKE_C_FLAGS="-DSDL_HAVE_YUV=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_RLE=0" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
image=$(fetch_source libsdl2-image 2.6.3+dfsg-1)
build_library sdl2_image "$image" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
box2d=$(fetch_source box2d 2.4.1-3)
build_library box2d "$box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF

# The browser test's driver and its accessibility check, outside the source tree; it drives
# Debian's chromium, never its own. Both in one install: a later one would drop the other.
if [ ! -d "$cache/node/node_modules/playwright-core" ] || [ ! -d "$cache/node/node_modules/axe-core" ]; then
  echo "web-setup: installing playwright-core and axe-core" >&2
  mkdir -p "$cache/node"
  # Its newest releases want Node 20; Debian's own Node is 18.
  version=1
  (($(node -p 'process.versions.node.split(".")[0]') >= 20)) || version=1.49
  (cd "$cache/node" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --silent --no-save \
    --no-audit --no-fund "playwright-core@$version" "axe-core@4" >&2)
fi
# The closure compiler for the page's runtime, the release this emscripten was made with (its own
# binary inside the package: no Java). Debian's is too old for emscripten's code.
if [ ! -x "$cache/closure/node_modules/.bin/google-closure-compiler" ]; then
  echo "web-setup: installing google-closure-compiler" >&2
  mkdir -p "$cache/closure"
  (cd "$cache/closure" && npm install --silent --no-audit --no-fund -E google-closure-compiler@20220104.0.0 >&2)
fi
# Lighthouse, for the phone test's audit of the page; 12.2 is the last release for Node 20.
if [ ! -f "$cache/lighthouse/node_modules/lighthouse/cli/index.js" ]; then
  echo "web-setup: installing lighthouse" >&2
  mkdir -p "$cache/lighthouse"
  (cd "$cache/lighthouse" && npm install --silent --no-audit --no-fund -E lighthouse@12.2.3 >&2)
fi
# The drivers of the other engines' test (engines.test.mjs): WebKitGTK's through Selenium, and
# Debian's firefox-esr through WebDriver BiDi, never a browser of puppeteer's own.
if [ ! -d "$cache/engines/node_modules/selenium-webdriver" ] || [ ! -d "$cache/engines/node_modules/puppeteer-core" ]; then
  echo "web-setup: installing selenium-webdriver and puppeteer-core" >&2
  mkdir -p "$cache/engines"
  (cd "$cache/engines" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --silent --no-save --no-audit --no-fund \
    "selenium-webdriver@4" "puppeteer-core@23" >&2)
fi
echo "$prefix"
