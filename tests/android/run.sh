#!/usr/bin/env bash
# Builds the Android package and checks it without a device: its signature, alignment and
# manifest with Debian's Android tools, the host's calls against the API at minSdkVersion, the
# host's own logic on the JVM (enjarify), and the package's own site files in Debian's chromium
# on the same https origin.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/android-build.sh >&2
apk=build/android/suzul.apk
work=build/android/test
min_sdk=24
rm -rf "$work" && mkdir -p "$work"
fail() { echo "android test: $*" >&2; exit 1; }

apksigner verify --verbose "$apk" >"$work/verify.txt" || fail "apksigner verify failed"
grep -q '^Verified using v2 scheme (APK Signature Scheme v2): true' "$work/verify.txt" \
  || fail "no v2 signature: $(cat "$work/verify.txt")"
zipalign -c 4 "$apk" || fail "not aligned to 4 bytes"

badging=$(aapt dump badging "$apk")
target_sdk=$(aapt dump badging /usr/share/android-framework-res/framework-res.apk | sed -n "s/^sdkVersion:'\([0-9]*\)'/\1/p")
name() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb"))["genel"]["ad"])' "scenes/texts/$1.toml"; }
expected=("package: name='app.suzul'" "launchable-activity: name='app.suzul.Oyun'"
  "sdkVersion:'$min_sdk'" "targetSdkVersion:'$target_sdk'"
  "uses-permission: name='android.permission.VIBRATE'"
  "application-label:'$(name en)'" "application-label-tr:'$(name tr)'")
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$badging" || fail "aapt dump badging lacks $line"
done
# Portrait, a full-screen theme, the adaptive icon.
manifest=$(aapt dump xmltree "$apk" AndroidManifest.xml)
fullscreen=$(aapt dump resources /usr/share/android-framework-res/framework-res.apk |
  sed -n 's/.*resource \(0x[0-9a-f]*\) android:style\/Theme.Material.NoActionBar.Fullscreen:.*/\1/p' | head -1)
grep -q 'android:screenOrientation(0x0101001e)=(type 0x10)0x1$' <<<"$manifest" || fail "not portrait"
grep -q "android:theme(0x01010000)=@$fullscreen\$" <<<"$manifest" || fail "not the full-screen theme"
aapt dump xmltree "$apk" res/mipmap-anydpi-v26/ikon.xml | grep -q 'E: adaptive-icon' || fail "no adaptive icon"
permissions=$(grep -c '^uses-permission:' <<<"$badging")
((permissions == 1)) || fail "VIBRATE should be the only permission: $(grep '^uses-permission:' <<<"$badging")"

unzip -q -o "$apk" classes.dex 'assets/*' -d "$work"
dexdump -d -a "$work/classes.dex" >"$work/classes.txt"
for class in Oyun Assets Workers Bridge; do
  grep -q "Class descriptor  : 'Lapp/suzul/$class;'" "$work/classes.txt" || fail "dexdump lists no $class"
done
# The page reaches the host only through the bridge's quit().
open_to_page=$(grep -B1 'VISIBILITY_RUNTIME Landroid/webkit/JavascriptInterface;' "$work/classes.txt" | grep -o "method #[0-9]* '[^']*'" || true)
[ "$(sed 's/.* //' <<<"$open_to_page")" = "'quit'" ] || fail "the page should reach only quit(): $open_to_page"
python3 tests/android/api_check.py "$work/classes.txt" "$min_sdk" tests/android/framework-api.txt

# The dex as JVM classes, against the framework's stand-ins.
/usr/bin/python3 -O -m enjarify.main -f -o "$work/host.jar" "$work/classes.dex" >/dev/null
mapfile -t stand_ins < <(find tests/android/standins -name '*.java')
javac -d "$work/stand-ins" "${stand_ins[@]}"
javac -cp "$work/stand-ins:$work/host.jar" -d "$work/test" tests/android/HostTest.java
java -cp "$work/stand-ins:$work/host.jar:$work/test" HostTest "$work/assets"

cache="${SUZUL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/suzul-web}"
mkdir -p build/android/screens
NODE_PATH="$cache/node/node_modules" node tests/android/page.test.mjs "$work/assets/site" build/android/screens
