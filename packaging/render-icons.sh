#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (run after editing the SVG):
#   packaging/render-icons.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
svg="$here/icons/hicolor/scalable/apps/torvel.svg"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$here/icons/hicolor/${size}x${size}/apps"
  gdk-pixbuf-thumbnailer -s "$size" "$svg" "$here/icons/hicolor/${size}x${size}/apps/torvel.png"
done
