#!/usr/bin/env bash
# The build keeps no music intermediates (MIDI, WAV) once the tracks are encoded.
# Usage: no_leftovers.sh MUSIC_WORK_DIR
set -euo pipefail
shopt -s nullglob
left=("$1"/*.wav "$1"/*.mid)
if ((${#left[@]} > 0)); then
  echo "no_leftovers: the build keeps ${#left[@]} intermediates: ${left[*]}" >&2
  exit 1
fi
echo "no_leftovers: ok"
