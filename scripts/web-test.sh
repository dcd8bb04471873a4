#!/usr/bin/env bash
# Builds the web version (scripts/web.sh --build-only), replays the stored level
# wins with its code under node, plays it in headless Chromium as a phone and a
# desktop do (tests/web/play.test.js), links devices by a code (two browsers of
# each engine, then the desktop game and a browser: tests/web/link.test.js),
# then plays in each of Chromium, Firefox and WebKit (tests/web/engines.test.js,
# in a virtual display: there Firefox and WebKitGTK draw WebGL with Mesa).
# Screenshots go to the web build's test-output/.
#   BINGLE_NATIVE_BUILD, BINGLE_WEB_BUILD  as for scripts/web.sh
# Options go on to play.test.js: `--address URL --store STORE` plays a site
# already served there (scripts/web-test-scaled.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
# A CI user may have no home to write to; npm, the web libraries and Chromium
# keep their caches in one of the temporary folder's then.
if [ -z "${HOME:-}" ] || [ ! -d "$HOME" ] || [ ! -w "$HOME" ]; then
  HOME="${TMPDIR:-/tmp}/bingle-bop-home-$(id -u)"
  mkdir -p -m 700 "$HOME"
  [ -O "$HOME" ] || { echo "web-test.sh: $HOME belongs to someone else" >&2; exit 1; }
  export HOME
fi
native="${BINGLE_NATIVE_BUILD:-$root/build-release}"
web="${BINGLE_WEB_BUILD:-$root/build-web}"

bash scripts/web.sh --build-only
# The test's npm packages, as the lock file pins them; once per lock file.
stamp=tests/web/node_modules/.lock-installed
if [ ! -f "$stamp" ] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi
# The same physics in the browser's build: every stored win wins as stored.
NODE_PATH=/usr/share/nodejs cmake --build "$web" -j "$(bash scripts/jobs.sh)" --target bingle-replay >/dev/null
(cd "$web" && node --no-experimental-fetch bingle-replay.js "$root/tests/fixtures/levelSolutions.json")
node tests/web/play.test.js --server "$native/tools/game-server" --site "$web/site" \
  --assets "$native/assets" --out "$web/test-output" "$@"
# Every engine, each on a server of its own; not when a site served elsewhere is
# played. A display of its own, whatever the caller has: -a takes a free one.
if [ $# -eq 0 ]; then
  # Devices linked by a code: two browsers of each engine, then the desktop game
  # and a browser, on one server; the documents of the last two before and
  # after are kept.
  cmake --build "$native" -j "$(bash scripts/jobs.sh)" --target link-desktop >/dev/null
  xvfb-run -a -s "-screen 0 1280x1024x24" node tests/web/link.test.js --server "$native/tools/game-server" \
    --site "$web/site" --assets "$native/assets" --out "$web/test-output/link" \
    --engines chromium,firefox,webkit --desktop "$native/tests/link-desktop" --demo "$web/test-output/link-demo"
  xvfb-run -a -s "-screen 0 1280x1024x24" node tests/web/engines.test.js --server "$native/tools/game-server" \
    --site "$web/site" --assets "$native/assets" --out "$web/test-output/engines"
fi
