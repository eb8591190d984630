#!/usr/bin/env bash
# Runs the benchmarks at an older commit and at the work tree, one after the other on one
# core, and prints each benchmark's figures side by side. The older commit gets this tree's
# bench/ folder, so both run the same benchmarks.
#   bench/compare.sh [BASE=main] [FILTER=Render|Frames] [CORE=2]
set -euo pipefail
base=${1:-main}
filter=${2:-Render|Frames}
core=${3:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(mktemp -d /tmp/suzul-bench-base.XXXXXX)
trap 'git -C "$here" worktree remove --force "$old" >/dev/null 2>&1 || true' EXIT

git -C "$here" worktree add --detach "$old" "$base" >/dev/null 2>&1
rm -rf "$old/bench" && cp -r "$here/bench" "$old/bench"
for tree in "$old" "$here"; do
  cmake --preset release -S "$tree" >/dev/null
  cmake --build "$tree/build/release" --target suzul_bench -j 6 >/dev/null
done
# One benchmark at a time, so that one that crashes (the older sprite cache could destroy
# live textures) loses only itself; it is tried once more.
run() {
  local bench=$1/build/release/bench/suzul_bench
  for name in $("$bench" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null); do
    for attempt in 1 2; do
      if out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c "$core" "$bench" \
        --benchmark_filter="^${name}\$" --benchmark_format=csv 2>/dev/null); then
        echo "$out" | grep -E '^(name|")'  # each with its own header: counters differ
        break
      fi
      echo "compare: $name failed at $1 (attempt $attempt)" >&2
    done
  done
}
run "$old" >"$here/build/release/figures-base.csv"
run "$here" >"$here/build/release/figures.csv"
python3 - "$here/build/release/figures-base.csv" "$here/build/release/figures.csv" "$(git -C "$here" rev-parse --short "$base")" <<'PY'
import csv, sys
def load(path):
    rows = {}
    header = None
    for line in csv.reader(open(path)):
        if line and line[0] == "name":
            header = line
            continue
        if header:
            r = dict(zip(header, line))
            figures = {"ms": float(r["real_time"]) * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[r["time_unit"]]}
            for k, v in r.items():
                if k not in ("name", "iterations", "real_time", "cpu_time", "time_unit",
                             "bytes_per_second", "items_per_second", "label", "error_occurred",
                             "error_message") and v:
                    figures[k] = float(v)
            rows[r["name"]] = figures
    return rows
old, new = load(sys.argv[1]), load(sys.argv[2])
print(f"{'benchmark':<58} {'figure':<18} {sys.argv[3]:>12} {'work tree':>12}")
for name in new:
    for k, v in new[name].items():
        was = old.get(name, {}).get(k)
        print(f"{name:<58} {k:<18} {'' if was is None else f'{was:.4g}':>12} {v:>12.4g}")
PY
