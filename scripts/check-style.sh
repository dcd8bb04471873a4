#!/usr/bin/env bash
# Style and lint checks of the project's own C++: clang-format over every
# tracked file, clang-tidy's bugprone checks (.clang-tidy) over the game's and
# the tools' sources as the build given compiles them (default: build, which
# must have been configured). Tests and benchmarks are left to the compiler's
# warnings: with them the check takes three times as long.
#   check-style.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-style: run clang-format -i on the files above" >&2
  exit 1
fi

[ -f "$build/compile_commands.json" ] || { echo "check-style: no $build/compile_commands.json" >&2; exit 1; }
# The web build's sources are not in this build.
mapfile -t sources < <(git ls-files 'src/*.cpp' 'tools/*.cpp' | grep -v -e '^src/engine/platform/web/')
printf '%s\n' "${sources[@]}" |
  xargs -P "$(bash scripts/jobs.sh)" -n 8 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option --warnings-as-errors='*' \
    2> >(grep -v -e '^[0-9]* warnings generated' -e '^Suppressed' -e '^Use -header-filter' >&2)
echo "check-style: clang-format and clang-tidy found nothing"
