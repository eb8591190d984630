#!/usr/bin/env bash
# Runs the benchmarks at an older commit and at the work tree on one core, each benchmark at the
# one and then at the other, REPEATS rounds of that, and prints the medians side by side (wall
# and CPU time: on a loaded machine CPU time is the steadier). The older commit gets this
# tree's bench/ folder, so both run the same benchmarks.
#   bench/compare.sh [BASE=main] [FILTER=Render|Frames] [CORE=2] [REPEATS=5]
set -euo pipefail
base=${1:-main}
filter=${2:-Render|Frames}
core=${3:-2}
repeats=${4:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(mktemp -d /tmp/suzul-bench-base.XXXXXX)
trap 'git -C "$here" worktree remove --force "$old" >/dev/null 2>&1 || true' EXIT

git -C "$here" worktree add --detach "$old" "$base" >/dev/null 2>&1
rm -rf "$old/bench" && cp -r "$here/bench" "$old/bench"
for tree in "$old" "$here"; do
  cmake --preset release -S "$tree" >/dev/null
  cmake --build "$tree/build/release" --target suzul_bench -j 4 >/dev/null
done
# One benchmark at a time, so that one that crashes (the older sprite cache could destroy
# live textures) loses only itself; it is tried once more.
run() {
  local bench=$1/build/release/bench/suzul_bench name=$2
  for attempt in 1 2; do
    if out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c "$core" "$bench" \
      --benchmark_filter="^${name}\$" --benchmark_format=csv 2>/dev/null); then
      echo "$out" | grep -E '^(name|")'  # each with its own header: counters differ
      return
    fi
    echo "compare: $name failed at $1 (attempt $attempt)" >&2
  done
}
names=$("$here/build/release/bench/suzul_bench" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null)
: >"$here/build/release/figures-base.csv"
: >"$here/build/release/figures.csv"
for round in $(seq "$repeats"); do
  for name in $names; do
    run "$old" "$name" >>"$here/build/release/figures-base.csv"
    run "$here" "$name" >>"$here/build/release/figures.csv"
  done
done
python3 - "$here/build/release/figures-base.csv" "$here/build/release/figures.csv" "$(git -C "$here" rev-parse --short "$base")" <<'PY'
import csv, statistics, sys
SKIP = ("name", "iterations", "real_time", "cpu_time", "time_unit", "bytes_per_second",
        "items_per_second", "label", "error_occurred", "error_message")
def load(path):
    rows = {}
    header = None
    for line in csv.reader(open(path)):
        if line and line[0] == "name":
            header = line
            continue
        if header:
            r = dict(zip(header, line))
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[r["time_unit"]]
            figures = {"ms": float(r["real_time"]) * unit, "cpu_ms": float(r["cpu_time"]) * unit}
            figures.update({k: float(v) for k, v in r.items() if k not in SKIP and v})
            for k, v in figures.items():
                rows.setdefault(r["name"], {}).setdefault(k, []).append(v)
    return {n: {k: statistics.median(v) for k, v in f.items()} for n, f in rows.items()}
old, new = load(sys.argv[1]), load(sys.argv[2])
print(f"{'benchmark (medians)':<58} {'figure':<18} {sys.argv[3]:>12} {'work tree':>12}")
for name in new:
    for k, v in new[name].items():
        was = old.get(name, {}).get(k)
        print(f"{name:<58} {k:<18} {'' if was is None else f'{was:.4g}':>12} {v:>12.4g}")
PY
