#!/usr/bin/env bash
# Builds the libraries the web build links, once, from Debian's own source packages,
# into a cache outside the work tree. A second run finds them there and does nothing.
#   WEB_CACHE  where the cache lives (default ~/.cache/bingle-bop-web)
set -euo pipefail

cache="${WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bingle-bop-web}"
prefix="$cache/prefix"
src="$cache/src"
stamp="$prefix/.complete-1"
jobs="$(bash "$(dirname "$0")/jobs.sh")"

if [ -f "$stamp" ]; then
  echo "web libraries: $prefix"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

need=(emscripten dpkg-dev tcl nodejs)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source entries for the Debian suites the machine already uses.
srclist=/etc/apt/sources.list.d/bingle-bop-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$srclist"
    missing+=(__update__)
  fi
  rm -f "$tmp"
fi

if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -q
  real=()
  for p in "${missing[@]}"; do [ "$p" != __update__ ] && real+=("$p"); done
  if [ ${#real[@]} -gt 0 ]; then
    $sudo apt-get install -y -q --no-install-recommends "${real[@]}"
  fi
fi

# emscripten's own tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$src" "$prefix/include" "$prefix/lib"

fetch() { # fetch NAME: unpacks Debian's source of NAME under $src, prints its folder
  local name="$1"
  if ! ls -d "$src/$name"-*/ >/dev/null 2>&1; then
    (cd "$src" && apt-get source -q "$name" >/dev/null)
  fi
  ls -d "$src/$name"-*/ | head -1
}

cmake_lib() { # cmake_lib FOLDER OPTIONS...
  local dir="$1"; shift
  rm -rf "$dir/build-web"
  mkdir -p "$dir/build-web"
  (cd "$dir/build-web" &&
    emcmake cmake .. -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null &&
    emmake make -j"$jobs" >/dev/null &&
    emmake make install >/dev/null)
}

echo "building web libraries into $prefix"
t0=$SECONDS

d="$(fetch libsdl2)"
cmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
echo "  SDL2 ($((SECONDS - t0)) s)"

d="$(fetch box2d)"
cmake_lib "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
echo "  Box2D"

d="$(fetch freetype)"
cmake_lib "$d" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
echo "  freetype"

d="$(fetch libsdl2-image)"
cmake_lib "$d" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
echo "  SDL2_image"

d="$(fetch libsdl2-mixer)"
cmake_lib "$d" -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
echo "  SDL2_mixer"

d="$(fetch libsdl2-ttf)"
cmake_lib "$d" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
echo "  SDL2_ttf"

# SQLite from its source tree: the amalgamation is generated natively first.
d="$(fetch sqlite3)"
if [ ! -f "$d/bld/sqlite3.c" ]; then
  mkdir -p "$d/bld"
  (cd "$d/bld" && ../configure --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c sqlite3.h >/dev/null)
fi
(cd "$d/bld" &&
  emcc -O2 -c sqlite3.c -o sqlite3-web.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_ENABLE_COLUMN_METADATA &&
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3-web.o &&
  cp sqlite3.h "$d/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp sqlite3.h "$prefix/include/")
echo "  SQLite"

d="$(fetch sqlitecpp)"
cmake_lib "$d" -DSQLITECPP_INTERNAL_SQLITE=OFF -DSQLITECPP_BUILD_TESTS=OFF \
  -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF \
  -DSQLITECPP_USE_STACK_PROTECTION=OFF -DCMAKE_CXX_FLAGS=-fexceptions \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a"
echo "  SQLiteCpp"

# nlohmann-json is headers only; never put /usr/include on an emscripten compile.
rm -rf "$prefix/include/nlohmann"
cp -r /usr/include/nlohmann "$prefix/include/"

touch "$stamp"
echo "web libraries built in $((SECONDS - t0)) s: $prefix"
