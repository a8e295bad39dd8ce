#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs
# each for SECONDS (default 60), one after another, starting from its
# committed corpus (fuzz/corpus/<target>/). Prints each target's executions
# per second and coverage; fails when any target finds a crash, leak, timeout
# or sanitizer report. A failing input is left in build-fuzz/findings/<target>/
# and the target's log in build-fuzz/logs/.
#   scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
scripts/install-deps.sh
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$p"
done

BUILD=build-fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCOBALUNE_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j2 --target fuzz_targets

failed=""
printf '%-16s %10s %8s %8s %10s  %s\n' target exec/s cov ft runs result > "$BUILD/fuzz-summary.txt"
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  work="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  log="$BUILD/logs/$target.log"
  rm -rf "$findings"
  mkdir -p "$work" "$findings" "$BUILD/logs"
  echo "== $target: ${SECONDS_EACH}s"
  # New inputs go to the build folder's corpus; the committed one is only read.
  if "$BUILD/fuzz_$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" "$work" "$corpus" >"$log" 2>&1; then
    result=ok
  else
    result="FAULT (see $log)"
    failed="$failed $target"
  fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|NEW|REDUCE|pulse|INITED)' "$log" | tail -n 1)
  cov=$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$done_line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf '%-16s %10s %8s %8s %10s  %s\n' "$target" "${rate:--}" "${cov:--}" "${ft:--}" "${runs:--}" "$result" \
    | tee -a "$BUILD/fuzz-summary.txt"
done
echo
cat "$BUILD/fuzz-summary.txt"
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed" >&2
  exit 1
fi
