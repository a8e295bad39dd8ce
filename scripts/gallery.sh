#!/bin/sh
# Screenshots of every screen, light and dark, at 1366 x 768 (and any other
# sizes given), on a fixture store of 14 staff and 12 clients with this week
# auto-filled into the draft. Writes OUT/<size>/<theme>/<NN-screen>.png.
#   scripts/gallery.sh [OUT] [WIDTHxHEIGHT...]
set -eu
cd "$(dirname "$0")/.."
OUT="${1:-build/gallery}"
[ $# -gt 0 ] && shift
scripts/install-deps.sh
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
for p in imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$p"
done
scripts/build.sh --target cobalune cobalune-cli >/dev/null
/usr/bin/python3 tools/screenshot_gallery.py --app build/cobalune --cli build/cobalune-cli --out "$OUT" "$@"
