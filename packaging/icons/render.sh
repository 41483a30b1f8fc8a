#!/usr/bin/env bash
# Renders the PNG sizes of the icon from azure-zrm.svg (rsvg-convert, Debian's librsvg2-bin).
# Run after changing the drawing; the PNGs are kept in the tree so a build needs no renderer.
set -euo pipefail
cd "$(dirname "$0")"
for s in 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" azure-zrm.svg -o "azure-zrm-$s.png"
done
