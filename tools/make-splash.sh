#!/bin/sh
# Draws the picture of the splash and About windows (384 x 256) with ImageMagick and
# the Bitstream Vera fonts:  sh tools/make-splash.sh [output.gif]
# The lower part stays dark and quiet because the About window drifts white credit
# lines across it; the version text is drawn by the windows at (24, 52).
set -eu
out=${1:-"$(dirname "$0")/../data/resources/splash.gif"}
fonts=/usr/share/fonts/truetype/ttf-bitstream-vera
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Background: warm dark top fading to black.
convert -size 384x256 gradient:'#3b1410'-'#050404' "$tmp/bg.png"

# A floor grid in perspective below the horizon at y = 84.
grid=""
for i in $(seq -10 10); do
    grid="$grid line 192,84 $((192 + i * 52)),256"
done
for y in 90 98 108 121 138 160 190 230; do
    grid="$grid line 0,$y 384,$y"
done
convert "$tmp/bg.png" -stroke '#46190f' -strokewidth 1 -draw "$grid" "$tmp/grid.png"

# Fade the grid out towards the horizon so the glow reads as distance.
convert -size 384x256 gradient:'#000000'-'#000000' \
    -fill '#2a0c08' -draw 'rectangle 0,70 384,100' -blur 0x10 "$tmp/haze.png"
convert "$tmp/grid.png" "$tmp/haze.png" -compose screen -composite "$tmp/scene.png"

# The horizon line and the title.
convert "$tmp/scene.png" \
    -stroke '#d2642a' -strokewidth 1 -draw 'line 0,84 384,84' -stroke none \
    -font "$fonts/VeraBd.ttf" -pointsize 40 \
    -fill '#120605' -annotate +25+49 'Zembrak3' \
    -fill '#f29a3c' -annotate +22+46 'Zembrak3' \
    -font "$fonts/Vera.ttf" -pointsize 11 -fill '#c48a6a' \
    -gravity NorthEast -annotate +16+52 'DeHackEd patch editor' \
    -gravity NorthWest \
    +dither -colors 128 "$out"
