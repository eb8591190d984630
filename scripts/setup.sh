#!/usr/bin/env bash
# Installs every Debian package the build, the game, the tests and the screenshots need; with
# --bench, also what the benchmarks compare and profile with.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-image-dev libbox2d-dev libglm-dev libsqlite3-dev
  libstb-dev libpng-dev nlohmann-json3-dev libtomlplusplus-dev fonts-dejavu-core
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-dev  # the fuzz targets: clang with libFuzzer and its sanitizers
)
# The peer workload the whole process is measured against, and the profiler.
[ "${1:-}" != --bench ] || packages+=(godot3-server valgrind)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
