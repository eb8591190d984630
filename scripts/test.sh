#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset asan >/dev/null
# The tests and the fuzz targets, from one build of the sources.
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
# The fuzz targets, briefly: each about 20 s from the real scenes, scripts and store. An input
# that fails is kept in fuzz/regressions, which the suite above replays from then on
# (SUZUL_FUZZ_SECONDS changes the time; 0 leaves them out).
fuzz_seconds="${SUZUL_FUZZ_SECONDS:-20}"
[ "$fuzz_seconds" = 0 ] || scripts/fuzz.sh "$fuzz_seconds"
# The browser version for phones, built and played in Debian's headless chromium
# (SUZUL_BROWSER_TEST=0 leaves it out).
[ "${SUZUL_BROWSER_TEST:-1}" = 0 ] || tests/browser/run.sh
# The Android package, checked without a device: signature, alignment, manifest, the host's API
# level, its logic on the JVM and its site files on its https origin (SUZUL_ANDROID_TEST=0 leaves
# it out).
[ "${SUZUL_ANDROID_TEST:-1}" = 0 ] || tests/android/run.sh
