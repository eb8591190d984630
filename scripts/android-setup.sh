#!/usr/bin/env bash
# Prepares the Android build: Debian's own Android tools, no other SDK. aapt packs the resources
# against the framework's (android-framework-res), smali assembles the host, zipalign and
# apksigner finish the package; dexdump and enjarify are for its test.
set -euo pipefail
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
tools=(aapt zipalign apksigner android-framework-res libsmali-java dexdump enjarify
  librsvg2-bin openjdk-17-jdk-headless unzip)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "android-setup: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
