#!/usr/bin/env bash
# The Debian package: built by cpack, holding the files the game needs under /usr and no
# build intermediates, and passing lintian without an error.
# Usage: package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd -P)
id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/velmora_*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/games/velmora \
         /usr/share/velmora/looks/title.bg.svg \
         /usr/share/velmora/cards/pirk/g-n1.jpg \
         /usr/share/velmora/card-looks/card.g.n-2.png \
         /usr/share/velmora/music/bgm1.ogg \
         /usr/share/applications/$id.desktop \
         /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/$id.png \
         /usr/share/icons/hicolor/512x512/apps/$id.png \
         /usr/share/icons/hicolor/scalable/apps/$id.svg \
         /usr/share/doc/velmora/copyright \
         /usr/share/doc/velmora/changelog.gz; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -E '\.(mid|wav|png)$' "$work/contents" | grep -v -e '^/usr/share/icons/' -e '^/usr/share/velmora/card-looks/'; then
  fail "the package holds build intermediates"
fi
grep -v '/$' "$work/contents" | grep -v '^/usr/' && fail "the package installs outside /usr"
grep -F '/usr/share/velmora/looks/' "$work/contents" | grep -v '\.svg$' | grep -vx '/usr/share/velmora/looks/' &&
  fail "the package holds more than the looks' pictures"
depends=$(dpkg-deb --field "$deb" Depends)
for p in fonts-noto-cjk fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
  [[ $depends == *"$p"* ]] || fail "the package does not depend on $p: $depends"
done
# lintian finds no error (it exits non-zero on one); its warnings are printed for the log.
if ! lintian --allow-root "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
fi
cat "$work/lintian.log"
echo "package: ok"
