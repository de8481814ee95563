#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The site's transfer size as `make serve-web` serves it: every file a visitor loads, fetched
# with curl from scripts/serve-web.js on a free port of 127.0.0.1, as a browser that takes brotli
# and gzip asks, as one that takes gzip only, and uncompressed; bytes of body on the wire.
#   usage: site_transfer_size.sh SITE
set -euo pipefail
site=$(cd "${1:?usage: site_transfer_size.sh SITE}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

log=$(mktemp)
node "$here/../../../scripts/serve-web.js" --port 0 "$site" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "site_transfer_size: the server did not start: $(cat "$log")" >&2; exit 1; }

# Every file but the precompressed twins and the licence texts, which a visitor reads on purpose.
mapfile -t files < <(cd "$site" && find . -type f ! -name '*.gz' ! -name '*.br' ! -path './licences/*' |
                     sed 's|^\./||' | sort)
declare -A total=()
printf '%-44s %10s %10s %10s\n' file 'br, gzip' gzip none
for f in "${files[@]}"; do
  row=()
  for accept in 'br, gzip' 'gzip' 'identity'; do
    bytes=$(curl -s -o /dev/null -H "Accept-Encoding: $accept" -w '%{size_download}' "http://127.0.0.1:$port/$f")
    total[$accept]=$(( ${total[$accept]:-0} + bytes ))
    row+=("$bytes")
  done
  printf '%-44s %10s %10s %10s\n' "$f" "${row[@]}"
done
printf '%-44s %10s %10s %10s\n' "all ${#files[@]} files" "${total['br, gzip']}" "${total[gzip]}" "${total[identity]}"
