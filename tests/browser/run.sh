#!/usr/bin/env bash
# Builds the browser version and runs the phone test and Lighthouse's audit on it with Debian's
# chromium.
# Screenshots go to build/web/screens (or $SUZUL_WEB_BUILD/screens).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web-build.sh
cache="${SUZUL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/suzul-web}"
build="${SUZUL_WEB_BUILD:-build/web}"
mkdir -p "$build/screens"
NODE_PATH="$cache/node/node_modules" node tests/browser/phone.test.mjs \
  "$build/site" "$build/screens"
node tests/browser/lighthouse.test.mjs "$build/site" "$cache/lighthouse" "$build/lighthouse.json"
