#!/bin/sh
# Builds the Debian package into build/ (or $COBALUNE_BUILD_DIR) and checks it
# with lintian: cobalune_<version>_<arch>.deb
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
for p in dpkg-dev lintian; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$p"
done
scripts/build.sh --target cobalune cobalune-cli app_icons deb_changelog
BUILD_DIR="${COBALUNE_BUILD_DIR:-build}"
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls -t "$BUILD_DIR"/cobalune_*.deb | head -n 1)
lintian --fail-on error "$deb"
echo "$deb"
