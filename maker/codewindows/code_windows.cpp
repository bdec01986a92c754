/*
 * Opens modal windows for editing code: the game-wide custom functions and global variables, one
 * event script, and one scene's code. Each opener creates its window, disables the window beneath
 * it, fills the shared kCodeEditorWidget editor, and then runs its own tk::wait_event loop until
 * OK, Cancel or the close box ends it. Only OK writes text back, converted to CRLF line ends, into
 * the project records. The two resizable kinds share CodeWindow and finish_resizable_window: they
 * reopen at the place and size stored in the pref_code_window_* values, and
 * layout_code_editor_window stores the size again on every resize.
 */
#include "maker/codewindows/code_windows.h"

#include "codeeditor/code_editor.h"
#include "imaging/image.h"
#include "maker/codewindows/javascript_setup.h"
#include "maker/common/window_numbers.h"
#include "maker/project/confirm.h"
#include "maker/project/records.h"
#include "maker/project/state.h"
#include "toolkit/toolkit.h"

using namespace codeeditor;

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr int kBoldFont = 122;
constexpr int kPlaceholderIcon = 162;
// Widgets moved to this x are outside the window but still exist, so a hidden field can still be
// read when OK is pressed.
constexpr int kOutOfSight = -1800;

struct EventType {
  const char* name;
  int icon;
};
constexpr EventType kEventTypes[] = {
    {"Creation", 105}, {"Destroy", 111},  {"Step", 107},          {"End step", 108},
    {"Collision", 106}, {"Room start", 112}, {"Room end", 113}, {"Animation end", 110},
    {"Draw", 109},
};
// The index of "Collision" in kEventTypes. It must move with that entry, because the drop-down's
// state is compared with it.
constexpr int kCollisionItem = 4;

// The widgets of a resizable code window.
struct CodeWindow {
  // All of these stay -1 until their widget is created.
  int window = -1;
  int ok = -1, cancel = -1;
  int help1 = -1, help2 = -1;
};

// The buttons are placed for the initial 800 x 600 size: Cancel at (10, 565) and OK at (725, 565).
void add_ok_cancel(CodeWindow& w) {
  w.cancel = tk::button(tk::kAny, 10, kWindowHeight - 35, 65, 25, "Cancel");
  w.ok = tk::button(tk::kAny, kWindowWidth - 75, kWindowHeight - 35, 65, 25, "OK");
}

// The widget places of the re-layout table for the window's size.
void place_code_widgets(int window, int editor, int ok_button, int cancel_button, int help_line1,
                        int help_line2) {
  // The offsets keep the margins fixed. For a 1000 x 700 window, the editor becomes 980 x 545, OK
  // moves to (925, 665), and the help lines move to y 605 and 635.
  int width = tk::window_width(window), height = tk::window_height(window);
  tk::resize_widget(editor, tk::kKeep, tk::kKeep, width - 20, height - 155);
  tk::resize_widget(ok_button, width - 75, height - 35, tk::kKeep, tk::kKeep);
  tk::resize_widget(cancel_button, tk::kKeep, height - 35, tk::kKeep, tk::kKeep);
  tk::resize_widget(help_line1, tk::kKeep, height - 95, width - 20, 21);
  tk::resize_widget(help_line2, tk::kKeep, height - 65, width - 20, 21);
}

// Help lines, stored geometry and the help-line timer (on timer_window).
void finish_resizable_window(CodeWindow& w, int timer_window) {
  w.help1 = tk::label(tk::kAny, 10, 520, 780, 25, "");
  w.help2 = tk::label(tk::kAny, 10, 550, 780, 25, "");
  tk::set_font(w.help1, kBoldFont);
  // A stored place is used only when both coordinates were stored and the window was not last
  // maximized. A -1 width or height keeps the default size.
  if (pref_code_window_x != -1 && pref_code_window_y != -1 && pref_code_window_maximized == -1) {
    tk::resize_window(w.window, pref_code_window_x, pref_code_window_y,
                      pref_code_window_width == -1 ? tk::kKeep : pref_code_window_width,
                      pref_code_window_height == -1 ? tk::kKeep : pref_code_window_height);
  }
  if (pref_code_window_maximized > -1) tk::maximize_window(w.window);
  // The timer goes on timer_window, which the event editor sets to kDialogWindow. is_help_timer
  // must therefore be asked about that same window.
  tk::add_timer(timer_window, kHelpLineTimer, 100);
}

bool is_help_timer(const tk::Event& ev, int timer_window) {
  return ev.type == tk::kEventTimer && ev.window == timer_window && ev.object == kHelpLineTimer;
}

bool is_size_change(const tk::Event& ev, int window) {
  return ev.window == window && (ev.type == tk::kEventSizeWindow ||
                                 ev.type == tk::kEventMaximize || ev.type == tk::kEventMinimize);
}

// Shows the help of the keyword at the caret; with keep_na, a help text
// "n/a" leaves its line as it was.
void show_keyword_help(const CodeWindow& w, bool keep_na) {
  // -1 means no keyword is at the caret, so both lines are cleared.
  int k = editor_keyword_at_caret(kCodeEditorWidget);
  if (k == -1) {
    tk::set_text(w.help1, "");
    tk::set_text(w.help2, "");
    return;
  }
  const Keyword& keyword = g_keywords[k];
  if (!keep_na || keyword.help_line1 != "n/a") tk::set_text(w.help1, keyword.help_line1);
  if (!keep_na || keyword.help_line2 != "n/a") tk::set_text(w.help2, keyword.help_line2);
}

void open_editor(int x, int y, int width, int height, int window, const std::string& code) {
  create_code_editor(kCodeEditorWidget, x, y, width, height, nullptr, kEditorLineNumbers);
  setup_javascript_editor(kCodeEditorWidget);
  tk::remove_all_shortcuts(window);
  // Loading the text is not an edit: undo right away must not empty it.
  editor_set_text(kCodeEditorWidget, code, 1);
}

// Takes the editor's text (as kept in the records) and frees the editor.
std::string take_editor_text() {
  std::string code = with_crlf_line_ends(editor_get_text(kCodeEditorWidget));
  free_code_editor(kCodeEditorWidget);
  return code;
}

// The close box drops the edits, so typed code goes only when the user says
// so; unchanged code closes at once.
bool close_box_may_close(const std::string& opened_with) {
  // The text is compared with the text taken right after loading rather than with the record, so
  // the editor's own handling of line ends does not count as an edit.
  return editor_get_text(kCodeEditorWidget) == opened_with ||
         confirm_yes_no("Confirm", "Discard the changes?") == 1;
}

void store_window_place(int window) {
  // Only the position is stored here. Size and maximized state are stored by
  // layout_code_editor_window on each resize.
  pref_code_window_x = tk::window_x(window);
  pref_code_window_y = tk::window_y(window);
}

// "Custom functions" and "Global variables".
void edit_game_code(const std::string& title, std::string GameSettings::*code) {
  CodeWindow w;
  w.window = tk::open_window(kDialogWindow, 0, 0, kWindowWidth, kWindowHeight, title,
                             tk::kWindowResizable | tk::kWindowMinimizeBox |
                                 tk::kWindowMaximizeBox | tk::kWindowCentred);
  if (w.window < 0) return;
  // Disabling the main window makes this window modal. The window is enabled again after the loop.
  tk::disable_window(kMainWindow, true);
  add_ok_cancel(w);
  int heading = tk::label(tk::kAny, 10, 15, 200, 25, title);
  tk::set_font(heading, kBoldFont);
  // The member pointer selects which string of g_game_settings[0] is edited and later written
  // back.
  open_editor(10, 45, 780, 540, w.window, g_game_settings[0].*code);
  const std::string opened_with = editor_get_text(kCodeEditorWidget);
  finish_resizable_window(w, w.window);

  for (bool done = false; !done;) {
    tk::Event ev = tk::wait_event();
    if (is_help_timer(ev, w.window)) {
      show_keyword_help(w, false);
    } else if (ev.type == tk::kEventCloseWindow && ev.window == w.window) {
      // If the user answers no, done stays false and the window remains open.
      done = close_box_may_close(opened_with);
    } else if (is_size_change(ev, w.window)) {
      layout_code_editor_window(w.window, kCodeEditorWidget, w.ok, w.cancel, w.help1, w.help2);
    } else if (ev.type == tk::kEventWidget && ev.object == w.cancel) {
      done = true;
    } else if (ev.type == tk::kEventWidget && ev.object == w.ok) {
      g_game_settings[0].*code = take_editor_text();
      set_project_modified(1);
      done = true;
    }
  }
  store_window_place(w.window);
  tk::disable_window(kMainWindow, false);
  tk::close_window(w.window);
}

}  // namespace

// Every CR, every LF and every CRLF pair becomes one CRLF. For example, "a\nb\r\nc\rd" gives
// "a\r\nb\r\nc\r\nd". The reserve allows roughly one added byte per 16.
std::string with_crlf_line_ends(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // The LF of a CRLF pair is skipped so the pair is not doubled.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void layout_code_editor_window(int window, int editor, int ok_button, int cancel_button,
                               int help_line1, int help_line2) {
  place_code_widgets(window, editor, ok_button, cancel_button, help_line1, help_line2);
  pref_code_window_width = tk::window_width(window);
  pref_code_window_height = tk::window_height(window);
  // The values 1 and -1 match the tests in finish_resizable_window, so the next window reopens
  // maximized or at its stored place.
  pref_code_window_maximized = tk::window_maximized(window) ? 1 : -1;
}

void edit_custom_functions() { edit_game_code("Custom functions", &GameSettings::global_functions); }

void edit_global_variables() { edit_game_code("Global variables", &GameSettings::global_variables); }

void open_event_code_editor(int script_index) {
  // An index out of range opens nothing.
  if (script_index < 0 || script_index >= g_scripts.count()) return;
  const Script& script = g_scripts[script_index];
  CodeWindow w;
  w.window = tk::open_window(
      tk::kAny, 0, 0, kWindowWidth, kWindowHeight,
      "Code editor - " + script.event_type + " event of " + script.owner_object,
      tk::kWindowResizable | tk::kWindowMinimizeBox | tk::kWindowMaximizeBox | tk::kWindowCentred);
  if (w.window < 0) return;
  // This window opens over the dialog window, so that window is the one disabled.
  tk::disable_window(kDialogWindow, true);
  add_ok_cancel(w);
  tk::label(tk::kAny, 10, 15, 55, 25, "Event type");
  int event_combo = tk::drop_down(tk::kAny, 70, 10, 100, 25, tk::kDropDownImages);
  for (const EventType& t : kEventTypes) tk::add_item(event_combo, -1, t.name, t.icon);
  tk::set_text(event_combo, script.event_type);
  int with_label, with_field;
  // For Collision, a visible drop-down lists the prototype objects under an empty first entry. For
  // any other event, a hidden input holds the parameter, so OK writes it back unchanged.
  if (script.event_type == "Collision") {
    with_label = tk::label(tk::kAny, 180, 15, 50, 25, "with");
    with_field = tk::drop_down(tk::kAny, 240, 10, 200, 25, tk::kDropDownImages);
    tk::add_item(with_field, -1, "");
    for (const GameObject& o : g_objects) {
      if (o.is_prototype != 1) continue;
      // The object's sprite number doubles as the icon's image number, but only when the image
      // table has that image.
      int icon = imaging::image_exists(o.sprite_image) ? o.sprite_image : kPlaceholderIcon;
      tk::add_item(with_field, -1, o.name, icon);
    }
    tk::set_text(with_field, script.parameter);
  } else {
    with_label = tk::label(tk::kAny, kOutOfSight, 15, 50, 25, "with");
    with_field = tk::input(tk::kAny, -2400, 10, 200, 25, script.parameter);
  }
  open_editor(10, 45, 780, 510, w.window, script.code);
  const std::string opened_with = editor_get_text(kCodeEditorWidget);
  finish_resizable_window(w, kDialogWindow);

  for (bool done = false; !done;) {
    tk::Event ev = tk::wait_event();
    if (is_help_timer(ev, kDialogWindow)) {
      show_keyword_help(w, true);
    } else if (ev.type == tk::kEventCloseWindow && ev.window == w.window) {
      done = close_box_may_close(opened_with);
    } else if (is_size_change(ev, w.window)) {
      layout_code_editor_window(w.window, kCodeEditorWidget, w.ok, w.cancel, w.help1, w.help2);
    } else if (ev.type == tk::kEventWidget && ev.object == event_combo &&
               ev.subtype == tk::kChange) {
      // Both widgets are hidden first and brought back only when Collision is chosen, so any other
      // choice leaves them out of sight.
      tk::resize_widget(with_label, kOutOfSight, tk::kKeep, tk::kKeep, tk::kKeep);
      tk::resize_widget(with_field, kOutOfSight, tk::kKeep, tk::kKeep, tk::kKeep);
      if (tk::state(event_combo) == kCollisionItem) {
        tk::resize_widget(with_field, 240, tk::kKeep, tk::kKeep, tk::kKeep);
        tk::resize_widget(with_label, 180, tk::kKeep, tk::kKeep, tk::kKeep);
      }
    } else if (ev.type == tk::kEventWidget && ev.object == w.cancel) {
      done = true;
    } else if (ev.type == tk::kEventWidget && ev.object == w.ok) {
      // The script is looked up again by index when OK is pressed.
      Script& s = g_scripts[script_index];
      s.event_type = tk::text(event_combo);
      s.parameter = tk::text(with_field);
      s.code = take_editor_text();
      done = true;
    }
  }
  store_window_place(w.window);
  tk::disable_window(kDialogWindow, false);
  tk::close_window(w.window);
}

void open_scene_code_editor(int scene_index) {
  if (scene_index < 0 || scene_index >= g_scenes.count()) return;
  CodeWindow w;
  // This window is not resizable and has no help lines. The loop reacts only to widget events, so
  // the close box does nothing and only OK or Cancel ends it.
  w.window = tk::open_window(tk::kAny, 0, 0, kWindowWidth, kWindowHeight, "Scene code editor",
                             tk::kWindowCentred);
  if (w.window < 0) return;
  tk::disable_window(kDialogWindow, true);
  add_ok_cancel(w);
  open_editor(10, 10, 780, 540, w.window, g_scenes[scene_index].code);

  for (bool done = false; !done;) {
    tk::Event ev = tk::wait_event();
    if (ev.type != tk::kEventWidget) continue;
    if (ev.object == w.cancel) {
      done = true;
    } else if (ev.object == w.ok) {
      g_scenes[scene_index].code = take_editor_text();
      set_project_modified(1);
      done = true;
    }
  }
  tk::disable_window(kDialogWindow, false);
  tk::close_window(w.window);
}
