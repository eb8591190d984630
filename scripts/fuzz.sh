#!/usr/bin/env bash
# Runs the fuzz targets side by side for SECONDS (default 20) from the real scenes, driver
# scripts and store; needs `cmake --preset asan && cmake --build --preset fuzz` (the asan build
# has them). A failing input is copied to fuzz/regressions/TARGET/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=build/sanitize/fuzz-run
mkdir -p "$work"
export TMPDIR; TMPDIR="$(mktemp -d "$PWD/$work/tmp.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT
run() {  # target folder seeds...
  local target=$1 folder=$2
  shift 2
  mkdir -p "$work/corpus/$folder" "$work/found/$folder"
  echo "fuzz: $target for ${seconds} s"
  if ! build/sanitize/fuzz/"$target" -max_total_time="$seconds" -timeout=20 -detect_leaks=0 \
      -print_final_stats=0 -artifact_prefix="$work/found/$folder/" \
      "$work/corpus/$folder" "$@" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    mkdir -p "fuzz/regressions/$folder"
    cp "$work/found/$folder"/* "fuzz/regressions/$folder/" 2>/dev/null || true
    echo "fuzz: $target failed; the input is kept in fuzz/regressions/$folder" >&2
    return 1
  fi
}
run fuzz_scene_reader scene scenes tests/fixtures &
scene=$!
run fuzz_scene_drawer draw scenes tests/fixtures &
draw=$!
run fuzz_driver_script driver fuzz/seeds/driver &
driver=$!
run fuzz_store_reader store fuzz/seeds/store &
store=$!
failed=0
for target in "$scene" "$draw" "$driver" "$store"; do wait "$target" || failed=1; done
exit "$failed"
