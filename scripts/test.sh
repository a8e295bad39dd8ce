#!/bin/sh
# Installs the dependencies, builds everything and runs every test.
#   scripts/test.sh             the normal build, in build/ (or $COBALUNE_BUILD_DIR)
#   scripts/test.sh --sanitize  gcc's AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build-sanitize/; any report fails the test it is in
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ "${1:-}" != "--sanitize" ]; then
  scripts/build.sh
  cd "${COBALUNE_BUILD_DIR:-build}"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
  exit 0
fi

SUPPRESSIONS="$(pwd)/scripts/sanitize"
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# -O1 and line tables only: the instrumented build of everything takes long enough.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# What the tests run; the benchmarks and the desktop program stay out.
cmake --build build-sanitize -j2 --target cobalune_tests cobalune_ui_tests cobalune-cli
cd build-sanitize
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
# Instrumented code runs several times slower, so each test has longer.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 1800
