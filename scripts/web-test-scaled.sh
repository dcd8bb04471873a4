#!/usr/bin/env bash
# The web build's browser test (tests/web/play.test.js) played through the
# deployment of deploy/: nginx in front serving the site, two game-server
# instances behind it, sharing one PostgreSQL database. Everything runs in a
# temporary folder, on free ports, without root: a throwaway cluster
# (initdb, pg_ctl, its own socket folder), the two servers, nginx; all of it
# is stopped and removed at the end. Skipped, saying why, where PostgreSQL or
# nginx cannot be had.
#   BINGLE_NATIVE_BUILD, BINGLE_WEB_BUILD  as for scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
native="${BINGLE_NATIVE_BUILD:-$root/build-release}"
web="${BINGLE_WEB_BUILD:-$root/build-web}"

bash scripts/setup.sh || true
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ] || ! { command -v nginx || [ -x /usr/sbin/nginx ]; } >/dev/null; then
  echo "web-test-scaled.sh: skipped: Debian's postgresql and nginx packages are not installed"
  exit 0
fi

bash scripts/web.sh --build-only

# PostgreSQL refuses to run as root: under root it runs as the system's own
# postgres user.
as=()
if [ "$(id -u)" -eq 0 ]; then
  user=postgres
  id "$user" >/dev/null 2>&1 || user=nobody
  as=(runuser -u "$user" --)
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bingle-scaled-XXXXXX")
chmod 755 "$tmp"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -f "$tmp/pg/data/postmaster.pid" ] && "${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg/data" -m fast stop >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The throwaway cluster: trust on its own socket folder, no TCP at all.
mkdir -p "$tmp/pg/sock" "$tmp/nginx"
[ ${#as[@]} -eq 0 ] || chown -R "$user" "$tmp/pg"
"${as[@]}" "$pgbin/initdb" -D "$tmp/pg/data" -U bingle -A trust --no-sync -E UTF8 >"$tmp/initdb.log"
pgport=$(free_port)
"${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg/data" -l "$tmp/pg/log" -w \
  -o "-p $pgport -k $tmp/pg/sock -c listen_addresses= -c fsync=off" start >/dev/null
db="postgresql://bingle@/postgres?host=$tmp/pg/sock&port=$pgport"

# Two instances on the one database; nginx is the only proxy they believe.
ports=()
for i in 1 2; do
  out="$tmp/server-$i.out"
  "$native/tools/game-server" 0 --db "$db" --assets "$native/assets" --proxy 127.0.0.1 \
    >"$out" 2>"$tmp/server-$i.err" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
  address=$(head -1 "$out")
  [ -n "$address" ] || { cat "$tmp/server-$i.err" >&2; exit 1; }
  ports+=("${address##*:}")
done

# The shipped configuration, moved to this folder's ports and paths; the
# site is copied, so nginx's unprivileged user can read it wherever the
# checkout is.
cp -r "$web/site" "$tmp/site"
nport=$(free_port)
sed -e "s|^    listen 80;|    listen 127.0.0.1:$nport;|" -e '/^    listen \[::\]:80;/d' \
  -e "s|^    server 127.0.0.1:8642;|    server 127.0.0.1:${ports[0]};|" \
  -e "s|^    server 127.0.0.1:8643;|    server 127.0.0.1:${ports[1]};|" \
  -e "s|^    root /srv/bingle-bop/site;|    root $tmp/site;|" \
  -e "s|^    include /etc/nginx/snippets/bingle-bop-site.conf;|    include $root/deploy/nginx/bingle-bop-site.conf;|" \
  deploy/nginx/bingle-bop.conf >"$tmp/nginx/bingle-bop.conf"
bash scripts/nginx-local.sh "$tmp/nginx" "$tmp/nginx/bingle-bop.conf" &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $nport), 0.2)" 2>/dev/null && break
  sleep 0.05
done

echo "nginx at http://127.0.0.1:$nport, game-server at ${ports[*]}, PostgreSQL in $tmp/pg"
bash scripts/web-test.sh --address "http://127.0.0.1:$nport" --store "$db" \
  --out "$web/test-output-scaled"

# The site came from nginx; the calls were spread over both instances.
for p in "${ports[@]}"; do
  if ! grep -q " 127.0.0.1:$p\$" "$tmp/nginx/access.log"; then
    echo "web-test-scaled.sh: no call reached the instance on port $p" >&2
    exit 1
  fi
done
if ! grep -q '^GET /bingle-bop.wasm 200 -$' "$tmp/nginx/access.log"; then
  echo "web-test-scaled.sh: nginx did not serve the program itself" >&2
  exit 1
fi
# The store's rules on PostgreSQL, with a third instance's small limits: a
# batch kept whole, the oldest rolled off, a client's minute spent, tokens
# kept only hashed.
out="$tmp/server-3.out"
"$native/tools/game-server" 0 --db "$db" --assets "$native/assets" --max-events 5 \
  --client-events 8 --client-writes 1 --proxy 127.0.0.1 >"$out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
small=$(head -1 "$out")
post() {
  # A client of its own: the browser test's calls spent 127.0.0.1's minute.
  curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' \
    -H 'X-Forwarded-For: 198.51.100.7' -d "$2" "$small$1"
}
batch() { post /analytics "{\"key\":\"AAAAAAAAAAAAAAAAAAAA\",\"events\":[$1]}"; }
got="$(batch '"A0","A1","A2","A3"') $(batch '"B0","B1","B2","B3"') $(batch '"C0"')"
got="$got $(post /graph/me/feed '{"message":"m","access_token":"PLAIN-TOKEN"}')"
got="$got $(post /graph/me/feed '{"message":"m2"}')"
kept=$("$native/tools/game-server" --list "$db")
events=$(echo "$kept" | sed -n 's/^event\t.*\t//p' | tr '\n' ' ')
if [ "$got" != "200 200 429 200 429" ] || [ "$events" != "A3 B0 B1 B2 B3 " ] ||
  echo "$kept" | grep -q PLAIN-TOKEN || ! echo "$kept" | grep -q access_token_sha256; then
  echo "web-test-scaled.sh: the store's rules do not hold on PostgreSQL:" >&2
  echo "  answers $got, events kept $events" >&2
  exit 1
fi
# Two devices linked through the two instances: a code asked of one, joined
# on the other, each sees the other's progress.
python3 scripts/link-check.py "http://127.0.0.1:${ports[0]}" "http://127.0.0.1:${ports[1]}" \
  "$native/tools/game-server" "$db"
echo "scaled web test passed"
