#!/usr/bin/env bash
# focus_table.sh BINARY CASE: the keyboard after every kind of sub-window, as
# a person meets it. Each row opens a dialog, opens one of its sub-windows
# (its "Error" box, a question answered No, a file or colour chooser
# cancelled, a child window closed), closes that as a person does, and then
# expects the dialog to have the keyboard again without a click; it then
# clicks into a field, types and finishes, and the typed text must arrive in
# the saved files. One program start serves all the rows of a program.
. "$(dirname "$0")/driver.sh"

# Closes the box titled $1 with the key $2 and waits for the window titled
# $3 to have the keyboard back, nothing clicked.
answer() {
  wait_for_keyboard "$1"
  xdotool key --clearmodifiers "$2"
  wait_for_close "$1"
  wait_for_window "$3" >/dev/null || fail "$row: '$3' did not get the keyboard back from '$1'"
}

# The colour chooser, which is untitled: an untitled window other than the
# one with id $1 has the keyboard.
chooser_has_keyboard() {
  local f
  f=$(xdotool getwindowfocus 2>/dev/null) && [ "$f" != "$1" ] && [ -z "$(xdotool getwindowname "$f" 2>/dev/null)" ]
}
cancel_colour() {
  until_true chooser_has_keyboard "$1" || fail "$row: the colour chooser did not get the keyboard"
  xdotool key --clearmodifiers Escape
}

# Replaces the text of the field at ($2, $3) of the window titled $1 with $4.
retype() {
  click_in "$1" "$2" "$3"
  xdotool key --clearmodifiers ctrl+a BackSpace
  [ -z "$4" ] || xdotool type --clearmodifiers --delay 20 "$4"
}

# Presses the button at ($2, $3) of the window titled $1 that closes it.
finish() {
  click_in "$1" "$2" "$3"
  wait_for_close "$1"
}

saved() { grep -aq "$1" "$2" 2>/dev/null; }

case $case_name in
  maker)
    title="Quillop Game Maker v1.2.7"
    python3 - "$work/strip.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
w, h = 24, 16
rows = b"".join(b"\0" + bytes([200, 30, 40]) * w for _ in range(h))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                             + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
    start
    # Every row adds one resource and names it; its name is looked for in
    # the saved project. Sounds and musics: 480 x 220, name at (10, 10),
    # "Set ... file..." at (10, 40), "<< Unset" at (420, 40), "Done" at (405, 185).
    rows=()

    row="sound x Error"; rows+=("Beep")
    keys ctrl+2
    d="Sound properties - sound_[0-9]*"
    retype "$d" 100 22 ""
    click_in "$d" 437 197
    answer Error Return "$d"
    retype "$d" 100 22 Beep
    finish "$d" 437 197

    row="sound x question No"; rows+=("Boom")
    keys ctrl+2
    d="Sound properties - sound_[0-9]*"
    click_in "$d" 445 52
    answer Confirm alt+n "$d"
    retype "$d" 100 22 Boom
    finish "$d" 437 197

    row="music x file chooser cancelled"; rows+=("Tune")
    keys ctrl+3
    d="Music properties - music_[0-9]*"
    click_in "$d" 85 52
    answer "Select a music \\(WAV\\)" Escape "$d"
    retype "$d" 100 22 Tune
    finish "$d" 437 197

    # Backgrounds: 800 x 600, name at (10, 10), "Select image..." at (10, 70).
    row="background x Error"; rows+=("Sky")
    keys ctrl+4
    d="Background properties - background_[0-9]*"
    retype "$d" 60 22 ""
    click_in "$d" 757 577
    answer Error Return "$d"
    retype "$d" 60 22 Sky
    finish "$d" 757 577

    row="background x file chooser cancelled"; rows+=("Ground")
    keys ctrl+4
    d="Background properties - background_[0-9]*"
    click_in "$d" 60 82
    answer "Select an image" Escape "$d"
    retype "$d" 60 22 Ground
    finish "$d" 757 577

    # Fonts: 200 x 300, name at (10, 10), "Delete" at (10, 265), "Done" at (125, 265).
    row="font x question No, then Error"; rows+=("Mono")
    keys ctrl+5
    d="Font properties - font_[0-9]*"
    click_in "$d" 42 277
    answer Confirm alt+n "$d"
    retype "$d" 70 22 ""
    click_in "$d" 157 277
    answer Error Return "$d"
    retype "$d" 70 22 Mono
    finish "$d" 157 277

    # Objects: 800 x 600, name at (10, 10), "Add event >>> " at (120, 10).
    row="object x Error"; rows+=("Hero")
    keys ctrl+6
    d="Object properties - object_[0-9]*"
    retype "$d" 60 22 ""
    click_in "$d" 757 577
    answer Error Return "$d"
    retype "$d" 60 22 Hero
    finish "$d" 757 577

    row="object x event-code window cancelled"; rows+=("Enemy")
    keys ctrl+6
    d="Object properties - object_[0-9]*"
    click_in "$d" 167 22
    code="Code editor - .* event of object_[0-9]*"
    wait_for_keyboard "$code"
    xdotool type --clearmodifiers --delay 20 "lost();"
    # "Cancel" at (10, 565).
    click_in "$code" 42 577
    wait_for_close "$code"
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    retype "$d" 60 22 Enemy
    finish "$d" 757 577

    # Sprites: 800 x 600, name at (10, 10), "Load..." at (10, 40), "Edit" at
    # (10, 100), origin X at (730, 10).
    row="sprite x Error"; rows+=("Ship")
    keys ctrl+1
    d="Sprite properties - sprite_[0-9]*"
    retype "$d" 60 22 ""
    click_in "$d" 757 577
    answer Error Return "$d"
    retype "$d" 60 22 Ship
    finish "$d" 757 577

    # The frame editor (its "Done" at (725, 565)) and, from it, the new-sprite
    # window (200 x 120, "OK" at (125, 85)) and the "Invert" effect dialog
    # (its toolbar button at (550, 10) below the menu bar of some 25 pixels,
    # "OK" at (725, 565)).
    row="sprite x frame editor, frame editor x child window and effect dialog"; rows+=("Rock")
    keys ctrl+1
    d="Sprite properties - sprite_[0-9]*"
    click_in "$d" 60 112
    f="Edit sprite frames"
    wait_for_keyboard "$f"
    xdotool key --clearmodifiers ctrl+n
    finish "Create new sprite" 157 97
    wait_for_window "$f" >/dev/null || fail "$row: '$f' did not get the keyboard back"
    xdotool key --clearmodifiers ctrl+d
    click_in "$f" 562 45
    finish Invert 757 577
    wait_for_window "$f" >/dev/null || fail "$row: '$f' did not get the keyboard back from Invert"
    # Space presses no toolbar button: a click on one leaves it without the
    # keyboard. Delete takes away the second frame.
    xdotool key --clearmodifiers space Delete
    finish "$f" 757 577
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    retype "$d" 755 22 7
    retype "$d" 60 22 Rock
    finish "$d" 757 577

    # The strip import ("Importing image strips", 800 x 600, columns at (60, 10)).
    row="strip import x Error"; rows+=("Strip")
    keys ctrl+1
    d="Sprite properties - sprite_[0-9]*"
    click_in "$d" 60 52
    wait_for_keyboard "Select an image strip"
    xdotool key --clearmodifiers ctrl+l
    xdotool type --clearmodifiers --delay 20 "$work/strip.png"
    xdotool key --clearmodifiers Return
    s="Importing image strips"
    retype "$s" 85 22 0
    click_in "$s" 757 577
    answer Error Return "$s"
    retype "$s" 85 22 2
    finish "$s" 757 577
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    retype "$d" 60 22 Strip
    finish "$d" 757 577

    # The scene editor's colour chooser, on its "Background" tab at (180, 55):
    # "..." at (106, 121); "Done" at (10, 10), name at (120, 10).
    row="scene x colour chooser cancelled"; rows+=("Level")
    keys ctrl+7
    d="Scene properties - scene_[0-9]*"
    click_in "$d" 180 55
    click_in "$d" 106 121
    cancel_colour "$w"
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    retype "$d" 170 22 Level
    finish "$d" 60 22

    # Its "New" at (320, 10), shown on the "Objects" tab at (108, 55), asks
    # before it deletes the scene's objects.
    row="scene x question No"; rows+=("Stage")
    keys ctrl+7
    d="Scene properties - scene_[0-9]*"
    click_in "$d" 108 55
    click_in "$d" 332 22
    answer Confirm alt+n "$d"
    retype "$d" 170 22 Stage
    finish "$d" 60 22

    # The canvas keeps the keys after a toolbar command: an instance placed
    # by a click at (100, 100) of the canvas (at (320, 45)) and selected with
    # the action "Select objects" (second in the list at (83, 113)); "Shift
    # objects" at (355, 10) opened and cancelled ("Cancel" at (10, 125)).
    # Right moves the instance by the grid, Delete asks about it, Space
    # clears the selection so that the next Right moves nothing.
    row="scene x Shift objects cancelled"; rows+=("Arena")
    keys ctrl+7
    d="Scene properties - scene_[0-9]*"
    click_in "$d" 108 55
    click_in "$d" 420 145
    click_in "$d" 83 113
    xdotool key --clearmodifiers Down Return
    click_in "$d" 421 146
    click_in "$d" 367 22
    finish "Shift objects" 42 137
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    xdotool key --clearmodifiers Right Delete
    answer Confirm alt+n "$d"
    xdotool key --clearmodifiers space Right
    retype "$d" 170 22 Arena
    finish "$d" 60 22

    # Preferences, from the File menu: its colour chooser for "Text" at
    # (263, 61), the font size at (192, 268), "Save" at (565, 445).
    row="preferences x colour chooser cancelled"
    keys F10 Down Down Down Down Down Down Return
    d=Preferences
    click_in "$d" 263 61
    cancel_colour "$w"
    wait_for_window "$d" >/dev/null || fail "$row: '$d' did not get the keyboard back"
    retype "$d" 192 268 15
    finish "$d" 597 457
    grep -q '^sci_font_size = 15$' preferences.dat || fail "$row: the font size was not saved"

    # The project name: Return presses "OK", a refused name says so.
    row="project name x Error"
    keys ctrl+s
    d="Enter the project name"
    retype "$d" 200 22 "a/b"
    xdotool key --clearmodifiers Return
    answer Error Return "$d"
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --clearmodifiers --delay 20 table
    xdotool key --clearmodifiers Return
    wait_for_close "$d"
    until_true test -s Projects/table.qgp || fail "$row: the project was not saved"
    wait_for_window "$title - table" >/dev/null || fail "$row: the main window did not get the keyboard back"
    for name in "${rows[@]}"; do saved "$name" Projects/table.qgp || fail "'$name' was not saved"; done
    # An instance record: name, template, prototype flag, scene, sprite, x, y.
    placed=$(python3 - Projects/table.qgp <<'PY'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
for m in re.finditer(rb"\nSceneObject\d+\n[^\n]*\n.{4}Arena\n[^\n]*\n(.{8})", data, re.S):
    print("%d,%d" % struct.unpack("<2i", m.group(1)), end=" ")
PY
)
    [ "$placed" = "120,100 " ] || fail "the instance of Arena is at '$placed', not moved once by the grid"
    exit_with_yes
    ;;
  extmaker)
    title="Quillop Extension Maker"
    start
    # Message boxes share the main window's title: a box is the window of
    # that title other than the main one.
    box() { w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$main_window" | head -1); [ -n "$w" ]; }
    row="extension name x Error"
    keys ctrl+s
    d="Enter the extension name"
    retype "$d" 200 22 "a/b"
    xdotool key --clearmodifiers Return
    answer Error Return "$d"
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --clearmodifiers --delay 20 demo
    xdotool key --clearmodifiers Return
    # The name dialog says it saved before it closes.
    until_true box || fail "$row: no message after saving"
    until_true has_keyboard "$w" || fail "$row: the message did not get the keyboard"
    xdotool key --clearmodifiers Return
    wait_for_close "$d"
    until_true has_keyboard "$main_window" || fail "$row: the main window did not get the keyboard back"
    [ -f Extensions/demo.qex ] || fail "$row: no Extensions/demo.qex"
    keys ctrl+x
    wait_for_keyboard Confirm
    xdotool key --clearmodifiers alt+y
    wait_for_end
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "passed: $case_name"
