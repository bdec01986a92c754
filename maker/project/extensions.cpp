/*
 * Reads the installed extension packages and the project's list of enabled ones, and writes that
 * list back. scan_installed_extensions shows a wait window and reloads the project list. It then
 * collects the regular .qex files of "Extensions" in sorted order and reads each whole. Each file
 * is parsed through valid_utf8 and split_text_lines into an ExtensionInfo, which takes a base name
 * with ".qex" removed. A package is marked enabled when the project list holds that base name.
 */
#include "maker/project/extensions.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "toolkit/files.h"
#include "toolkit/system.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"

namespace fs = std::filesystem;

namespace {

// Picture shown in the wait window while the scan runs.
constexpr int kScanPicture = 137;

// The whole file, or "" when it is missing, unreadable, not a plain file or
// too large for memory.
tk::FileRead read_whole(const fs::path& path, std::string& bytes) {
  // Files larger than tk::largest_whole_read are not read whole.
  return tk::read_small_file(path.string(), tk::largest_whole_read(), bytes);
}

std::string file_or_empty(const fs::path& path) {
  std::string bytes;
  read_whole(path, bytes);
  return bytes;
}

// Copies well-formed UTF-8 sequences and puts U+FFFD for every byte that does
// not start one.
std::string valid_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = in[i];
    // Length from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4; a
    // continuation byte or 0xF8 and above gives 0.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the input is rejected.
    bool ok = length > 0 && i + length <= in.size();
    // Every following byte must have the form 10xxxxxx.
    for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(in[i + k]) >> 6) == 2;
    if (ok && length > 1) {
      unsigned char d = in[i + 1];
      // Overlong forms, UTF-16 surrogates and values above U+10FFFF.
      ok = !(c < 0xC2 || (c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) ||
             (c == 0xF0 && d < 0x90) || c > 0xF4 || (c == 0xF4 && d > 0x8F));
    }
    if (ok) {
      out.append(in.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      // Only the lead byte is replaced, and the next byte is tried again: E2 41 gives U+FFFD, then
      // "A".
      ++i;
    }
  }
  return out;
}

// The file name with every ".qex" taken out, left to right in one pass.
std::string without_qex(const std::string& file) {
  std::string out;
  size_t from = 0;
  // Matches do not overlap: "b.qexqex" gives "bqex", and "a.qex.qex" gives "a".
  for (size_t at; (at = file.find(".qex", from)) != std::string::npos; from = at + 4)
    out.append(file, from, at - from);
  out.append(file, from);
  return out;
}

fs::path project_extension_list_path() {
  // A relative path, so it resolves against the current working directory.
  return fs::path("Projects") / g_project_name / "extensions.dat";
}

}  // namespace

// Examples: "a\r\nb\n\nc" gives "a", "b", "", "c"; "a\n" gives only "a"; "\r\r" gives two empty
// lines.
std::vector<std::string> split_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one line end, while a lone CR or LF counts as one line end each.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

ExtensionInfo parse_extension_package(std::string_view bytes) {
  ExtensionInfo info;
  struct Section {
    std::string_view header;
    std::string ExtensionInfo::*text;
    bool line_per_cr;
  };
  const Section sections[] = {
      {"[EXTENSION]", &ExtensionInfo::title, false},
      {"[AUTHOR]", &ExtensionInfo::author, false},
      {"[DESCRIPTION]", &ExtensionInfo::description, true},
      {"[HELP]", &ExtensionInfo::help, true},
      {"[CODE]", &ExtensionInfo::code, true},
  };
  const Section* current = nullptr;
  for (const std::string& line : split_text_lines(valid_utf8(bytes))) {
    // A header matches only when it is the whole line.
    auto header = std::find_if(std::begin(sections), std::end(sections),
                               [&](const Section& s) { return s.header == line; });
    if (header != std::end(sections)) current = header;
    // Lines before the first header are dropped.
    if (!current) continue;
    std::string& text = info.*(current->text);
    if (header == std::end(sections)) text += line;
    // For the CR sections, the header line gets a CR too: "[HELP]\nx\ny" gives help "\rx\ry\r". A
    // repeated header keeps adding to the same field.
    if (current->line_per_cr) text += '\r';
  }
  return info;
}

int load_project_extension_list() {
  // Cleared first, so with no project or no file the list is empty. Empty lines in the file become
  // empty names.
  g_project_extension_names.clear();
  if (g_project_name.empty()) return 0;
  for (std::string& name : split_text_lines(valid_utf8(file_or_empty(project_extension_list_path()))))
    g_project_extension_names.append(std::move(name));
  return 0;
}

int save_project_extension_list(const std::vector<std::string>& base_names) {
  if (g_project_name.empty()) return 0;
  fs::path path = project_extension_list_path();
  std::error_code error;
  // A failed removal is ignored; write errors are not reported either, and the result is 0 in
  // every case.
  fs::remove(path, error);
  std::ofstream out(path, std::ios::binary);
  for (const std::string& name : base_names) out << name << '\n';
  return 0;
}

int open_wait_window(int picture) {
  // Without a display (unit tests, benchmarks) there is nothing to show.
  if (gdk_display_get_default() == nullptr) return -1;
  int window = tk::open_window(tk::kAny, 0, 0, 400, 160, "Please wait...",
                               tk::kWindowBorderless | tk::kWindowCentred);
  tk::image_view(tk::kAny, 0, 0, 400, 160, picture);
  // The work that follows holds up the loop that would draw the window.
  tk::wait_until_drawn(window);
  return window;
}

int scan_installed_extensions() {
  int wait = open_wait_window(kScanPicture);
  load_project_extension_list();
  g_installed_extensions.clear();

  std::vector<fs::path> packages;
  std::error_code error;
  // Iteration stops at the first error, so a missing folder gives no packages.
  for (fs::directory_iterator it("Extensions", error), end; !error && it != end; it.increment(error)) {
    std::string file = it->path().filename().string();
    if (file.size() >= 4 && file.ends_with(".qex") && it->is_regular_file(error))
      packages.push_back(it->path());
  }
  // Sorting the paths gives the file-name order that the list keeps.
  std::sort(packages.begin(), packages.end());

  for (const fs::path& path : packages) {
    std::string bytes;
    ExtensionInfo info;
    // Stays 1 when the read fails or parsing runs out of memory, since info is replaced only by a
    // finished parse.
    info.unreadable = 1;
    if (read_whole(path, bytes) == tk::FileRead::Read) {
      try {
        info = parse_extension_package(bytes);  // unreadable 0 from here
      } catch (const std::bad_alloc&) {
        // Its texts did not fit in memory beside the file: listed empty, unread.
      }
    }
    info.base_name = without_qex(path.filename().string());
    // Enabled only when a project name equals the base name exactly.
    for (const std::string& name : g_project_extension_names)
      if (name == info.base_name) info.enabled = 1;
    g_installed_extensions.append(std::move(info));
  }

  tk::close_window(wait);
  return 0;
}
