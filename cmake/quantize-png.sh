#!/bin/sh
# quantize-png.sh IN OUT [PNGQUANT]: OUT is IN with a palette of at most 256 colours
# where that looks the same and is smaller; otherwise IN as it is. Most of the game's
# art is flat colour and loses nothing. Aiming at quality 95 rather than 100 (80 at
# the least) still dithers the skies' gradients smoothly, at two thirds of the bytes.
set -e
in=$1
out=$2
pngquant=${3:-pngquant}
rm -f "$out"
# 98: the palette picture would be larger; 99: it would look worse. Both keep IN.
# One thread each: the build already runs a picture per core, and pngquant's own
# threads then only wait on each other (seven times the build's time).
status=0
OMP_NUM_THREADS=1 "$pngquant" --quality=80-95 --skip-if-larger --strip --speed 4 --output "$out" -- "$in" || status=$?
case $status in
  0) ;;
  98|99) cp "$in" "$out" ;;
  *) exit "$status" ;;
esac
