#!/usr/bin/env bash
# Drives the real dev host (build/torvel-devhost on the simulated platform)
# the way a hostile page or file would: a backup nested 200 000 levels deep,
# deeply nested and oversized requests, a foreign Host header (DNS
# rebinding). Each must get an error while the process keeps answering, and
# the page's cookie must never carry the token.
#
#   tests/devhost/hostile.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
binary="$build/torvel-devhost"
[ -x "$binary" ] || { echo "[devhost] $binary was not built" >&2; exit 1; }
command -v curl >/dev/null || { echo "[devhost] missing tool: curl" >&2; exit 1; }

work="$(mktemp -d /tmp/torvel-devhost-hostile.XXXXXX)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

status=0
pass() { echo "[devhost] ok: $*"; }
fail() { echo "[devhost] FAIL: $*" >&2; status=1; }

# A backup received from elsewhere, already in the data folder.
mkdir -p "$work/appdata/TORVEL"
{
  printf '{"schemaVersion":1,"exportedAt":1,"state":'
  head -c 200000 /dev/zero | tr '\0' '['
  head -c 200000 /dev/zero | tr '\0' ']'
  printf '}'
} >"$work/appdata/TORVEL/productivity-backup.json"

env -u GROQ_API_KEY APPDATA="$work/appdata" TORVEL_PLATFORM=sim "$binary" >"$work/out" 2>"$work/err" &
pid=$!
url=""
for _ in $(seq 1 150); do
  url="$(head -n 1 "$work/out" 2>/dev/null || true)"
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[[ "$url" =~ ^http://127\.0\.0\.1:([0-9]+)/\?token=([^[:space:]]+)$ ]] || { fail "no URL from the dev host: '$url'"; cat "$work/err" >&2; exit 1; }
port="${BASH_REMATCH[1]}"
token="${BASH_REMATCH[2]}"
base="http://127.0.0.1:$port"

# invoke BODY [curl options...]: prints "STATUS BODY".
invoke() {
  local body="$1"
  shift
  curl -s -o "$work/reply" -w '%{http_code}' -H "Authorization: Bearer $token" -H 'Content-Type: application/json' \
    --data-binary "$body" "$@" "$base/invoke" || true
  printf ' %s' "$(cat "$work/reply" 2>/dev/null)"
}
alive() { [ "$(invoke '{"cmd":"get_battery_info"}' | cut -d' ' -f1)" = "200" ] && kill -0 "$pid" 2>/dev/null; }

alive && pass "the dev host answers" || fail "the dev host does not answer"

# 1. The deep backup: an error answer, and the host keeps answering.
answer="$(invoke '{"cmd":"import_productivity_backup","args":{"apply":true}}')"
[ "$answer" = '200 {"err":"the JSON text nests deeper than 128 levels"}' ] \
  && pass "a backup nested 200000 levels deep is refused: $answer" || fail "deep backup import: $answer"
alive && pass "still answering after the deep backup" || fail "the host died on the deep backup"

# Deeply nested arguments sent straight to /invoke.
{
  printf '{"cmd":"dispatch_workflow_action","args":{"actionId":"x","args":'
  head -c 200000 /dev/zero | tr '\0' '['
  head -c 200000 /dev/zero | tr '\0' ']'
  printf '}}'
} >"$work/deep-request.json"
answer="$(invoke "@$work/deep-request.json")"
[ "$answer" = '400 {"err":"Request refused: the JSON text nests deeper than 128 levels"}' ] \
  && pass "deeply nested arguments are refused" || fail "deep arguments: $answer"
alive && pass "still answering after deep arguments" || fail "the host died on deep arguments"

# 2. A body larger than any real request is refused from its head alone: the
#    client asks before sending it (as curl does for large bodies) and is told no.
answer="$(curl -s -o /dev/null -w '%{http_code}' --max-time 10 -H "Authorization: Bearer $token" \
  -H 'Content-Type: application/json' -H 'Content-Length: 1000000000' -H 'Expect: 100-continue' \
  --data-binary '{}' "$base/invoke" || true)"
[ "$answer" = "413" ] && pass "a 1 GB body is refused before it is sent (413)" || fail "oversized body: '$answer'"
alive && pass "still answering after the oversized body" || fail "the host died on the oversized body"

# 3. A foreign Host (DNS rebinding) is refused with and without the token.
for host in "rebound.example:$port" "127.0.0.1:1"; do
  with="$(curl -s -o /dev/null -w '%{http_code}' -H "Host: $host" -H "Authorization: Bearer $token" \
    --data-binary '{"cmd":"get_battery_info"}' "$base/invoke" || true)"
  without="$(curl -s -o /dev/null -w '%{http_code}' -H "Host: $host" "$base/?token=$token" || true)"
  [ "$with" = "403" ] && [ "$without" = "403" ] && pass "Host $host refused (403, 403)" \
    || fail "Host $host: $with with the token, $without for the page"
done

# 4. The page's cookie is derived for the session, never the token itself.
curl -s -o /dev/null -D "$work/page-headers" "$base/?token=$token"
cookie="$(grep -i '^Set-Cookie:' "$work/page-headers" | tr -d '\r' || true)"
if [ -n "$cookie" ] && ! grep -q "$token" <<<"$cookie"; then
  pass "the page cookie holds no token (${cookie%%;*})"
else
  fail "page cookie: '$cookie'"
fi
value="$(sed -E 's/^[Ss]et-[Cc]ookie: ([^;]*).*/\1/' <<<"$cookie")"
asset="$(curl -s -o /dev/null -w '%{http_code}' -H "Cookie: $value" "$base/index.html" || true)"
[ "$asset" = "200" ] && pass "the derived cookie still fetches the page's files" || fail "asset with the cookie: $asset"

kill -0 "$pid" 2>/dev/null && pass "the dev host ran through all of it" || fail "the dev host ended"
exit "$status"
