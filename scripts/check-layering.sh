#!/usr/bin/env bash
# Fails when the portable core, a feature service or a port header (the files
# directly in host/platform/) includes a header of a system toolkit (GTK/GDK,
# GLib/GIO, X11/XCB, D-Bus, libsoup, WebKit): those belong in a platform's own
# folder behind a port. Prints each offending line.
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
ports="$(find "$root/host/platform" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.hpp' \) -exec grep -nHE "$banned" {} +)"
found="$(printf '%s\n%s' "$found" "$ports" | sed '/^$/d')"
if [ -n "$found" ]; then
  echo "System headers in the portable core, a feature service or a port header (move the code behind a port):"
  printf '%s\n' "${found//$root\//}"
  exit 1
fi
echo "No system toolkit header in host/core/, the feature folders or the port headers."
