/*
 * Shows modal GTK dialogs for messages, yes/no questions, opening or saving a file and picking a
 * colour, behind a `Requesters` interface that can be swapped. The free functions at the end all
 * go through `requesters()`, which uses the object given to `set_requesters` if there is one and
 * the built-in GTK implementation otherwise. Each dialog is parented to `newest_window()`, run
 * through `run_dialog` and destroyed by `close_dialog`, which gives the keyboard back to that
 * parent. File choosers build their filters from a "label|pat;pat|label|pat" string through
 * `parse_patterns` and `glob_for`, and report the chosen path together with the chosen filter's
 * index.
 */
#include "toolkit/requester.h"

#include <gdk/gdkkeysyms.h>

#include <cctype>

#include "toolkit/internal.h"

namespace tk {

using namespace detail;

// Splits on '|' into alternating labels and pattern lists, then splits each list on ';'. For
// example "Text|*.txt;*.doc|All|*.*" gives parts [Text, *.txt;*.doc, All, *.*] and so two entries.
// A trailing label with no list after it gets no patterns.
std::vector<PatternEntry> parse_patterns(const std::string& patterns) {
  std::vector<std::string> parts(1);
  for (char c : patterns) {
    if (c == '|')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  std::vector<PatternEntry> out;
  // `parts` starts with one element even for empty input, so without this check an empty string
  // would give one entry with an empty label.
  if (patterns.empty()) return out;
  for (size_t i = 0; i < parts.size(); i += 2) {
    PatternEntry e{parts[i], {}};
    if (i + 1 < parts.size()) {
      std::string one;
      // The appended ';' flushes the last pattern, and the empty check drops items between doubled
      // or trailing semicolons.
      for (char c : parts[i + 1] + ";") {
        if (c != ';') {
          one += c;
        } else if (!one.empty()) {
          e.patterns.push_back(one);
          one.clear();
        }
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

// A requester's dialog belongs to the window that asked (the newest of
// ours), which has the keyboard again once the dialog is closed.
int run_dialog(GtkWidget* d) {
  activate_when_shown(d);
  return gtk_dialog_run(GTK_DIALOG(d));
}
void close_dialog(GtkWidget* d, GtkWindow* parent) {
  gtk_widget_destroy(d);
  // `parent` is null when no window of ours exists, and then there is nothing to hand focus back
  // to.
  if (parent) hand_back_focus(parent);
}

// "*.*" means every file; letters match either case, as file names from
// other systems come in both.
std::string glob_for(const std::string& pattern) {
  if (pattern == "*.*") return "*";
  std::string out;
  for (char c : pattern) {
    // The cast to unsigned char keeps `isalpha`/`tolower` defined for bytes above 127. For example
    // "*.Txt" becomes "*.[tT][xX][tT]".
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out += '[';
      out += char(std::tolower(static_cast<unsigned char>(c)));
      out += char(std::toupper(static_cast<unsigned char>(c)));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

class GtkRequesters : public Requesters {
 public:
  void message(const std::string& title, const std::string& text, MessageKind kind) override {
    // Any kind other than Error or Warning is shown as information.
    GtkMessageType type = kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                          : kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                         : GTK_MESSAGE_INFO;
    run_message(title, text, type, GTK_BUTTONS_OK);
  }

  int yes_no(const std::string& title, const std::string& text) override {
    // Only Yes counts; closing the dialog gives another response and so false.
    return run_message(title, text, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO) == GTK_RESPONSE_YES;
  }

  FileChoice open_file(const std::string& title, const std::string& default_path,
                       const std::string& patterns, int pattern) override {
    return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_OPEN, title, default_path, patterns,
                       pattern);
  }

  FileChoice save_file(const std::string& title, const std::string& default_path,
                       const std::string& patterns, int pattern) override {
    return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_SAVE, title, default_path, patterns,
                       pattern);
  }

  int colour(int initial) override {
    GtkWidget* d = gtk_color_selection_dialog_new("");
    GtkWindow* parent = newest_window();
    // With no window of ours the colour dialog stands alone.
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(d), parent);
    GtkColorSelection* sel =
        GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(d)));
    GdkColor c = gdk_colour(initial);
    gtk_color_selection_set_current_color(sel, &c);
    // Setting the previous colour as well lets the dialog show the starting colour beside the one
    // being picked.
    gtk_color_selection_set_previous_color(sel, &c);
    int result = -1;
    if (run_dialog(d) == GTK_RESPONSE_OK) {
      gtk_color_selection_get_current_color(sel, &c);
      // GdkColor channels are 16 bits and only the top byte of each is kept, packed with red
      // lowest. For example red 0xFFFF, green 0x8000, blue 0 gives 0x0080FF. A cancelled dialog
      // returns -1.
      result = (c.red >> 8) | (c.green >> 8) << 8 | (c.blue >> 8) << 16;
    }
    close_dialog(d, parent);
    return result;
  }

 private:
  static int run_message(const std::string& title, const std::string& text, GtkMessageType type,
                         GtkButtonsType buttons) {
    GtkWindow* parent = newest_window();
    // The text is passed as an argument to "%s", so any percent signs in it show literally.
    GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    int response = run_dialog(d);
    close_dialog(d, parent);
    return response;
  }

  // GTK's chooser takes Return in a typed path as an answer only once it has
  // read the path's folder; before that it opens the folder and waits, so a
  // path typed at speed came back as nothing. An existing file typed there
  // is the answer at once. Watched ahead of every window, as the typed
  // path's completion list takes the keys while it is shown.
  static constexpr int kTypedFile = 1;
  struct TypedPath {
    GtkWidget* dialog;
    std::string path;
  };
  // Depth-first search for the first GtkEntry under `widget`; the child list is freed once the
  // search is done.
  static GtkEntry* entry_within(GtkWidget* widget) {
    if (GTK_IS_ENTRY(widget)) return GTK_ENTRY(widget);
    GtkEntry* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* c = children; c && !found; c = c->next) found = entry_within(GTK_WIDGET(c->data));
      g_list_free(children);
    }
    return found;
  }
  // Where the chooser's typed text is: its location entry or, while the
  // file list has the focus (Ctrl+L hides a location entry already shown),
  // the list's type-ahead search, which lives in a popup window of its own.
  static GtkEntry* typed_entry(GtkWidget* dialog) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    if (GTK_IS_ENTRY(focus)) return GTK_ENTRY(focus);
    if (!GTK_IS_TREE_VIEW(focus)) return nullptr;
    GtkEntry* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w && !found; w = w->next)
      if (gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP &&
          gtk_widget_get_visible(GTK_WIDGET(w->data)))
        found = entry_within(GTK_WIDGET(w->data));
    g_list_free(all);
    return found;
  }
  // Returns TRUE, which swallows the key, only when it has answered the dialog itself. Any other
  // key, or a Return while another window is active, passes on unchanged.
  static gint on_chooser_key(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* t = static_cast<TypedPath*>(data);
    if (e->type != GDK_KEY_PRESS || (e->keyval != GDK_KEY_Return && e->keyval != GDK_KEY_KP_Enter)) return FALSE;
    if (!gtk_window_is_active(GTK_WINDOW(t->dialog))) return FALSE;
    GtkEntry* entry = typed_entry(t->dialog);
    if (!entry) return FALSE;
    std::string text = gtk_entry_get_text(entry);
    if (text.empty()) return FALSE;
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(t->dialog));
    gchar* path = g_path_is_absolute(text.c_str()) ? g_strdup(text.c_str())
                                                   : g_build_filename(folder ? folder : ".", text.c_str(), nullptr);
    bool file = g_file_test(path, G_FILE_TEST_IS_REGULAR);
    // The path is copied into the std::string before `g_free` releases it.
    if (file) t->path = path;
    g_free(path);
    g_free(folder);
    // A response of its own: GTK would hold back an accept while it reads.
    if (file) gtk_dialog_response(GTK_DIALOG(t->dialog), kTypedFile);
    return file;
  }

  static FileChoice run_chooser(GtkFileChooserAction action, const char* stock,
                                const std::string& title, const std::string& default_path,
                                const std::string& patterns, int pattern) {
    GtkWindow* parent = newest_window();
    GtkWidget* d = gtk_file_chooser_dialog_new(title.c_str(), parent, action,
                                               GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, stock,
                                               GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
    std::vector<GtkFileFilter*> filters;
    // Filters are added in entry order, so a filter's position in `filters` is its index in the
    // pattern string.
    for (const PatternEntry& e : parse_patterns(patterns)) {
      GtkFileFilter* f = gtk_file_filter_new();
      gtk_file_filter_set_name(f, e.label.c_str());
      for (const std::string& p : e.patterns) gtk_file_filter_add_pattern(f, glob_for(p).c_str());
      gtk_file_chooser_add_filter(fc, f);
      filters.push_back(f);
    }
    // An out-of-range or negative `pattern` leaves GTK's own choice of filter.
    if (pattern >= 0 && pattern < int(filters.size()))
      gtk_file_chooser_set_filter(fc, filters[size_t(pattern)]);
    if (default_path.empty()) {
      // Without a folder GTK opens on "Recently Used", whose selection is
      // all it answers: a path typed there comes back as no file at all.
      gchar* here = g_get_current_dir();
      gtk_file_chooser_set_current_folder(fc, here);
      g_free(here);
    } else if (default_path.back() == '/' || g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(fc, default_path.c_str());
    } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gchar* dir = g_path_get_dirname(default_path.c_str());
      gchar* base = g_path_get_basename(default_path.c_str());
      gtk_file_chooser_set_current_folder(fc, dir);
      gtk_file_chooser_set_current_name(fc, base);
      g_free(dir);
      g_free(base);
    } else {
      // An open dialog selects the existing file in its folder.
      gtk_file_chooser_set_filename(fc, default_path.c_str());
    }
    TypedPath typed{d, {}};
    // Only open dialogs are watched. `typed` lives on this stack, so the snooper is removed right
    // after the run, before the function returns.
    guint snooper = action == GTK_FILE_CHOOSER_ACTION_OPEN ? gtk_key_snooper_install(on_chooser_key, &typed) : 0;
    int response = run_dialog(d);
    if (snooper) gtk_key_snooper_remove(snooper);
    FileChoice choice;
    // On cancel the choice keeps the requested pattern and an empty path.
    choice.pattern = pattern;
    if (response == GTK_RESPONSE_ACCEPT || response == kTypedFile) {
      if (response == kTypedFile) {
        choice.path = typed.path;
      } else if (gchar* name = gtk_file_chooser_get_filename(fc)) {
        choice.path = name;
        g_free(name);
      }
      // The filter is matched by pointer; if none matches, the requested pattern is kept.
      GtkFileFilter* chosen = gtk_file_chooser_get_filter(fc);
      for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen) choice.pattern = int(i);
    }
    close_dialog(d, parent);
    return choice;
  }
};

GtkRequesters gtk_requesters;
Requesters* installed = nullptr;

}  // namespace

void set_requesters(Requesters* requesters) { installed = requesters; }
// Passing null to `set_requesters` goes back to the built-in GTK dialogs.
Requesters& requesters() { return installed ? *installed : gtk_requesters; }

void message_box(const std::string& title, const std::string& text, MessageKind kind) {
  requesters().message(title, text, kind);
}

int yes_no(const std::string& title, const std::string& text) {
  // The interface's bool is turned into 1 or 0 for callers.
  return requesters().yes_no(title, text) ? 1 : 0;
}

FileChoice open_file(const std::string& title, const std::string& default_path,
                     const std::string& patterns, int pattern) {
  return requesters().open_file(title, default_path, patterns, pattern);
}

FileChoice save_file(const std::string& title, const std::string& default_path,
                     const std::string& patterns, int pattern) {
  return requesters().save_file(title, default_path, patterns, pattern);
}

int choose_colour(int initial) { return requesters().colour(initial); }

}  // namespace tk
