#!/bin/sh
# The README's three screenshots (dashboard, rota week, staff list, light, 1366 x 768),
# taken by the gallery script and reduced to 256 colours so each stays small.
#   scripts/readme-screenshots.sh
set -eu
cd "$(dirname "$0")/.."
GALLERY="$(mktemp -d)"
trap 'rm -rf "$GALLERY"' EXIT
scripts/gallery.sh "$GALLERY"
SHOTS="$GALLERY/1366x768/light"
mkdir -p docs/screenshots
for pair in 01-dashboard:dashboard 02-rota:rota-week 05-staff:staff-list; do
  convert "$SHOTS/${pair%%:*}.png" -strip -colors 256 "PNG8:docs/screenshots/${pair#*:}.png"
done
