#!/usr/bin/env bash
# Builds the game for the browser and serves it with game-server.
#
#   bash scripts/web.sh [--host ADDR] [--port N] [--build-only]
#
# Sets up the machine (scripts/setup.sh --web, with the browsers of the test), builds
# the web libraries once into a cache outside the tree (scripts/web-libs.sh),
# the assets and game-server natively (build-release), then the web build
# (build-web), and serves it on http://127.0.0.1:PORT (PORT 0, the default,
# takes a free one; the address is printed). --host 0.0.0.0 lets a phone on the
# same network in. --build-only stops after the build.
#   BINGLE_NATIVE_BUILD  the native build folder (default build-release)
#   BINGLE_WEB_BUILD     the web build folder (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

host=127.0.0.1
port=0
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

native="${BINGLE_NATIVE_BUILD:-$root/build-release}"
web="${BINGLE_WEB_BUILD:-$root/build-web}"

bash scripts/setup.sh --web
bash scripts/web-libs.sh
prefix="${WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bingle-bop-web}/prefix"

# The assets and the server come from the native build.
if [ "$native" = "$root/build-release" ]; then
  cmake --preset release >/dev/null
else
  [ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$native" -j "$(bash scripts/jobs.sh)" --target assets game-server

# emscripten's own tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$web/CMakeCache.txt" ]; then
  emcmake cmake -S web -B "$web" -DCMAKE_BUILD_TYPE=Release -DBINGLE_WEB_PREFIX="$prefix" \
    -DBINGLE_WEB_ASSETS="$native/assets" >/dev/null
fi
cmake --build "$web" -j "$(bash scripts/jobs.sh)"
echo "web build: $web/site"

[ "$serve" = 1 ] || exit 0
if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ]; then
  echo "Serving to the network: a phone on it opens http://<this machine's address>:PORT"
  command -v hostname >/dev/null && echo "  this machine: $(hostname -I 2>/dev/null || true)"
fi
exec "$native/tools/game-server" "$port" --host "$host" --assets "$native/assets" \
  --web "$web/site" --state "$web/game-server.db"
