#!/usr/bin/env bash
# Emulates a power cut on real file systems: a save folder on a loop-mounted image, a round
# of saves (plain flushes, background, return, one more save) ended by a kill, then copies of
# the image taken without a sync at several moments after it. Each copy is mounted and must
# load the record of the durable flush or a newer one. ext4 (defaults and noauto_da_alloc),
# XFS and btrfs run side by side. Needs root, loop devices and the mkfs tools; exits 77
# (skipped) with a line saying what is missing otherwise.
#   power_cut_test.sh WRITER [SECONDS...]   (moments after the kill; default 0 3 7 15 40)
set -uo pipefail

writer=${1:?usage: power_cut_test.sh WRITER [SECONDS...]}
shift
moments=("$@")
[[ ${#moments[@]} -gt 0 ]] || moments=(0 3 7 15 40)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "the power-cut test needs root (loop devices and mounts)"
[[ -e /dev/loop-control ]] || skip "no loop devices (/dev/loop-control is missing)"
for tool in losetup mount umount mkfs.ext4 mkfs.xfs mkfs.btrfs; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d /tmp/velmora-power-cut-XXXXXX)
cleanup() {
  for m in "$work"/*/mnt; do mountpoint -q "$m" && umount -l "$m"; done
  rm -rf "$work"
}
trap cleanup EXIT

# One file system: NAME SIZE_MB MOUNT_OPTIONS MKFS...
run_fs() {
  local name=$1 size=$2 opts=$3
  shift 3
  local dir=$work/$name img=$work/$name/disk.img mnt=$work/$name/mnt
  mkdir -p "$mnt"
  truncate -s "${size}M" "$img"
  "$@" "$img" >"$dir/mkfs.log" 2>&1 || { echo "$name: mkfs failed: $(tail -1 "$dir/mkfs.log")"; return 2; }
  mount -o "loop${opts:+,$opts}" "$img" "$mnt" || { echo "$name: cannot mount the image"; return 2; }
  mkdir -p "$mnt/save"
  "$writer" seed "$mnt/save/save.json" || { echo "$name: seeding failed"; return 2; }
  sync -f "$mnt/save"

  local durable
  durable=$("$writer" play "$mnt/save/save.json" 2>"$dir/play.log")
  [[ -n $durable ]] || { echo "$name: the round of saves failed: $(cat "$dir/play.log")"; return 2; }
  local start=$SECONDS t
  for t in "${moments[@]}"; do
    while ((SECONDS - start < t)); do sleep 0.2; done
    # What the file system has written to its device so far, as a power cut would leave it.
    cp --sparse=always "$img" "$dir/cut-$t.img"
  done
  umount "$mnt"

  local failed=0 got
  for t in "${moments[@]}"; do
    local extra=""
    [[ $name == xfs ]] && extra=",nouuid"
    if ! mount -o "loop$extra" "$dir/cut-$t.img" "$mnt" 2>"$dir/mount-$t.log"; then
      echo "$name: the copy at ${t}s does not mount: $(tail -1 "$dir/mount-$t.log")"
      failed=1
      continue
    fi
    if got=$("$writer" check "$mnt/save/save.json" "$durable" 2>"$dir/check-$t.log"); then
      echo "$name: copy at ${t}s loads counter $got (durable $durable)"
    else
      echo "$name: copy at ${t}s loads counter ${got:-?}, older than the durable $durable or torn: $(tr '\n' ' ' <"$dir/check-$t.log")"
      failed=1
    fi
    umount "$mnt"
    [[ $name == btrfs ]] && btrfs device scan --forget >/dev/null 2>&1
    rm -f "$dir/cut-$t.img"
  done
  return $failed
}

declare -A pids
run_fs ext4 64 "" mkfs.ext4 -q -F >"$work/ext4.out" 2>&1 & pids[ext4]=$!
run_fs ext4-noauto_da_alloc 64 noauto_da_alloc mkfs.ext4 -q -F >"$work/ext4-noauto_da_alloc.out" 2>&1 &
pids[ext4-noauto_da_alloc]=$!
run_fs xfs 320 "" mkfs.xfs -q -f >"$work/xfs.out" 2>&1 & pids[xfs]=$!
run_fs btrfs 128 "" mkfs.btrfs -q -f >"$work/btrfs.out" 2>&1 & pids[btrfs]=$!

status=0
for name in ext4 ext4-noauto_da_alloc xfs btrfs; do
  wait "${pids[$name]}"
  rc=$?
  cat "$work/$name.out"
  ((rc == 0)) || status=1
done
exit $status
