#!/usr/bin/env bash
# game-server under load, side by side with nginx serving the same probe file
# in the same run (wrk; not a test: figures, no pass or fail).
#
#   bash bench/game-server/run.sh [SECONDS]
#
# 1. the probe, requests/s on keep-alive connections: game-server, then nginx;
# 2. analytics events/s (requests of 1 and of 100 events);
# 3. the probe's worst answer time with 1,500 idle and 40 slow clients held,
#    and game-server's resident memory alone and with them held (hold.py).
# Uses the release build (build-release; BINGLE_NATIVE_BUILD to change it).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
seconds="${1:-5}"
native="${BINGLE_NATIVE_BUILD:-$root/build-release}"
bash scripts/setup.sh
if [ "$native" = "$root/build-release" ]; then cmake --preset release >/dev/null; fi
cmake --build "$native" -j "$(bash scripts/jobs.sh)" --target assets game-server >/dev/null
command -v wrk >/dev/null || { echo "bench: wrk is not installed" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bingle-bench-XXXXXX")
chmod 755 "$tmp"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The rate caps are lifted: this measures the server, not one client's
# allowance. One thread for the sockets, as nginx has one worker here.
"$native/tools/game-server" 0 --state "$tmp/state.db" --assets "$native/assets" \
  --client-events 1000000000000 --threads 1 >"$tmp/gs.out" &
gs=$!
pids+=($gs)
for _ in $(seq 100); do [ -s "$tmp/gs.out" ] && break; sleep 0.05; done
gsport=$(head -1 "$tmp/gs.out" | sed 's/.*://')

# nginx, as deploy/ runs it, serving the same probe file from the assets.
nport=$(free_port)
mkdir -p "$tmp/nginx" "$tmp/probe"
cp "$native/assets/probe.png" "$tmp/probe/"
cat >"$tmp/nginx/probe.conf" <<CONF
tcp_nodelay on;
keepalive_requests 1000000;
server {
    listen 127.0.0.1:$nport;
    access_log off;
    root $tmp/probe;
    location = /probe.png { add_header Cache-Control no-store; }
}
CONF
bash scripts/nginx-local.sh "$tmp/nginx" "$tmp/nginx/probe.conf" &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $nport), 0.2)" 2>/dev/null && break
  sleep 0.05
done

rate() { sed -n 's/^Requests\/sec: *//p'; }
load="wrk -t2 -c32 -d${seconds}s"
echo "load: $load; $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
gsrate=$($load "http://127.0.0.1:$gsport/probe.png" | rate)
ngrate=$($load "http://127.0.0.1:$nport/probe.png" | rate)
python3 - "$gsrate" "$ngrate" <<'PY'
import sys
g, n = float(sys.argv[1]), float(sys.argv[2])
print(f"probe, keep-alive: game-server {g:.0f}/s, nginx {n:.0f}/s: {g / n:.2f} of nginx's")
PY

# Analytics: requests of one event (what the game sends as they happen) and
# of 100 (a queue sent after being offline).
for n in 1 100; do
  names=$(python3 -c "print(','.join('\"EVENT_%d\"' % i for i in range($n)))")
  cat >"$tmp/events.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"key":"AAAAAAAAAAAAAAAAAAAA","events":[$names]}'
LUA
  out=$(wrk -t2 -c8 -d"${seconds}s" -s "$tmp/events.lua" "http://127.0.0.1:$gsport/analytics")
  python3 - "$(echo "$out" | rate)" "$n" "$(echo "$out" | sed -n 's/^ *Non-2xx or 3xx responses: *//p')" <<'PY'
import sys
r, n = float(sys.argv[1]), int(sys.argv[2])
print(f"analytics, {n} a request: {r:.0f} requests/s = {r * n:.0f} events/s"
      f" (wrk -t2 -c8; {sys.argv[3] or 0} answers not 2xx)")
PY
done

python3 bench/game-server/hold.py 127.0.0.1 "$gsport" "$gs" --idle 1500 --slow 40 --seconds "$((seconds * 2))"
