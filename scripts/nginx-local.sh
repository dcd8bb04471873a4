#!/usr/bin/env bash
# Runs nginx in the foreground from a folder of its own, without root, for the
# tests and benchmarks: DIR gets its nginx.conf (an http block that includes
# CONF), its logs (access.log: method, path, status, upstream), its pid and
# temporary files. Under root nginx runs as the user `nobody`.
#   bash scripts/nginx-local.sh DIR CONF
set -euo pipefail
dir="${1:?usage: nginx-local.sh DIR CONF}"
conf="${2:?usage: nginx-local.sh DIR CONF}"
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
mkdir -p "$dir/tmp"
cat >"$dir/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 4096; }
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    log_format upstreams '\$request_method \$uri \$status \$upstream_addr';
    access_log $dir/access.log upstreams;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    include $conf;
}
CONF
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$dir"
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
"${as[@]}" "$nginx_bin" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" -t -q
exec "${as[@]}" "$nginx_bin" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf"
