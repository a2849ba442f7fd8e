#!/usr/bin/env bash
# The menu entry and the AppStream metadata as installed, checked by their own validators.
# Usage: installed_files.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "installed_files: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/p" >/dev/null
desktop=$work/p/share/applications/$id.desktop
meta=$work/p/share/metainfo/$id.metainfo.xml
[[ -f $desktop && -f $meta ]] || fail "missing $desktop or $meta"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejected $desktop"
appstreamcli validate --no-net --strict "$meta" || fail "appstreamcli rejected $meta"
# The entry and the metadata name the icon that is installed, at every size.
grep -qx "Icon=$id" "$desktop" || fail "the entry names another icon"
grep -qx "Name=心动餐车" "$desktop" || fail "the entry's name is not 心动餐车"
for px in 48 128 256 512; do
  png=$work/p/share/icons/hicolor/${px}x${px}/apps/$id.png
  [[ $(file -b "$png") == "PNG image data, $px x $px,"* ]] || fail "$png: $(file -b "$png")"
done
[[ -f $work/p/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"
echo "installed_files: ok"
