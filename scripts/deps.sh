#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, when run as root.
# Sourced by run.sh and test.sh.
orvik_packages=(
  build-essential cmake ninja-build pkg-config ccache python3 clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good zlib1g-dev libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev libxcb1-dev fonts-dejavu-core fonts-liberation fonts-noto-mono fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libspng-dev imagemagick xvfb
  icoutils xdotool libimage-exiftool-perl libjpeg-turbo-progs poppler-utils file gifsicle python3-xlib python3-pil
)

orvik_install_deps() {
  local missing=()
  for p in "${orvik_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
