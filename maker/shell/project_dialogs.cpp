/*
 * Runs the modal dialogs for naming and opening a project and the save commands built on them.
 * ask_project_name checks a typed name against the file-name rules and the projects already saved
 * before it sets g_project_name. save_project_or_ask and save_project_as call it, then write
 * through save_project, and Save As carries over the files that saving leaves out.
 * open_project_dialog first refills g_project_names through scan_project_files, then shows the
 * selected project's picture and date until one is chosen or the dialog is cancelled. Each dialog
 * disables the main window while its loop runs, and re-enables and activates it on every way out.
 */
#include "maker/shell/project_dialogs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "imaging/codec.h"
#include "maker/project/confirm.h"
#include "maker/project/records.h"
#include "maker/project/save_project.h"
#include "maker/shell/main_window.h"
#include "toolkit/files.h"
#include "toolkit/toolkit.h"

namespace {

// Shown in the preview when a project's picture file is missing or empty.
constexpr int kNoPicture = 216;
const std::string kProjectExtension = ".qgp";

// Refreshes the title after every write, successful or not, because ask_project_name may have
// changed g_project_name first; true only when save_project returned 1.
bool write_named_project() {
  const bool saved = save_project() == 1;
  update_main_window_title();
  return saved;
}

// A project name becomes a file and a folder name in "Projects", so it is
// a plain file name; the project list drops every ".qgp" of a file name, so
// a name holding one could not be opened again.
bool usable_project_name(const std::string& name) {
  // The empty name passes so that "OK" on an empty input leaves the project unnamed instead of
  // being refused; "my.qgp.x" fails because find locates ".qgp" at 2.
  return name.empty() || (plain_file_name(name) && name.find(kProjectExtension) == std::string::npos);
}

// A name counts as taken when either the project file or the folder of that name exists, since
// saving writes both.
bool project_exists(const std::string& name) {
  struct stat st;
  return stat(("Projects/" + name + kProjectExtension).c_str(), &st) == 0 ||
         stat(("Projects/" + name).c_str(), &st) == 0;
}

// Searches again from the start after each erase, so text joined by an erase is removed too:
// ".q.qgpgp" loses ".qgp" at 2, leaving ".qgp", which then becomes "".
std::string without_every(std::string text, const std::string& part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

// Formats the project file's last modification time in UTC as "YYYY-MM-DD HH:MM"; when stat fails
// the time is 0, which gives "1970-01-01 00:00".
std::string project_date(const std::string& name) {
  struct stat st;
  time_t modified = stat(("Projects/" + name + kProjectExtension).c_str(), &st) == 0 ? st.st_mtime : 0;
  struct tm utc;
  gmtime_r(&modified, &utc);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
  return text;
}

// -1 for a path that is missing or is not a regular file, so a folder with the picture's name is
// never loaded.
long long file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (long long)st.st_size : -1;
}

// The project's files that saving does not write, its choice of extensions
// and its picture, go along to the new name, so that the project saved
// there is the same. Where the old project has none, none of a project
// replaced under the new name stays. A copy that fails is skipped, as
// saving skips the files it cannot copy.
void carry_project_files(const std::string& from, const std::string& to) {
  // Each pair is (source under the old name, target under the new name): the extensions file
  // inside the project folder and the picture beside it.
  const std::string files[][2] = {{"Projects/" + from + "/extensions.dat", "Projects/" + to + "/extensions.dat"},
                                  {"Projects/" + from + ".png", "Projects/" + to + ".png"}};
  for (const auto& [source, target] : files) {
    struct stat st;
    // Only a source that is surely absent (ENOENT) removes the target; a present source, or any
    // other lstat failure, tries a copy over the target. lstat makes a dangling link count as
    // present.
    if (lstat(source.c_str(), &st) != 0 && errno == ENOENT)
      unlink(target.c_str());
    else
      tk::copy_file_over(source, target);
  }
}

}  // namespace

bool ask_project_name() {
  // Kept so that entering the project's own current name again is not asked about as an existing
  // project.
  const std::string own_name = g_project_name;
  int window = tk::open_window(tk::kAny, 0, 0, 400, 100, "Enter the project name", tk::kWindowCentred);
  tk::disable_window(kMainWindow, true);
  tk::keep_window_above(window, true);
  int cancel = tk::button(tk::kAny, 10, 65, 100, 25, "Cancel");
  int ok = tk::button(tk::kAny, 290, 65, 100, 25, "OK");
  tk::set_default_button(window, ok);
  int input = tk::input(tk::kAny, 10, 10, 380, 25, g_project_name);
  bool chosen = false;
  for (;;) {
    tk::Event e = tk::wait_event();
    if (e.type != tk::kEventWidget || e.subtype != tk::kLeftClick) continue;
    if (e.object == cancel) {
      g_project_name = "";
      break;
    }
    if (e.object != ok) continue;
    std::string name = tk::text(input);
    if (!usable_project_name(name)) {
      tk::message_box(
          "Error", "A project name cannot contain \"/\", \".qgp\" or a line break nor be \".\" or \"..\".",
          tk::MessageKind::Error);
      continue;
    }
    // The limit applies to the name with ".qgp" added, the longest file name that saving makes
    // from it.
    if ((name + kProjectExtension).size() > tk::kLongestFileName) {
      tk::message_box("Error", "The project name is too long", tk::MessageKind::Error);
      continue;
    }
    // Saving writes over the project file and into the folder of that name.
    if (!name.empty() && name != own_name && project_exists(name) &&
        !confirm_yes_no("Confirm", "The project '" + name + "' already exists. Replace it?"))
      break;
    g_project_name = name;
    // An accepted empty input still sets the name to "" and returns false.
    chosen = !name.empty();
    break;
  }
  tk::keep_window_above(window, false);
  tk::disable_window(kMainWindow, false);
  tk::close_window(window);
  tk::activate_window(kMainWindow);
  update_main_window_title();  // "Cancel" leaves the project unnamed
  return chosen;
}

int save_project_or_ask() {
  // Asks only when the project is unnamed; a cancelled or refused dialog returns 0 without writing
  // anything.
  if (g_project_name.empty() && !ask_project_name()) return 0;
  return write_named_project() ? 1 : 0;
}

int save_project_as() {
  const std::string old_name = g_project_name;
  if (!ask_project_name()) return 0;
  if (!write_named_project()) return 0;
  // Runs only after a successful write and only when an earlier name existed and differs from the
  // new one.
  if (!old_name.empty() && old_name != g_project_name) carry_project_files(old_name, g_project_name);
  return 1;
}

void scan_project_files() {
  // Emptied first, so a missing "Projects" folder leaves the list empty.
  g_project_names.clear();
  DIR* dir = opendir("Projects");
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string file = e->d_name;
    // Keeps only names that end in ".qgp"; entries that are not regular files are dropped next,
    // and every ".qgp" is then removed, so "x.qgp.qgp" lists as "x".
    if (file.size() < kProjectExtension.size() ||
        file.compare(file.size() - kProjectExtension.size(), std::string::npos, kProjectExtension) != 0)
      continue;
    struct stat st;
    if (stat(("Projects/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    g_project_names.append(without_every(file, kProjectExtension));
  }
  closedir(dir);
}

std::string open_project_dialog() {
  scan_project_files();
  constexpr int W = 640, H = 400;
  int window = tk::open_window(tk::kAny, 0, 0, W, H, "Open a project...", tk::kWindowCentred);
  tk::disable_window(kMainWindow, true);
  tk::keep_window_above(window, true);
  int cancel = tk::button(tk::kAny, 10, 365, 100, 25, "Cancel");
  int open = tk::button(tk::kAny, W - 110, 365, 100, 25, "Open");
  int list = tk::list_view(tk::kAny, 10, 10, 370, 340, "", 366, tk::kListNoHeaders);
  tk::set_font(list, kFontLargeBold);
  for (const std::string& name : g_project_names) tk::add_item(list, -1, name);
  int view = tk::image_view(tk::kAny, 390, 10, 240, 240, -1, tk::kImageViewSunken);
  int date = tk::label(tk::kAny, 390, 260, 240, 25, "");

  // The image loaded for the current selection. It is freed before each new selection and on
  // leaving, so at most one is held at a time.
  int picture = -1;
  std::string chosen;
  for (bool done = false; !done;) {
    tk::Event e = tk::wait_event();
    if (e.type != tk::kEventWidget) continue;
    // Read on every widget event; the code takes a negative value as no selection, so "Open" with
    // nothing selected returns "".
    int row = tk::state(list);
    if (e.object == list && e.subtype == tk::kLeftClick && row >= 0) {
      std::string name = tk::item_text(list, row);
      imaging::free_image(picture);
      picture = -1;
      tk::set_image(view, -1);
      const std::string file = "Projects/" + name + ".png";
      // A missing or zero-byte picture shows the no-picture image instead of being loaded.
      if (file_size(file) > 0) {
        picture = imaging::load_image_file(imaging::kAnyImage, file);
        tk::set_image(view, picture);
      } else {
        tk::set_image(view, kNoPicture);
      }
      tk::set_text(date, "Project started: " + project_date(name));
    } else if (e.object == list && e.subtype == tk::kLeftDoubleClick && row >= 0) {
      chosen = tk::item_text(list, row);
      done = true;
    } else if (e.object == open && e.subtype == tk::kLeftClick) {
      chosen = row >= 0 ? tk::item_text(list, row) : "";
      done = true;
    } else if (e.object == cancel && e.subtype == tk::kLeftClick) {
      chosen = "";
      done = true;
    }
  }
  imaging::free_image(picture);
  tk::keep_window_above(window, false);
  tk::disable_window(kMainWindow, false);
  tk::close_window(window);
  tk::activate_window(kMainWindow);
  return chosen;
}
