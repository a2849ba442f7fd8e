#!/usr/bin/env bash
# Installs the Debian packages velmora builds and tests against.
# Safe to run repeatedly: when every package is already installed it does nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev libfontconfig-dev
  fonts-noto-cjk fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev libcpp-httplib-dev libssl-dev
  librsvg2-common librsvg2-bin xvfb libx11-dev
  python3-fonttools
  abcmidi fluidsynth musescore-general-soundfont-lossless vorbis-tools ffmpeg sox
  desktop-file-utils appstream lintian dpkg-dev fakeroot file
  e2fsprogs xfsprogs btrfs-progs util-linux
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update
"${run[@]}" apt-get install -y "${packages[@]}"
