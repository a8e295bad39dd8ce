#!/bin/sh
# Installs every Debian package the build, the tests and the program need.
set -eu
PACKAGES="cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  nlohmann-json3-dev libsqlite3-dev libpq-dev libzip-dev libpugixml-dev libxlsxwriter-dev
  libhpdf-dev libcups2-dev libcli11-dev libical-dev
  libgtest-dev libbenchmark-dev postgresql
  fonts-material-design-icons-iconfont
  fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva fonts-lohit-beng-bengali
  fonts-lohit-gujr fonts-lohit-guru fonts-lohit-taml fonts-lohit-mlym
  xvfb xauth poppler-utils qpdf python3 python3-openpyxl python3-icalendar
  dbus at-spi2-core python3-pyatspi
  desktop-file-utils appstream"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
