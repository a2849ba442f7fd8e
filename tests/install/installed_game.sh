#!/usr/bin/env bash
# The installed game, away from the folders it was built from.
# Usage: installed_game.sh SOURCE_DIR BUILD_DIR SHOT_COMPARE [--sanitized]
# Installs into a temporary prefix and moves that prefix elsewhere; checks that the program
# names neither the source nor the build folder; then, with both folders hidden behind empty
# ones (a private mount namespace: nothing real is moved), plays a headless scenario and a
# desktop script in an offscreen window whose card viewer shows a bundled picture. Last, the
# program alone, without its data, must stop at start and say where it looked. A sanitizer
# build names its source files for its reports, so --sanitized skips the check of names.
set -euo pipefail
src=$(cd "$1" && pwd -P)
build=$(cd "$2" && pwd -P)
compare=$3
sanitized=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "installed_game: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/stage" --strip >/dev/null
mv "$work/stage" "$work/game"
game=$work/game
exe=$game/bin/velmora
[[ -x $exe ]] || fail "no program at $exe"
if [[ $sanitized != --sanitized ]]; then
  for d in "$src" "$build"; do
    if grep -qaF "$d" "$exe"; then fail "the installed program names $d"; fi
  done
fi
# What the hidden run plays, copied out of the source tree first.
cp -r "$src/tests/scenarios" "$work/scenarios"
cp "$here/viewer.vms" "$work/viewer.vms"

cat >"$work/play.sh" <<'PLAY'
set -euo pipefail
work=$1; shift
for d in "$@"; do
  # Deeper folders first, so a build folder inside the checkout is hidden before it.
  [[ -d $d ]] && mount -t tmpfs -o size=1m none "$d"
done
for d in "$@"; do
  [[ -z $(ls -A "$d" 2>/dev/null) ]] || { echo "play: $d is still visible" >&2; exit 1; }
done
exe=$work/game/bin/velmora
cd "$work"
"$exe" --headless --script "$work/scenarios/cards_album_viewer.vms" --save-dir "$work/save-headless" \
  --start-ms 1767225600000 --seed 1 --trace >"$work/headless.trace"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$exe" --script "$work/viewer.vms" --save-dir "$work/save-window" --screenshot "$work/viewer.png" \
  --renderer software --trace >"$work/window.trace"
# The same script with the picture from a host: the script's download gets a stand-in.
"$exe" --script "$work/viewer.vms" --save-dir "$work/save-host" --screenshot "$work/stand-in.png" \
  --renderer software --card-host https://img.example >/dev/null
PLAY
hide=("$build" "$src")
if [[ ${#build} -lt ${#src} ]]; then hide=("$src" "$build"); fi
if unshare -m --propagation private true 2>/dev/null; then
  unshare -m --propagation private bash "$work/play.sh" "$work" "${hide[@]}" || fail "the hidden run failed"
else
  echo "installed_game: note: no private mount namespace here, so the source and build folders stay visible" >&2
  bash "$work/play.sh" "$work" || fail "the run failed"
fi

cards_url="file://$game/share/velmora/cards/pirk/g-n1.jpg"
grep -qF "\"url\":\"$cards_url\"" "$work/headless.trace" ||
  fail "the headless run did not ask for $cards_url: $(grep download "$work/headless.trace" | head -3)"
grep -qF "\"url\":\"$cards_url\"" "$work/window.trace" ||
  fail "the window did not ask for $cards_url: $(grep download "$work/window.trace" | head -3)"
[[ $(head -c 8 "$work/viewer.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "viewer.png is no PNG"
# The bundled card fills the viewer: the window differs from the one with the stand-in.
if "$compare" "$work/viewer.png" "$work/stand-in.png" >/dev/null; then
  fail "the viewer shows the same picture with the bundled card as with the stand-in"
fi

# The program without its data.
mkdir -p "$work/alone"
cp "$exe" "$work/alone/velmora"
set +e
err=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/alone/velmora" --script "$work/viewer.vms" 2>&1 >/dev/null)
rc=$?
set -e
[[ $rc -ne 0 ]] || fail "the program ran without its data"
[[ $err == *"found no game data"* && $err == *"$work/share/velmora"* && $err == *"$work/alone"* ]] ||
  fail "without its data the program did not say where it looked: $err"
echo "installed_game: ok"
