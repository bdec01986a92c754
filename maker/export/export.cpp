#include "maker/export/export.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "maker/export/generators.h"
#include "maker/export/run_game.h"
#include "maker/project/confirm.h"
#include "maker/project/extensions.h"
#include "maker/project/jobs.h"
#include "maker/project/state.h"
#include "toolkit/files.h"
#include "toolkit/requester.h"
#include "toolkit/system.h"
#include "toolkit/window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGeneratingPicture = 139;
constexpr int kSavedPicture = 140;

void append_version_js(std::string& out) { out += gen_version_js(); }
void append_global_variables_js(std::string& out) { out += gen_global_variables_js(); }
void append_global_functions_js(std::string& out) { out += gen_global_functions_js(); }

// The generators of the sections, by marker; the large ones come in parts.
constexpr std::pair<size_t, void (*)(std::string&)> kSmallSections[] = {
    {0, append_version_js}, {1, append_extensions_js},  {2, append_global_variables_js},
    {3, append_global_functions_js}, {5, append_sounds_js}, {6, append_musics_js},
    {7, append_backgrounds_js},     {8, append_fonts_js},
};
constexpr std::pair<size_t, LargeSections::Kind> kLargeSections[] = {
    {4, LargeSections::kSprites}, {9, LargeSections::kObjects}, {10, LargeSections::kScenes}};

bool write_piece(int fd, std::string_view piece) { return tk::write_all(fd, piece.data(), piece.size()); }

void show_wait_window(int picture) {
  int window = open_wait_window(picture);
  tk::pause_shown(window, 1000);
  tk::close_window(window);
}

}  // namespace

const std::array<std::string, 11> kSectionMarkers = {
    "//QUILLOP_VERSION",     "//QUILLOP_EXTENSIONS", "//QUILLOP_GLOBAL_VARIABLES",
    "//QUILLOP_GLOBAL_FUNCTIONS", "//QUILLOP_SPRITES", "//QUILLOP_SOUNDS",
    "//QUILLOP_MUSICS",      "//QUILLOP_BACKGROUNDS", "//QUILLOP_FONTS",
    "//QUILLOP_OBJECTS",     "//QUILLOP_SCENES",
};

std::string load_engine_template() {
  g_engine_template_unreadable = 0;
  std::string bytes;
  switch (tk::read_small_file("export.js", tk::largest_whole_read(), bytes)) {
    case tk::FileRead::Read: break;
    case tk::FileRead::Missing:
      // Created empty, as a first start leaves it.
      if (FILE* f = std::fopen("export.js", "ab")) std::fclose(f);
      return "";
    default: g_engine_template_unreadable = 1; return "";
  }
  const size_t high = size_t(std::count_if(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }));
  if (high == 0) return bytes;
  std::string text;
  try {
    text.reserve(bytes.size() + high);
  } catch (const std::bad_alloc&) {
    g_engine_template_unreadable = 1;
    return "";
  }
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += char(c);
    } else {
      text += char(0xC0 | c >> 6);
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

namespace {

// The beginning every marker shares.
constexpr std::string_view kMarkerStart = "//QUILLOP_";

bool holds_marker_start(std::string_view text) {
  return memmem(text.data(), text.size(), kMarkerStart.data(), kMarkerStart.size()) != nullptr;
}

// For each piece of sections 0 to 9, whether it lacks kMarkerStart and so
// holds no whole marker. The last section comes in by the last pass and is
// never searched.
std::array<std::vector<char>, 11> pieces_without_markers(
    const std::array<std::vector<std::string_view>, 11>& sections) {
  std::array<std::vector<char>, 11> clean;
  for (size_t m = 0; m < sections.size(); ++m)
    for (std::string_view piece : sections[m])
      clean[m].push_back(m + 1 < sections.size() && !holds_marker_start(piece));
  return clean;
}

// What replace_section_markers makes, as pieces of `text` and of the
// sections, in order, for writing without building the whole text; each
// section may come in pieces. clean[m][k] is true where piece k of section
// m is known to hold no kMarkerStart. Valid while the text and the sections
// live.
std::vector<std::string_view> replace_markers_in_pieces(
    std::string_view text, const std::array<std::vector<std::string_view>, 11>& sections,
    const std::array<std::vector<char>, 11>& clean) {
  // The working text is kept as pieces of the template and of the sections,
  // so a pass copies no text. A marker may start in one piece and end in a
  // later one (an earlier section can complete it), which the search allows.
  // A piece known to hold no whole marker is searched only at its end.
  struct Piece {
    std::string_view text;
    bool clean;
  };
  std::vector<Piece> pieces;
  if (!text.empty()) pieces.push_back({text, false});
  for (size_t m = 0; m < kSectionMarkers.size(); ++m) {
    const std::string_view marker = kSectionMarkers[m];
    // Whether the marker starts at offset `at` of piece `i`; on a match,
    // (i, at) becomes the position just after it.
    auto matches_at = [&](size_t& i, size_t& at) {
      size_t pi = i, pat = at;
      for (char c : marker) {
        while (pi < pieces.size() && pat == pieces[pi].text.size()) ++pi, pat = 0;
        if (pi == pieces.size() || pieces[pi].text[pat] != c) return false;
        ++pat;
      }
      i = pi, at = pat;
      return true;
    };
    std::vector<Piece> out;
    bool found = false;
    size_t i = 0, at = 0;      // search position
    size_t ci = 0, cat = 0;    // start of the text not yet copied to out
    auto copy_until = [&](size_t end_i, size_t end_at) {
      for (; ci < end_i; ++ci, cat = 0)
        if (cat < pieces[ci].text.size()) out.push_back({pieces[ci].text.substr(cat), pieces[ci].clean});
      if (ci < pieces.size() && end_at > cat)
        out.push_back({pieces[ci].text.substr(cat, end_at - cat), pieces[ci].clean});
      cat = end_at;
    };
    while (i < pieces.size()) {
      std::string_view piece = pieces[i].text;
      const void* hit = !pieces[i].clean && at + marker.size() <= piece.size()
                            ? memmem(piece.data() + at, piece.size() - at, marker.data(), marker.size())
                            : nullptr;
      size_t start_i = i, start_at;
      if (hit) {
        start_at = size_t(static_cast<const char*>(hit) - piece.data());
        at = start_at + marker.size();
      } else {
        // Only a marker running on into the next pieces is left here.
        start_at = std::max(at, piece.size() >= marker.size() ? piece.size() - marker.size() + 1 : 0);
        bool spans = false;
        for (; start_at < piece.size() && !spans; ++start_at) {
          size_t ei = i, eat = start_at;
          if (matches_at(ei, eat)) spans = true, i = ei, at = eat;
        }
        if (!spans) {
          ++i, at = 0;
          continue;
        }
        --start_at;
      }
      found = true;
      copy_until(start_i, start_at);
      for (size_t k = 0; k < sections[m].size(); ++k)
        if (!sections[m][k].empty()) out.push_back({sections[m][k], bool(clean[m][k])});
      ci = i, cat = at;
    }
    if (!found) continue;
    copy_until(pieces.size(), 0);
    pieces = std::move(out);
  }
  std::vector<std::string_view> texts;
  texts.reserve(pieces.size());
  for (const Piece& piece : pieces) texts.push_back(piece.text);
  return texts;
}

}  // namespace

std::string replace_section_markers(std::string text, const std::array<std::string, 11>& sections) {
  std::array<std::vector<std::string_view>, 11> views;
  for (size_t m = 0; m < sections.size(); ++m) views[m] = {sections[m]};
  std::string out;
  for (std::string_view piece : replace_markers_in_pieces(text, views, pieces_without_markers(views)))
    out.append(piece);
  return out;
}

namespace {

// Whether two texts in pieces hold the same bytes.
bool same_text(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  size_t i = 0, j = 0;
  std::string_view x, y;
  for (;;) {
    while (x.empty() && i < a.size()) x = a[i++];
    while (y.empty() && j < b.size()) y = b[j++];
    if (x.empty() || y.empty()) return x.empty() && y.empty();
    const size_t n = std::min(x.size(), y.size());
    if (x.data() != y.data() && x.substr(0, n) != y.substr(0, n)) return false;
    x.remove_prefix(n);
    y.remove_prefix(n);
  }
}

// Stand-ins for the sections while they are made: a byte that no marker
// holds, so that they neither hold nor help to form one.
constexpr char kStandIns[11] = {};

// The section a piece stands in for, or none.
std::optional<size_t> stand_in_for(std::string_view piece) {
  for (size_t m = 0; m < std::size(kStandIns); ++m)
    if (piece.data() == &kStandIns[m]) return m;
  return std::nullopt;
}

// game.js, made and written side by side. Where the sections go is worked
// out from stand-ins, which stand where the sections will as long as no
// section holds or helps to form a marker. The pieces are then written in
// order while the parts of the sections are made. Meanwhile the sections are
// put in the stand-ins' places by the real replacement; in the rare game
// where that gives other bytes, the file is written again from it before it
// takes the old file's place.
class GameJs {
 public:
  // `texts` keeps the parts' memory from one export to the next, so that
  // they reuse memory the program has instead of faulting in fresh pages.
  explicit GameJs(std::vector<std::string>& texts) : texts_(texts) {}

  // False when the file could not be written whole; the old one then stays.
  bool write(const fs::path& path) {
    for (const auto& [m, generator] : kSmallSections)
      parts_.push_back({m, [append = generator](std::string& out) {
                          out.clear();
                          append(out);
                        }});
    const size_t small = parts_.size();
    texts_.resize(std::max(texts_.size(), small));
    clean_.resize(small);
    // The plan and the small sections are made while the large sections
    // are indexed, and the old file is held open: see let_go.
    int old_file = -1;
    std::vector<std::function<void()>> beside = {
        [&] { planned_ = planned_pieces(); },
        [&] { old_file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }};
    for (size_t p = 0; p < small; ++p) beside.push_back([this, p] { make_text(p); });
    const LargeSections large(beside);
    for (const auto& [m, section] : kLargeSections)
      for (size_t k = 0; k < large.parts(section); ++k)
        parts_.push_back({m, [&large, kind = section, k](std::string& out) { large.put_part(kind, out, k); }});
    texts_.resize(parts_.size());
    clean_.resize(parts_.size());
    made_.emplace(parts_.size(), [this](size_t p) { make_text(p); });
    for (size_t p = 0; p < small; ++p) made_->set_made(p);

    // The new file takes the old one's place only when complete, so a full
    // disk leaves the last good game.
    bool written = false;
    run_jobs_side_by_side(1 + parts_.size() - small, [&](size_t j) {
      if (j > 0) return made_->make(small + j - 1);
      written = tk::replace_file_with(path.string(), false, [this](int fd) {
        return write_planned(fd) && (sections_as_planned() || rewrite(fd));
      });
    });
    let_go(old_file);
    return written;
  }

 private:
  struct Part {
    size_t section;
    std::function<void(std::string&)> make;
  };
  // Where the sections go, as long as none holds or helps to form a marker.
  static std::vector<std::string_view> planned_pieces() {
    std::array<std::vector<std::string_view>, 11> sections;
    std::array<std::vector<char>, 11> clean;
    for (size_t m = 0; m < sections.size(); ++m) {
      sections[m] = {std::string_view(&kStandIns[m], 1)};
      clean[m] = {true};
    }
    return replace_markers_in_pieces(g_engine_template, sections, clean);
  }

  void make_text(size_t p) {
    // Made in a string of its own: neighbouring headers share a cache line,
    // which every append would bounce around.
    std::string text;
    text.swap(texts_[p]);
    parts_[p].make(text);
    clean_[p] = !holds_marker_start(text);
    texts_[p].swap(text);
  }

  bool write_planned(int fd) {
    for (std::string_view piece : planned_) {
      const std::optional<size_t> section = stand_in_for(piece);
      if (!section) {
        if (!write_piece(fd, piece)) return false;
        continue;
      }
      for (size_t p = 0; p < parts_.size(); ++p)
        if (parts_[p].section == *section && (!made_->made(p) || !write_piece(fd, texts_[p]))) return false;
    }
    return true;
  }

  // Whether the real replacement gives the planned bytes; it is kept in
  // replaced_. Every part is made by now.
  bool sections_as_planned() {
    std::array<std::vector<std::string_view>, 11> sections;
    std::array<std::vector<char>, 11> clean;
    for (size_t p = 0; p < parts_.size(); ++p) {
      sections[parts_[p].section].push_back(texts_[p]);
      clean[parts_[p].section].push_back(clean_[p]);
    }
    replaced_ = replace_markers_in_pieces(g_engine_template, sections, clean);
    std::vector<std::string_view> planned;
    for (std::string_view piece : planned_) {
      const std::optional<size_t> section = stand_in_for(piece);
      if (!section)
        planned.push_back(piece);
      else
        planned.insert(planned.end(), sections[*section].begin(), sections[*section].end());
    }
    return same_text(planned, replaced_);
  }

  // Freeing a replaced file's blocks takes milliseconds for a large game,
  // and happens when its last reference goes: the export need not wait.
  static void let_go(int file) {
    if (file >= 0) std::thread([file] { close(file); }).detach();
  }

  // The file written again from the real replacement.
  bool rewrite(int fd) {
    if (lseek(fd, 0, SEEK_SET) != 0 || ftruncate(fd, 0) != 0) return false;
    for (std::string_view piece : replaced_)
      if (!write_piece(fd, piece)) return false;
    return true;
  }

  std::vector<std::string>& texts_;
  std::vector<Part> parts_;
  std::vector<char> clean_;  // of each part: whether it lacks kMarkerStart
  std::optional<PartsMadeOnce> made_;
  std::vector<std::string_view> planned_, replaced_;
};

}  // namespace

namespace {

// What keeps the game from being exported, or "" when nothing does.
std::string unreadable_input() {
  if (g_engine_template_unreadable) return "export.js could not be read";
  for (const ExtensionInfo& e : g_installed_extensions)
    if (e.enabled && e.unreadable) return "the extension " + e.base_name + " could not be read";
  return "";
}

// Writes the page and game.js into `folder`; why the game was not
// exported, or "" when it was.
std::string write_game(const fs::path& folder) {
  std::string failed = unreadable_input();
  if (!failed.empty()) return failed;
  if (pref_generate_index_html == 1) {
    const std::string& page = index_html_text();
    if (!tk::replace_file((folder / "index.html").string(), page.data(), page.size(), false))
      failed = (folder / "index.html").string() + " could not be written";
  }
  // Kept from one export to the next: the sections then reuse memory the
  // program already has instead of faulting in fresh pages each time.
  static std::vector<std::string> texts;
  if (!GameJs(texts).write(folder / "game.js")) failed = (folder / "game.js").string() + " could not be written";
  return failed;
}

}  // namespace

int export_game() {
  int wait = open_wait_window(kGeneratingPicture);
  scan_installed_extensions();
  if (g_project_name.empty()) {
    tk::close_window(wait);
    return 0;
  }
  const std::string failure = write_game(fs::path("Projects") / g_project_name);
  tk::pause_shown(wait, 1000);
  tk::close_window(wait);
  if (!failure.empty()) show_error("The game could not be exported: " + failure + ".");
  show_wait_window(kSavedPicture);
  if (g_scenes.count() == 0)
    tk::message_box("Warning", "There is no scene added.", tk::MessageKind::Warning);
  return 0;
}
