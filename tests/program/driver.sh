# Sourced by the program tests, whose arguments are BINARY CASE: a scratch
# working directory, and helpers that start the program on the test display
# and drive it from outside with xdotool. The sourcing script sets $title,
# the main window's title, before calling start.
#
# Every wait is for something a user would see: a window shown and active, a
# title, a file written. The patience below is only a safety net for a slow
# machine; nothing waits for it to pass.
set -uo pipefail
bin=$1
case_name=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
patience=${QUILLOP_TEST_PATIENCE:-120}

work=$(mktemp -d /tmp/quillop-program-XXXXXX)
# GTK's own settings (the file chooser's mode, hidden files) and its list of
# recent files are the test's alone: another run on the machine changes them.
settings=$(mktemp -d /tmp/quillop-settings-XXXXXX)
export XDG_CONFIG_HOME=$settings XDG_DATA_HOME=$settings
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work" "$settings"
}
trap cleanup EXIT
cd "$work" || exit 1

# The screen at the failure is kept where the scratch folder's removal does
# not reach: in $QUILLOP_TEST_KEEP (the build's Testing folder) or here.
fail() {
  local shot
  shot="${QUILLOP_TEST_KEEP:-$PWD}/program-fail-$case_name-$(date +%s)-$$.png"
  [ -x "${QUILLOP_SCREEN_SHOT:-}" ] && "$QUILLOP_SCREEN_SHOT" shot "$shot" 2>/dev/null &&
    echo "screen at the failure: $shot"
  echo "FAIL: $*"
  cat "$work/.out" 2>/dev/null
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
ended() { ! running; }

# A window gets its title before it is mapped: only a shown one takes input.
window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
shown_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
no_window() { [ -z "$(window_named "$1")" ]; }
# The window that gets the keys typed now: nothing here ever asks for a
# window to get them; the program and the window manager give them, or a
# click does, as for a person.
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

find_shown() { w=$(shown_window "$1"); [ -n "$w" ]; }

# Waits for the window titled $1 to be shown and to have the keyboard; its
# id in $w (and on the output of wait_for_window).
wait_for_window() {
  w=
  until_true find_shown "$1" && until_true has_keyboard "$w" && echo "$w"
}
wait_for_keyboard() { wait_for_window "$1" >/dev/null || fail "'$1' did not get the keyboard"; }
wait_for_close() { until_true no_window "$1" || fail "'$1' did not close"; }

# The screen position of the point ($2, $3) inside the window with id $1.
# (xdotool's own geometry counts the window manager's frame twice.)
screen_point() {
  xwininfo -id "$1" 2>/dev/null | awk -v dx="$2" -v dy="$3" '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    END { if (x == "" || y == "") exit 1; print x + dx, y + dy }'
}

# Moves the pointer to ($2, $3) inside the window with id $1.
# (A synced move to where the pointer already is would wait for ever.)
point_at() {
  local xy here
  xy=$(screen_point "$1" "$2" "$3") || return 1
  here=$(xdotool getmouselocation 2>/dev/null | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }')
  [ "$here" = "$xy" ] || xdotool mousemove --sync $xy
}

# Clicks at ($2, $3) inside the window titled $1 once it has the keyboard,
# that is once the window manager has placed it where the click aims; its
# id in $w.
click_in() {
  wait_for_keyboard "$1"
  point_at "$w" "$2" "$3" && xdotool click 1
}

# Starts the program with the given parameters and waits for its main window
# to be shown. Every key and button is released first: input sent through
# the X server reads as sent. The title is set last in start-up, along with
# the shortcuts, and keys are read only once start-up is over; keys waits
# for it to have the keyboard.
start() {
  bash "$(dirname "${BASH_SOURCE[0]}")/release_input.sh"
  "$bin" "$@" >"$work/.out" 2>&1 &
  pid=$!
  until_true find_shown "$title" || fail "no main window titled '$title'"
  main_window=$w
}

# Waits for the program to end; its exit code in $status.
wait_for_end() {
  until_true ended || fail "the program did not end"
  wait "$pid"
  status=$?
  pid=
}

# Keys pressed in the main window, once it has the keyboard.
keys() {
  until_true has_keyboard "$main_window" || fail "the main window does not have the keyboard"
  xdotool key --clearmodifiers "$@"
}

# Exit through the question: Ctrl+X, then Yes in the "Confirm" box.
exit_with_yes() {
  keys ctrl+x
  wait_for_keyboard Confirm
  xdotool key --clearmodifiers alt+y
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit code $status"
}

# Ctrl+O, then the project in the first row of the list at (10, 10) and
# "Open" at (530, 365), 100 x 25, in the dialog.
open_first_project() {
  keys ctrl+o
  click_in "Open a project..." 60 22
  click_in "Open a project..." 580 377
  wait_for_close "Open a project..."
}
