#!/usr/bin/env bash
# Fails when the portable core or a feature service includes a header of a
# system toolkit (GTK/GDK, GLib/GIO, X11/XCB, D-Bus, libsoup, WebKit): those
# belong behind a port in host/platform/. Prints each offending line.
#
#   scripts/check-layering.sh [ROOT]
set -uo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
portable=(core settings system media notifications prism productivity)

# The include prefixes of the system toolkits the core must not see.
banned='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gtk|gdk|gdk-pixbuf|glib|glib-object|glib-unix|gio|gobject|X11|xcb|dbus|gdbus|libsoup|webkit|webkit2|jsc|libayatana-appindicator|libsecret|pulse)[/.-]'

paths=()
for folder in "${portable[@]}"; do
  [ -d "$root/host/$folder" ] && paths+=("$root/host/$folder")
done
if [ "${#paths[@]}" -eq 0 ]; then
  echo "check-layering: no host folders under $root" >&2
  exit 2
fi

found="$(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.cc' "$banned" "${paths[@]}")"
if [ -n "$found" ]; then
  echo "System headers in the portable core or a feature service (move the code behind a port in host/platform/):"
  printf '%s\n' "${found//$root\//}"
  exit 1
fi
echo "No system toolkit header in host/core/ or the feature folders."
