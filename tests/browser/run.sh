#!/usr/bin/env bash
# Builds the browser version and runs the phone test with Debian's chromium, beside it the same
# player's path in WebKitGTK and firefox-esr (engines.test.mjs), then Lighthouse's audit alone.
# Screenshots go to build/web/screens (or $SUZUL_WEB_BUILD/screens).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web-build.sh
cache="${SUZUL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/suzul-web}"
build="${SUZUL_WEB_BUILD:-build/web}"
mkdir -p "$build/screens"
# WebKit and Firefox: on a display of their own (WebKitGTK has no headless mode, and Firefox
# draws WebGL only with one), with a sound server of their own that plays into nothing, as
# neither makes a sound without one. They play beside chromium's phone test, whose time is mostly
# the game's own waits; their report follows its.
sound=$(mktemp -d)
XDG_RUNTIME_DIR=$sound pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L module-null-sink -L module-native-protocol-unix 2>/dev/null &
pulse=$!
trap 'kill "$pulse" 2>/dev/null; rm -rf "$sound"' EXIT
XDG_RUNTIME_DIR=$sound NODE_PATH="$cache/engines/node_modules" xvfb-run -a -s '-screen 0 1280x1024x24' \
  node tests/browser/engines.test.mjs "$build/site" "$build/screens" >"$sound/engines.tap" 2>&1 &
engines=$!
phone=0
NODE_PATH="$cache/node/node_modules" node tests/browser/phone.test.mjs \
  "$build/site" "$build/screens" || phone=$?
others=0
wait "$engines" || others=$?
cat "$sound/engines.tap"
((phone == 0 && others == 0)) || exit 1
node tests/browser/lighthouse.test.mjs "$build/site" "$cache/lighthouse" "$build/lighthouse.json"
