#!/usr/bin/env bash
# Builds the Debian package from a release build and checks what it holds:
# unpacks it with dpkg -x into a scratch root and runs the installation test
# on that root. Prints the package's path and its dependencies.
#   bash scripts/package.sh [BUILD_DIR]     (default: build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
bash scripts/setup.sh
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$(bash scripts/jobs.sh)"
rm -f "$build"/bingle-bop_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/bingle-bop_*.deb)"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
BINGLE_INSTALL_ROOT="$root" "$build/tests/bingle_tests" --gtest_filter='Install.*' --gtest_brief=1

echo "$deb"
dpkg-deb --field "$deb" Package Version Depends
