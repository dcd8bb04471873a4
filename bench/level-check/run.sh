#!/usr/bin/env bash
# A full level-check run (every level, every performer, the shares and the
# aiming player) timed from outside; not a test: figures, no pass or fail.
#
#   bash bench/level-check/run.sh [JOBS] [REFERENCE_PROGRAM]
#
# JOBS (default 6) is level-check's --jobs. Given a reference level-check
# (one built from an older commit), the two run in turn, A B, and farm-bench
# prints the ratio; their outputs are compared, as the figures must not move.
# Prints the load before and after; peak memory is farm-bench's "peak".
# Uses the release build (build-release).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
jobs="${1:-6}"
reference="${2:-}"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build-release -j "$(bash scripts/jobs.sh)" --target level-check >/dev/null
command -v farm-bench >/dev/null || { echo "bench: farm-bench is not installed" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bingle-level-check-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
one() { echo "exec $1 --jobs $jobs --no-write >>$tmp/$2.out 2>>$tmp/$2.err"; }

echo "load before: $(uptime)"
if [ -n "$reference" ]; then
  farm-bench -n 1 --warmup 0 --timeout 3600 --vs "sh -c '$(one "$reference" reference)'" -- \
    sh -c "$(one "$root/build-release/tools/level-check" candidate)"
else
  farm-bench -n 1 --warmup 0 --timeout 3600 -- \
    sh -c "$(one "$root/build-release/tools/level-check" candidate)"
fi
echo "load after: $(uptime)"
grep -h "levels, .* performers" "$tmp"/*.out
if [ -n "$reference" ]; then
  # The last line gives the run's own time, and the flights flown are work,
  # not figures: everything else must match.
  same() { sed -e '$d' -e 's/([0-9]* flights, /(/' "$1"; }
  if diff <(same "$tmp/reference.out") <(same "$tmp/candidate.out") >"$tmp/diff"; then
    echo "results: the same as the reference's"
  else
    echo "results: differ from the reference's"
    head -40 "$tmp/diff"
  fi
fi
