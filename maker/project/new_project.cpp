#include "maker/project/new_project.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "maker/project/confirm.h"
#include "maker/project/preferences.h"
#include "maker/project/records.h"
#include "toolkit/system.h"
#include "toolkit/widgets.h"

namespace {

constexpr int kResourcePanel = 14;

// A name of an entry directly in the working directory: no folder part, and
// not one of the names that mean the directory itself or its parent.
bool plain_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Removes everything inside the folder open as `fd` (and closes it). Links
// are removed as links; folders on another file system are left alone.
void empty_folder(int fd, dev_t device) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  int at = dirfd(dir);
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      unlinkat(at, name.c_str(), 0);
      continue;
    }
    if (st.st_dev != device) continue;
    int sub = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    empty_folder(sub, device);
    unlinkat(at, name.c_str(), AT_REMOVEDIR);
  }
  closedir(dir);
}

// Deletes the folder `name`, open as `fd`, with its contents.
void delete_folder_tree(int fd, const std::string& name) {
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  empty_folder(fcntl(fd, F_DUPFD_CLOEXEC, 0), st.st_dev);
  rmdir(name.c_str());
}

bool is_folder(const std::string& name, bool follow_links) {
  struct stat st;
  int r = follow_links ? stat(name.c_str(), &st) : lstat(name.c_str(), &st);
  return r == 0 && S_ISDIR(st.st_mode);
}

// The working folder this copy of the program uses, open and locked until
// it is deleted, so that other running copies neither take nor delete it.
// The lock goes with the process, so a copy that ended without cleaning up
// holds nothing. -1 when none is held.
int g_held_folder = -1;

void release_held_folder() {
  if (g_held_folder >= 0) close(g_held_folder);
  g_held_folder = -1;
}

bool same_file(int fd, const std::string& name) {
  struct stat open_st, named_st;
  return fstat(fd, &open_st) == 0 && lstat(name.c_str(), &named_st) == 0 &&
         open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino;
}

// The folder `name` opened and locked; -1 when it is not a folder or another
// running copy holds it. On a file system without locks the name alone
// decides, as it always did.
int lock_folder(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return -1;
  }
  // Locked just as the copy that held it deleted it: that folder is gone.
  if (!same_file(fd, name)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Makes and holds a working folder: `base`, or when another running copy
// holds that, the first free of base + "_2", "_3" ... A folder of the name
// that no running copy holds (left by a copy that ended without cleaning
// up) is emptied and taken, and a file of the name is deleted. Returns the
// name taken, or `base` when no folder can be made.
std::string take_working_folder(const std::string& base) {
  release_held_folder();
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = n == 1 ? base : base + "_" + std::to_string(n);
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(name.c_str());
    const bool made = mkdir(name.c_str(), 0700) == 0;
    const int fd = lock_folder(name);
    if (fd < 0) continue;
    if (!made && fstat(fd, &st) == 0) {
      empty_folder(fcntl(fd, F_DUPFD_CLOEXEC, 0), st.st_dev);
      fchmod(fd, 0700);
    }
    g_held_folder = fd;
    return name;
  }
  return base;
}

}  // namespace

std::string working_folder_name() {
  tk::TimeOfDay t = tk::time_of_day();
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", t.hour, t.minute, t.second);
  return std::string("_temp_") + digits;
}

void delete_working_folder() {
  if (plain_name(g_project_folder) && is_folder(g_project_folder, false)) {
    const bool held = g_held_folder >= 0 && same_file(g_held_folder, g_project_folder);
    const int fd = held ? g_held_folder : lock_folder(g_project_folder);
    if (fd >= 0) delete_folder_tree(fd, g_project_folder);
    if (!held && fd >= 0) close(fd);
  }
  release_held_folder();
}

int new_project() {
  if (g_project_modified == 1 &&
      confirm_yes_no("Confirm", "Unsaved changes will be lost. New?") != 1)
    return 0;
  delete_working_folder();
  tk::set_state(kResourcePanel, 0);
  set_project_modified(0);
  g_project_uid = 1;
  for (const ResourceEntry& entry : g_resource_entries) tk::free_widget(entry.widget);
  clear_resource_lists();

  struct stat st;
  if (lstat(kPreferencesFile, &st) != 0) save_preferences();
  read_preferences();

  for (const char* folder : {"Extensions", "Projects"})
    if (!is_folder(folder, true)) mkdir(folder, 0777);
  g_project_name = "";
  g_project_folder = take_working_folder(working_folder_name());
  return 0;
}
