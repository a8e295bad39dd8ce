#!/bin/sh
# Installs the dependencies, builds and starts the desktop program.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target cobalune
exec "${COBALUNE_BUILD_DIR:-build}/cobalune"
