#!/usr/bin/env bash
# Builds the Debian package and checks what it installs, unpacked into a
# scratch folder (nothing is installed on this machine):
#
#   tests/packaging/run.sh [build-dir]
#
# the program and its web process module, the launcher entry
# (desktop-file-validate, with its five actions), the session bus activation
# file, the AppStream metadata (appstreamcli validate) and the icons.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
tag=packaging
status=0
pass() { echo "[$tag] ok: $*"; }
fail() { echo "[$tag] FAIL: $*" >&2; status=1; }

for tool in dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "[$tag] missing tool: $tool" >&2; exit 1; }
done
work="$(mktemp -d /tmp/torvel-packaging.XXXXXX)"
trap 'rm -rf "$work"' EXIT

rm -f "$build"/torvel_*.deb
cmake --build "$build" --target deb >"$work/deb.log" 2>&1 || { cat "$work/deb.log" >&2; exit 1; }
deb="$(ls "$build"/torvel_*.deb 2>/dev/null | head -n 1)"
[ -f "$deb" ] || { fail "no package was written"; exit 1; }
pass "built $(basename "$deb") ($(du -k "$deb" | cut -f1) kB)"

dpkg-deb -x "$deb" "$work/root"
fields="$(dpkg-deb -f "$deb" Package Depends)"
[[ "$fields" == *"libglib2.0-bin"* && "$fields" == *"libwebkit2gtk-4.1"* ]] \
  && pass "depends on the libraries it links and on gapplication" || fail "package fields: $fields"

share="$work/root/usr/share"
for file in usr/bin/torvel usr/share/applications/com.torvel.app.desktop \
    usr/share/dbus-1/services/com.torvel.app.service usr/share/metainfo/com.torvel.app.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/torvel.svg usr/share/icons/hicolor/48x48/apps/torvel.png; do
  [ -e "$work/root/$file" ] || fail "the package lacks /$file"
done

# The web process's module, in the folder the program looks in once installed
# (both come from the same build setting).
module="$(cd "$work/root" && find usr -path '*/torvel/web-process/libtorvel-web-process.so' | head -n 1)"
[ -n "$module" ] && pass "the web process's module is at /$module" || fail "the package lacks the web process's module"

entry="$share/applications/com.torvel.app.desktop"
if desktop-file-validate "$entry"; then pass "desktop-file-validate accepts the launcher entry"; else fail "desktop-file-validate"; fi
grep -qx 'Exec=/usr/bin/torvel' "$entry" && grep -qx 'DBusActivatable=true' "$entry" \
  && pass "the entry runs /usr/bin/torvel and is launched over the bus" || fail "entry: $(grep -E '^(Exec|DBus)' "$entry" | head -n 2)"
actions="$(grep -E '^\[Desktop Action ' "$entry" | sed 's/^\[Desktop Action \(.*\)\]$/\1/' | paste -sd ' ')"
[ "$actions" = "toggle-expand open-productivity open-prism quick-task quit" ] \
  && pass "five desktop actions: $actions" || fail "actions: $actions"
grep -qx 'Exec=/usr/bin/torvel' "$share/dbus-1/services/com.torvel.app.service" \
  && grep -qx 'Name=com.torvel.app' "$share/dbus-1/services/com.torvel.app.service" \
  && pass "the bus starts /usr/bin/torvel for com.torvel.app" || fail "activation file: $(cat "$share/dbus-1/services/com.torvel.app.service")"

if appstreamcli validate --no-net "$share/metainfo/com.torvel.app.metainfo.xml"; then
  pass "appstreamcli validate accepts the metadata"
else
  fail "appstreamcli validate"
fi
grep -q '<launchable type="desktop-id">com.torvel.app.desktop</launchable>' "$share/metainfo/com.torvel.app.metainfo.xml" \
  && pass "the metadata names the launcher entry" || fail "no launchable"

exit "$status"
