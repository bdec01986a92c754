#!/usr/bin/env bash
# windows_program.sh BINARY CASE: quillop-maker's main window as it first
# appears, here on a bare X server of its own where no window manager
# answers the maximise.
. "$(dirname "$0")/driver.sh"
title="Quillop Game Maker v1.2.7"

xvfb_pid=
trap 'cleanup; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT

# The server takes a free display number itself, as scripts/display does.
# With no window manager holding a connection, the server would start over
# each time its last client leaves, and refuse the program meanwhile.
bare_display() {
  local fd num
  exec {fd}< <(Xvfb -displayfd 1 -noreset -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r -t "$patience" num <&"$fd" || fail "no bare X server"
  export DISPLAY=":$num"
}

# The browser's banners are dark pictures across the top of each tab's page,
# which is light grey (c8c8c8) until the browser is built. The benchmarks'
# screen tool waits for a band under the tabs to hold none of that grey.
tool=$(dirname "$bin")/../bench/input_to_screen
[ -x "$tool" ] || { echo "no $tool (the benchmarks are not built): skipped"; exit 77; }
banners_shown() {
  local xy
  xy=$(screen_point "$main_window" 307 109) || return 1
  "$tool" --timeout "$patience" "banner@${xy/ /,},400x20:none=c8c8c8" >/dev/null
}

case $case_name in
  browser_without_wm)
    bare_display
    start
    banners_shown || fail "the resource browser was not built"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed: $case_name"
