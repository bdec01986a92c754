/*
 * Builds the extension maker window and runs its event loop. The window holds four labelled fields
 * laid out from kFields, a JavaScript code editor and a File menu with Ctrl shortcuts.
 * handle_extmaker_event turns menu choices into the file commands and asks before New, Open and
 * Exit. extmaker_main runs these in order and frees the code editor before closing the windows.
 */
#include <sys/stat.h>

#include <cstdio>

#include "codeeditor/code_editor.h"
#include "extmaker/extmaker.h"
#include "toolkit/toolkit.h"

const char* const kExtmakerTitle = "Quillop Extension Maker";

namespace {

// Each label is drawn 25 pixels above its field, so the name field at y 35 has its label at y 10.
struct Field {
  const char* label;
  int widget;
  int x, y, width, height;  // of the field; its label stands 25 pixels above
  bool multi_line;
};
constexpr Field kFields[] = {
    {"Extension name", kNameField, 10, 35, 200, 22, false},
    {"Author", kAuthorField, 10, 90, 200, 22, false},
    {"Description", kDescriptionField, 10, 145, 200, 80, true},
    {"Help", kHelpField, 10, 270, 200, 300, true},
};

struct MenuRow {
  int item;  // 0 for a separator
  const char* text;
};
// A null text marks a separator. Icons are numbered from kFirstIcon only for real items, so New
// gets kFirstIcon and Exit kFirstIcon + 4.
constexpr MenuRow kFileMenuRows[] = {
    {kItemNew, "New\tCtrl+N"},   {0, nullptr},
    {kItemOpen, "Open...\tCtrl+O"}, {kItemSave, "Save\tCtrl+S"},
    {kItemSaveAs, "Save as..."}, {0, nullptr},
    {kItemExit, "Exit\tCtrl+X"},
};

struct Shortcut {
  int key, item;
};
constexpr Shortcut kShortcuts[] = {
    {'N', kItemNew}, {'O', kItemOpen}, {'S', kItemSave}, {'X', kItemExit}};

void make_extensions_folder() {
  struct stat st;
  // Tries to create "Extensions" when it is missing or is not a folder. A failed mkdir is not
  // reported.
  if (stat("Extensions", &st) != 0 || !S_ISDIR(st.st_mode)) mkdir("Extensions", 0755);
}

void build_file_menu() {
  tk::menu_bar(kFileMenu, kExtmakerWindow);
  tk::menu_title("File");
  int icon = kFirstIcon;
  for (const MenuRow& row : kFileMenuRows) {
    if (row.item == 0)
      tk::menu_separator();
    else
      tk::menu_item(row.item, row.text, icon++);
  }
  for (const Shortcut& s : kShortcuts) tk::add_shortcut(kExtmakerWindow, tk::kControl, s.key, s.item);
}

}  // namespace

std::string g_package_name;

// The editor's JavaScript setup comes before remove_all_shortcuts, so the Ctrl shortcuts that
// build_file_menu adds last are the only ones left on the window.
void build_extmaker_window() {
  g_package_name = "";
  make_extensions_folder();
  int courier = tk::load_font(tk::kAny, "Courier", 10);
  int arial = tk::load_font(tk::kAny, "Arial", 10);
  int arial_bold = tk::load_font(tk::kAny, "Arial", 10, tk::kFontBold);
  make_extmaker_icons();

  tk::open_window(kExtmakerWindow, 0, 0, 1024, 768, kExtmakerTitle, tk::kWindowCentred);
  for (const Field& f : kFields) {
    tk::set_font(tk::label(tk::kAny, f.x, f.y - 25, 200, 22, f.label), arial_bold);
    if (f.multi_line)
      tk::text_area(f.widget, f.x, f.y, f.width, f.height);
    else
      tk::input(f.widget, f.x, f.y, f.width, f.height, "");
    tk::set_font(f.widget, arial);
  }
  tk::set_font(tk::label(tk::kAny, 220, 10, 200, 22, "Code"), arial_bold);
  // Line numbers are on and the editor is case-insensitive; there is no notify callback.
  codeeditor::create_code_editor(kCodeEditor, 220, 35, 794, 703, nullptr, codeeditor::kEditorLineNumbers);
  setup_extmaker_javascript_editor(kCodeEditor);
  tk::remove_all_shortcuts(kExtmakerWindow);
  codeeditor::editor_set_text(kCodeEditor, "", 0);
  tk::set_font(kCodeEditor, courier);
  build_file_menu();
}

// Returns false only when Exit or the close box is confirmed, since yes_no gives 1 for yes. Every
// other event keeps the loop running.
bool handle_extmaker_event(const tk::Event& e) {
  bool exit_asked = (e.type == tk::kEventCloseWindow && e.window == kExtmakerWindow) ||
                    (e.type == tk::kEventMenu && e.object == kItemExit);
  if (exit_asked) return tk::yes_no("Confirm", "Exit from Quillop Extension Maker?") != 1;
  if (e.type != tk::kEventMenu) return true;
  switch (e.object) {
    case kItemNew:
      if (tk::yes_no("Confirm", "Create a new extension?") == 1) clear_extension();
      break;
    case kItemOpen:
      // Opening replaces the fields, as New clears them.
      if (tk::yes_no("Confirm", "Open another extension?") == 1) open_extension_package();
      break;
    case kItemSave: save_extension(); break;
    case kItemSaveAs: save_extension_as(); break;
  }
  return true;
}

// Returns 1 when the display cannot be opened and 0 after a confirmed exit.
int extmaker_main(int argc, char** argv) {
  if (!tk::init(argc, argv)) {
    std::fprintf(stderr, "quillop-extmaker: cannot open the display\n");
    return 1;
  }
  build_extmaker_window();
  while (handle_extmaker_event(tk::wait_event())) {
  }
  codeeditor::free_code_editor(kCodeEditor);
  tk::close_all_windows();
  return 0;
}
