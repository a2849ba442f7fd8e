#!/usr/bin/env bash
# Prints the desktop's figures that matter to a player, each the median of several runs:
# start to the first presented frame in a real window (a later launch, the very first one,
# and the first one on a machine with no font cache), idle CPU with a whole line shown, CPU
# and resident memory on the full park, the longest frame while a large card picture
# arrives, the network worker's idle wake-ups, a save flush against a raw write+rename, and
# the size of the game once installed (stripped, as the package installs it).
# Usage: bench/table.sh [BUILD_DIR] [ROUNDS]   (defaults: build-test, 1)
# A round runs each benchmark with the repetitions it asks for (9 starts, 3 ten-second
# loops, 5 park runs) and five flush/raw pairs; medians are over all rounds.
# Uses $DISPLAY when set; otherwise starts a private Xvfb for the run (no GPU, software GL).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-test}
rounds=${2:-1}
bench=$build/bench/velmora_bench
[[ -x $bench ]] || { echo "table: no $bench; build the velmora_bench target first" >&2; exit 1; }

xvfb_pid=""
cleanup() { [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  command -v Xvfb >/dev/null || { echo "table: no DISPLAY and no Xvfb" >&2; exit 1; }
  for n in $(seq 150 199); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -br >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  sleep 0.2
fi
export VELMORA_BENCH_DISPLAY=1

out=$(mktemp -d)
run() {  # name filter: every repetition the benchmark asks for, once more per round
  "$bench" --benchmark_filter="$2" --benchmark_out="$out/$1.$RANDOM$RANDOM.json" \
    --benchmark_out_format=json >/dev/null 2>&1 || true
}
for _ in $(seq "$rounds"); do
  run first '^BM_WindowedStartToFirstFrame/cold:0/'
  run cold '^BM_WindowedStartToFirstFrame/cold:1/'
  run nofc '^BM_WindowedStartToFirstFrame/cold:2/'
  run idle '^BM_IdleCpuWithAWholeLine/'
  run park '^BM_ParkCpu/'
  run rss '^BM_ResidentMemoryAtThePark/'
  run picture '^BM_FramesWhileALargeCardPictureArrives/'
  run netidle '^BM_NetWorkerIdleWakeups/'
done
# The flush and its floor in turns, so both meet the same load on the disk.
for _ in $(seq $((rounds * 5))); do
  run flush '^BM_Flush/plain$'
  run raw '^BM_RawWriteRename/plain$'
done

# The installed size: everything `cmake --install` puts under a prefix, stripped.
installed_kb=""
if cmake --install "$build" --prefix "$out/installed" --strip >/dev/null 2>&1; then
  installed_kb=$(du -sk "$out/installed" | cut -f1)
fi

python3 - "$out" "$DISPLAY" "$installed_kb" <<'EOF'
import glob, json, os, statistics, sys
out, display = sys.argv[1], sys.argv[2]
installed_mb = int(sys.argv[3]) / 1024 if sys.argv[3] else None

def reps(name):
    rows = []
    for f in sorted(glob.glob(os.path.join(out, name + ".*.json"))):
        try:
            data = json.load(open(f))
        except ValueError:
            continue
        # Each repetition when reported, else the median of the repetitions of that run.
        bs = [b for b in data.get("benchmarks", []) if not b.get("error_occurred")]
        its = [b for b in bs if b.get("run_type") == "iteration"]
        rows += its or [b for b in bs if b.get("aggregate_name") == "median"]
    return rows

def med(rows, key, scale=1.0):
    vals = [r[key] * scale for r in rows if key in r]
    return statistics.median(vals) if vals else None

def ms(r):  # real time of a row in milliseconds
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r.get("time_unit", "ns")]
    return r["real_time"] * unit

first, cold, nofc = reps("first"), reps("cold"), reps("nofc")
idle, park, rss = reps("idle"), reps("park"), reps("rss")
flush, raw = reps("flush"), reps("raw")
picture, netidle = reps("picture"), reps("netidle")
ff = statistics.median([ms(r) for r in first]) if first else None
fc = statistics.median([ms(r) for r in cold]) if cold else None
fn = statistics.median([ms(r) for r in nofc]) if nofc else None
fl = statistics.median([ms(r) for r in flush]) if flush else None
rw = statistics.median([ms(r) for r in raw]) if raw else None

table = [
    ("first presented frame (ms from exec)", ff, "<= 110", lambda v: v <= 110, len(first)),
    ("  the same, very first launch (ms)", fc, "", None, len(cold)),
    ("  the same, first launch, no font cache (ms)", fn, "", None, len(nofc)),
    ("idle CPU, whole line shown (% of a core)", med(idle, "cpu_percent_of_one_core"), "", None, len(idle)),
    ("idle wake-ups per second", med(idle, "wakeups_per_s"), "", None, len(idle)),
    ("park CPU, 21 walkers (% of a core)", med(park, "cpu_percent_of_one_core"), "<= 10", lambda v: v <= 10, len(park)),
    ("park resident memory, peak (MB)", med(rss, "maxRSS_MB"), "<= 70", lambda v: v <= 70, len(rss)),
    ("longest frame, 4096px card picture (ms)", med(picture, "max_frame_ms"), "< 34", lambda v: v < 34, len(picture)),
    ("network worker wake-ups per s, idle", med(netidle, "wakeups_per_s"), "0", lambda v: v < 0.5, len(netidle)),
    ("save flush (us)", fl * 1e3 if fl else None, "", None, len(flush)),
    ("raw write+rename (us)", rw * 1e3 if rw else None, "", None, len(raw)),
    ("flush / raw", fl / rw if fl and rw else None, "<= 1.2", lambda v: v <= 1.2, min(len(flush), len(raw))),
    ("installed size, stripped (MB)", installed_mb, "", None, 1 if installed_mb else 0),
]
print("velmora desktop figures on %s (load average %s)" % (display, open("/proc/loadavg").read().split()[0]))
print("%-46s %10s %8s %5s  %s" % ("figure", "median", "goal", "runs", ""))
for name, v, goal, ok, n in table:
    shown = "-" if v is None else ("%.2f" % v if v < 10 else "%.1f" % v)
    verdict = "" if ok is None or v is None else ("met" if ok(v) else "NOT MET")
    print("%-46s %10s %8s %5d  %s" % (name, shown, goal, n, verdict))
EOF
rm -rf "$out"
