#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
# The browser version for phones, built and played in Debian's headless chromium
# (SUZUL_BROWSER_TEST=0 leaves it out).
[ "${SUZUL_BROWSER_TEST:-1}" = 0 ] || tests/browser/run.sh
