#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Does nothing when everything is already there.
#   --web  also what the web build's tests need: the three browser engines
#          (Chromium; Firefox ESR, driven over WebDriver BiDi; WebKitGTK with
#          its WebDriver) and npm for the test's puppeteer-core
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format clang-tidy libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libmpg123-dev
  fonts-liberation2 fonts-dejavu-core
  libbox2d-dev
  libsqlite3-dev libsqlitecpp-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libboost-dev libpq-dev libssl-dev
  postgresql nginx wrk
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin lame pngquant libebur128-dev
  dpkg-dev file desktop-file-utils
  xvfb xauth
)
if [ "${1:-}" = --web ]; then
  packages+=(chromium firefox-esr webkit2gtk-driver)
  # npm comes with some node packages and conflicts with them as a package of its own.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
