#!/usr/bin/env bash
# heavy_program_bench.sh BUILD [RUNS [SCALE...]]: times whole actions in the
# built quillop-maker on the heavy project as a person meets them. The
# program is driven with hands only (pointer moves, clicks, keys) and
# input_to_screen times each step on the X server, from the input to the
# change on screen; beside each step it times its own floor, a trivial window
# of its own that changes on a key. Each run starts the program afresh, opens
# "heavy" through File > Open and goes through every step once; at the end a
# table of medians and spreads per scale, with the growth from the first
# scale to the last, is printed.
#
# The full table (five runs at 1x and at 4x), by hand:
#   scripts/build build && scripts/display bench/heavy_program_bench.sh build 5 1 4
# QUILLOP_BENCH_KEEP=DIR keeps the screen as every step's change is seen, in
# DIR, to look at. Nothing here fails on slowness; a step whose change does
# not show within the patience, or a program that ends, fails the run.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 BUILD [RUNS [SCALE...]]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
runs=${2:-5}
shift $(($# >= 2 ? 2 : 1))
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1)
[ -n "${DISPLAY:-}" ] || { echo "needs a display (scripts/display)" >&2; exit 2; }
tool=$build/bench/input_to_screen
maker=$build/maker/quillop-maker
title="Quillop Game Maker v1.2.7"
patience=${QUILLOP_TEST_PATIENCE:-120}
keep=${QUILLOP_BENCH_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"

results=$(mktemp /tmp/quillop-progbench-XXXXXX)
work= pid= settings=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$results" "$work" "$settings"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -n "$work" ] && cat "$work/.out" 2>/dev/null
  exit 1
}

# Runs the command until it succeeds; false once the patience runs out.
until_true() {
  local end=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
running() { kill -0 "$pid" 2>/dev/null; }
shown_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
find_shown() { w=$(shown_window "$1"); [ -n "$w" ]; }
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
no_window() { [ -z "$(xdotool search --name "^$1\$" 2>/dev/null)" ]; }
# Waits for the window titled $1 to be shown and to have the keyboard; its id in $w.
wait_for_keyboard() {
  running || fail "the program ended"
  until_true find_shown "$1" && until_true has_keyboard "$w" || fail "'$1' did not get the keyboard"
}
wait_for_close() { until_true no_window "$1" || fail "'$1' did not close"; }
# The inside's top-left corner of the window with id $1, as "X Y".
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF } END { print x, y }'; }
# Moves the pointer to ($2, $3) inside the window titled $1 and clicks there.
click_in() {
  local x y
  wait_for_keyboard "$1"
  read -r x y < <(origin "$w")
  xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

screen_w=$(xwininfo -root | awk '/Width:/ { print $2 }')
screen_h=$(xwininfo -root | awk '/Height:/ { print $2 }')
# Windows open centred; the window manager puts its frame's title bar above.
centred() { echo $(((screen_w - $1) / 2 + 1)) $(((screen_h - $2) / 2 + 20)); }
# A region ($3, $4, $5 x $6) relative to the point ($1, $2), as the tool takes it.
at() { echo "$(($1 + $3)),$(($2 + $4)),$5x$6"; }
# open_menu X Y REGION: a click at (X, Y) that opens a menu or a drop-down
# list, and the wait until it is drawn over the region.
open_menu() {
  xdotool mousemove --sync "$1" "$2"
  "$tool" --timeout "$patience" "menu@$3:differ" click:1 >/dev/null || fail "no menu at $1, $2"
}
bg=dcdad5  # the colour of a window's plain parts

# timed MARK... INPUT...: sends the input through the tool and records the
# time of each mark it names at this scale.
timed() {
  local out name ms
  running || fail "the program ended"
  out=$("$tool" --timeout "$patience" ${keep:+--keep "$keep/x$scale-run$run"} \
    --shot "${keep:-$build}/progbench-fail-x$scale.png" "$@") ||
    fail "a step did not show: $* (the screen then: ${keep:-$build}/progbench-fail-x$scale.png)"
  while read -r name ms; do
    echo "$scale $name $ms" >>"$results"
    echo "  $name $ms ms"
  done <<<"$out"
  running || fail "the program ended after: $*"
}

# floor STEP: the tool's own floor, taken beside the step.
floor() {
  local ms
  ms=$("$tool" --timeout "$patience" floor $((screen_w - 24)),$((screen_h - 24)) | awk '{ print $2 }') ||
    fail "the trivial window did not change"
  echo "$scale floor:$1 $ms" >>"$results"
}

# Starts the program in the working directory and waits for its main window.
start() {
  bash "$repo/tests/program/release_input.sh"
  (cd "$work" && exec "$maker" >"$work/.out" 2>&1) &
  pid=$!
  wait_for_keyboard "$title"
  main=$w
  read -r mx my < <(origin "$main")
}

one_run() {
  start
  # File > Open: "Open..." in the File menu, then "heavy", the first row, and
  # "Open" (W - 110, 365, 100 x 25) of the open-project dialog. The wait
  # window (400 x 160, borderless, centred) shows white capitals on a dark
  # panel; the work is done when it goes, and the project is there for the
  # user when the browser's first card changes.
  open_menu $((mx + 20)) $((my + 12)) "$(at "$mx" "$my" 30 40 100 150)"
  xdotool mousemove --sync $((mx + 55)) $((my + 67)) click 1
  click_in "Open a project..." 60 22
  read -r ox oy < <(origin "$w")
  xdotool mousemove --sync $((ox + 580)) $((oy + 377))
  local wx=$(((screen_w - 400) / 2)) wy=$(((screen_h - 160) / 2))
  local card
  card=$(at "$mx" "$my" 20 160 130 60)
  floor open_wait; floor open_work; floor open_shown
  timed "open_wait@$(at $wx $wy 5 80 20 1):all=3a3e43" "open_wait@$(at $wx $wy 150 69 100 22):any=ffffff" \
    "open_work@$(at $wx $wy 26 60 350 40):differ" "open_shown@$card:differ" click:1
  wait_for_keyboard "$title - heavy"
  wait_for_close "Please wait..."

  # Ctrl+S: the save's wait window, then the export's in the same place,
  # the last on a green panel. Between them no window may be there, so the
  # export is over only when the green one has gone.
  floor save_wait; floor save_work
  timed "save_wait@$(at $wx $wy 5 80 20 1):all=3a3e43" "save_wait@$(at $wx $wy 150 69 100 22):any=ffffff" \
    "save_work@$(at $wx $wy 26 60 350 40):differ" "exported@$(at $wx $wy 5 80 20 1):all=44810f" \
    "exported_closed@$(at $wx $wy 26 60 350 40):differ" key:ctrl+s
  wait_for_keyboard "$title - heavy"

  # The big scene is the first card of the " Scenes " tab; the editor
  # (1024 x 668) has drawn it when its canvas (at 320, 45) shows a picture
  # while its plain parts are shown.
  xdotool mousemove --sync $((mx + 600)) $((my + 85)) click 1
  xdotool mousemove --sync $((mx + 92)) $((my + 211))
  local sx sy
  read -r sx sy < <(centred 1024 668)
  floor scene
  timed "scene@$(at $sx $sy 20 420 150 60):all=$bg" "scene@$(at $sx $sy 470 195 200 200):varied" double:1
  local scene="Scene properties - scene_[0-9]*"
  wait_for_keyboard "$scene"
  read -r sx sy < <(origin "$w")
  # On the "Objects" tab, with the eleventh object to place (a sprite of
  # shapes, at the depth 0 that is drawn on top): the pointer at (301, 301) of the canvas shows it faintly where a
  # click places it, at (300, 300) on the grid of 20; "Select" toggles it
  # and shows it in the status label (750, 15); Right moves it by 20;
  # "Remove" takes it away.
  click_in "$scene" 108 55
  open_menu $((sx + 215)) $((sy + 117)) "$(at "$sx" "$sy" 165 105 100 25)"
  xdotool key Home $(printf 'Down %.0s' $(seq 10)) Return
  wait_for_keyboard "$scene"
  local cx=$((sx + 320)) cy=$((sy + 45)) status
  status=$(at "$sx" "$sy" 750 15 200 25)
  # (A pointer that jumps in has no position in the canvas until it moves there.)
  "$tool" --timeout "$patience" "preview@$(at $cx $cy 300 300 64 64):differ" \
    move:$((cx + 290)),$((cy + 290)) move:$((cx + 301)),$((cy + 301)) >/dev/null ||
    fail "no preview of the object to place"
  floor place
  timed "place@$(at $cx $cy 300 300 64 64):differ" click:1
  # The action drop-down (10, 35 of the tab) lists Place, Select, Remove.
  choose_action() {
    open_menu $((sx + 80)) $((sy + 117)) "$(at "$sx" "$sy" 30 105 80 25)"
    xdotool key Home $1 Return
    wait_for_keyboard "$scene"
  }
  choose_action Down
  xdotool mousemove --sync $((cx + 301)) $((cy + 301))
  floor select
  timed "select@$(at $cx $cy 300 300 64 64):differ" "select@$status:differ" click:1
  floor arrow
  timed "arrow@$(at $cx $cy 300 300 84 64):differ" "arrow@$status:differ" key:Right
  choose_action "Down Down"
  xdotool mousemove --sync $((cx + 331)) $((cy + 311))
  floor remove
  timed "remove@$(at $cx $cy 320 300 64 64):differ" click:1
  click_in "$scene" 60 22
  wait_for_close "$scene"

  # The dialogs of 800 x 600 open centred over the browser's first card.
  local dx dy
  read -r dx dy < <(centred 800 600)
  # The sprite dialog shows the sprite's animation at (120, 10); its frame
  # editor ("Edit" at 10, 100) shows the frames in a row from (20, 80).
  wait_for_keyboard "$title - heavy"
  xdotool mousemove --sync $((mx + 50)) $((my + 85)) click 1
  xdotool mousemove --sync $((mx + 92)) $((my + 211))
  floor sprite
  timed "sprite@$(at $dx $dy 150 200 300 150):all=$bg" "sprite@$(at $dx $dy 125 15 55 55):varied" double:1
  local sprite="Sprite properties - sprite_[0-9]*"
  wait_for_keyboard "$sprite"
  read -r dx dy < <(origin "$w")
  xdotool mousemove --sync $((dx + 59)) $((dy + 112))
  floor frames
  timed "frames@$(at $dx $dy 150 200 300 150):all=$bg" "frames@$(at $dx $dy 545 90 45 45):varied" click:1
  click_in "Edit sprite frames" 757 577
  wait_for_close "Edit sprite frames"
  click_in "$sprite" 757 577
  wait_for_close "$sprite"

  # Preferences... in the File menu: a dialog of 640 x 480 whose swatches
  # show the code colours ("String" at 442, 50).
  wait_for_keyboard "$title - heavy"
  floor prefs  # before the menu, which holds the keyboard
  open_menu $((mx + 20)) $((my + 12)) "$(at "$mx" "$my" 30 40 100 150)"
  xdotool mousemove --sync $((mx + 78)) $((my + 167))
  local px py
  read -r px py < <(centred 640 480)
  timed "prefs@$(at $px $py 100 300 400 80):all=$bg" "prefs@$(at $px $py 450 55 80 12):all=c600c6" click:1
  click_in "Preferences" 42 456
  wait_for_close "Preferences"

  # The object dialog shows the sprite at (10, 35); its event list (at 110,
  # 45) has "Step" second, whose code window shows the long code coloured.
  wait_for_keyboard "$title - heavy"
  xdotool mousemove --sync $((mx + 515)) $((my + 85)) click 1
  xdotool mousemove --sync $((mx + 92)) $((my + 211))
  read -r dx dy < <(centred 800 600)
  floor object
  timed "object@$(at $dx $dy 10 400 90 120):all=$bg" "object@$(at $dx $dy 25 60 60 60):varied" double:1
  local object="Object properties - object_[0-9]*"
  click_in "$object" 159 111
  floor code; floor typing
  timed "code@$(at $dx $dy 80 50 400 100):any=362de3" double:1
  wait_for_keyboard "Code editor - Step event of object_[0-9]*"
  # A letter typed at the start of the first line moves the line's text,
  # once the line shows the caret's background, which it takes with the
  # keyboard; the blinking caret itself stays left of the region.
  local line1
  line1=$(at $dx $dy 120 47 500 14)
  "$tool" --timeout "$patience" "focused@$line1:any=fff0f0" >/dev/null || fail "the code window shows no caret line"
  timed "typing@$line1:differ" key:a

  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

for scale in "${scales[@]}"; do
  work=$(mktemp -d /tmp/quillop-progbench-work-XXXXXX)
  settings=$(mktemp -d /tmp/quillop-progbench-settings-XXXXXX)
  export XDG_CONFIG_HOME=$settings XDG_DATA_HOME=$settings
  echo "== the heavy project at ${scale}x"
  "$build/bench/make_heavy_project" "$work" "$scale" || fail "the heavy project was not written"
  rm -rf "$work"/_temp_*
  cp "$repo/engine/export.js" "$repo/engine/keywords.dat" "$work/"
  for run in $(seq "$runs"); do
    echo "-- run $run"
    one_run
  done
  rm -rf "$work" "$settings"
  work= settings=
done

python3 - "$results" "${scales[@]}" <<'PY'
import statistics, sys
path, scales = sys.argv[1], sys.argv[2:]
times = {}
for line in open(path):
    scale, name, ms = line.split()
    times.setdefault((scale, name), []).append(float(ms))
# The wait windows stay 1000 ms after the work on purpose: taken off here.
rows = [
    ("open_wait", "from the click on Open until OPENING PROJECT... is on screen", 0),
    ("open_work", "opening the project, until its wait window goes (the wait's 1000 ms taken off)", 1000),
    ("open_shown", "opening the project, until the browser shows it (the wait's 1000 ms taken off)", 1000),
    ("save_wait", "Ctrl+S until SAVING PROJECT... is on screen", 0),
    ("save_work", "Ctrl+S until the save is done (the wait's 1000 ms taken off)", 1000),
    ("scene", "scene editor on the big scene, until the scene is drawn", 0),
    ("place", "a click placing an instance on the big scene", 0),
    ("select", "a click with Select on an instance", 0),
    ("arrow", "an arrow key moving the selected instance", 0),
    ("remove", "a click with Remove on an instance", 0),
    ("code", "event-code window of the long event", 0),
    ("typing", "typing a character in the code window", 0),
    ("sprite", "sprite dialog", 0),
    ("frames", "frame editor", 0),
    ("object", "object dialog", 0),
    ("prefs", "preferences dialog", 0),
]
def cell(values, minus):
    if not values:
        return "-", None
    v = sorted(x - minus for x in values)
    m = statistics.median(v)
    return f"{m:g} ({v[0]:g} to {v[-1]:g})", m
head = "| step | " + " | ".join(f"{s}x ms, median (spread)" for s in scales)
head += " | " + " | ".join(f"floor {s}x" for s in scales)
if len(scales) > 1:
    head += f" | {scales[-1]}x / {scales[0]}x"
head += " |"
print(head)
print("|---" * (head.count("|") - 1) + "|")
for key, label, minus in rows:
    cells, medians, floors = [], [], []
    for s in scales:
        text, m = cell(times.get((s, key), []), minus)
        cells.append(text)
        medians.append(m)
        floors.append(cell(times.get((s, "floor:" + key), []), 0)[0].split(" ")[0])
    line = f"| {label} | " + " | ".join(cells) + " | " + " | ".join(floors)
    if len(scales) > 1:
        a, b = medians[0], medians[-1]
        line += " | " + (f"{b / a:.1f}" if a and b is not None else "-")
    print(line + " |")
print(f"\nruns per scale: {max((len(v) for (s, k), v in times.items() if not k.startswith('floor')), default=0)}")
PY
