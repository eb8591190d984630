#!/usr/bin/env bash
# Builds the Android package build/android/suzul.apk: the phone page (scripts/web-build.sh) in
# the package's assets, hosted by a small activity written in Dalvik assembly (android/smali),
# with Debian's aapt, smali, zipalign and apksigner against Debian's framework resources.
# Signed with SUZUL_ANDROID_KEYSTORE (its password in SUZUL_ANDROID_KEYSTORE_PASSWORD, the key's
# alias in SUZUL_ANDROID_KEY_ALIAS if not the first, its own password in
# SUZUL_ANDROID_KEY_PASSWORD if it has one), else with a debug key made once in build/android.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/android-setup.sh
[ "${SUZUL_ANDROID_SKIP_WEB:-0}" = 1 ] || scripts/web-build.sh >&2
site="${SUZUL_WEB_BUILD:-build/web}/site"
out=build/android
work=$out/work
framework=/usr/share/android-framework-res/framework-res.apk
min_sdk=24
# The newest level whose resources Debian has.
target_sdk=$(aapt dump badging "$framework" | sed -n "s/^sdkVersion:'\([0-9]*\)'/\1/p")
version_code=$(git rev-list --count HEAD 2>/dev/null || echo 1)
version_name=$(git describe --always --dirty 2>/dev/null || echo 1)

rm -rf "$work" && mkdir -p "$work/res" "$work/assets/site"

# The page's files, without their compressed copies (the package compresses them itself) and
# without its service worker: the assets are already on the phone.
(cd "$site" && find . -type f ! -name '*.gz' ! -name '*.br' ! -name sw.js) | while read -r f; do
  mkdir -p "$work/assets/site/$(dirname "$f")" && cp "$site/$f" "$work/assets/site/$f"
done

# No advertising in the package: a WebView may not show the web's ad placement script, so the
# page finds no configuration, offers no video and says so (an ad SDK is for later).
echo '{}' >"$work/assets/site/ads.json"

# The name from the text tables: English for every language but Turkish, as in the game.
python3 - "$work/res" <<'PY'
import pathlib, sys, tomllib
from xml.sax.saxutils import escape
res = pathlib.Path(sys.argv[1])
for language, folder in (("en", "values"), ("tr", "values-tr")):
    with open(f"scenes/texts/{language}.toml", "rb") as table:
        name = tomllib.load(table)["genel"]["ad"]
    (res / folder).mkdir(parents=True, exist_ok=True)
    text = name.replace("'", "\\'").replace('"', '\\"')
    (res / folder / "strings.xml").write_text(
        f'<?xml version="1.0" encoding="utf-8"?>\n<resources><string name="ad">{escape(text)}</string></resources>\n',
        encoding="utf-8")
PY

# The icon at each density, and from Android 8 on an adaptive one: the sky as the background
# layer, the rest of the picture in the foreground's safe middle (72 of 108 units).
icon=art/sprites/ikon.svg
for pair in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
  mkdir -p "$work/res/mipmap-${pair%%:*}"
  rsvg-convert -w "${pair##*:}" -h "${pair##*:}" "$icon" -o "$work/res/mipmap-${pair%%:*}/ikon.png"
done
mkdir -p "$work/res/mipmap-xxxhdpi-v26" "$work/res/mipmap-anydpi-v26"
sed -e 's/viewBox="0 0 512 512"/viewBox="-128 -128 768 768"/' -e '/<rect x="8" y="8"/d' "$icon" \
  >"$work/foreground.svg"
{ sed -n '1,2p' "$icon" | sed 's/viewBox="0 0 512 512"/viewBox="-128 -128 768 768"/'
  echo '<rect x="-128" y="-128" width="768" height="768" fill="url(#sky)"/></svg>'; } >"$work/background.svg"
for layer in foreground background; do
  rsvg-convert -w 432 -h 432 "$work/$layer.svg" -o "$work/res/mipmap-xxxhdpi-v26/ikon_$layer.png"
done
cat >"$work/res/mipmap-anydpi-v26/ikon.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">
  <background android:drawable="@mipmap/ikon_background" />
  <foreground android:drawable="@mipmap/ikon_foreground" />
</adaptive-icon>
XML

java -jar /usr/share/java/smali.jar assemble --api "$min_sdk" -o "$work/classes.dex" android/smali
aapt package -f -M android/AndroidManifest.xml -S "$work/res" -A "$work/assets" -I "$framework" \
  --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
  --version-code "$version_code" --version-name "$version_name" -F "$work/unsigned.apk" >/dev/null
(cd "$work" && aapt add unsigned.apk classes.dex >/dev/null)
zipalign -f 4 "$work/unsigned.apk" "$work/aligned.apk"

# The owner's key when given; else a debug key kept beside the package, so that a rebuilt
# package installs over the last one.
if [ -n "${SUZUL_ANDROID_KEYSTORE:-}" ]; then
  : "${SUZUL_ANDROID_KEYSTORE_PASSWORD:?the password of SUZUL_ANDROID_KEYSTORE, in the environment}"
  sign=(--ks "$SUZUL_ANDROID_KEYSTORE" --ks-pass env:SUZUL_ANDROID_KEYSTORE_PASSWORD)
  [ -z "${SUZUL_ANDROID_KEY_ALIAS:-}" ] || sign+=(--ks-key-alias "$SUZUL_ANDROID_KEY_ALIAS")
  [ -z "${SUZUL_ANDROID_KEY_PASSWORD:-}" ] || sign+=(--key-pass env:SUZUL_ANDROID_KEY_PASSWORD)
else
  debug_key=$out/debug.keystore
  if [ ! -f "$debug_key" ]; then
    echo "android-build: making a debug key in $debug_key" >&2
    keytool -genkeypair -keystore "$debug_key" -storepass android -keypass android -alias debug \
      -keyalg RSA -keysize 2048 -validity 10000 -dname "CN=Suzul debug" >/dev/null 2>&1
  fi
  sign=(--ks "$debug_key" --ks-pass pass:android)
fi
apksigner sign "${sign[@]}" --min-sdk-version "$min_sdk" --out "$out/suzul.apk" "$work/aligned.apk"
rm -f "$out/suzul.apk.idsig"
printf 'android-build: %s, %d bytes (minSdkVersion %s, targetSdkVersion %s)\n' "$out/suzul.apk" \
  "$(wc -c <"$out/suzul.apk")" "$min_sdk" "$target_sdk"
