// Each generator visits its list once and finds what belongs to a record
// (frames of a sprite, scripts of an object, tiles and instances of a scene)
// through an index built once per call, so the time grows with the number of
// records and not with their product.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "imaging/image.h"
#include "maker/export/generators.h"
#include "maker/export/js_text.h"
#include "maker/project/jobs.h"
#include "maker/project/state.h"

namespace {

using js::kNewLine;
using js::put;
using js::Quoted;

// Each large section goes out in at most this many parts, each a job of its
// own.
constexpr size_t kMaxParts = 16;
// Slices of the tile and object lists grouped side by side.
constexpr size_t kMaxSlices = 4;

// Equality of short keys, compared inline eight bytes at a time: a call to
// memcmp for each of a hundred thousand records costs more than the
// comparison itself.
bool same(int a, int b) { return a == b; }
[[gnu::always_inline]] inline bool same(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  auto word = [](std::string_view s, size_t at) {
    uint64_t w;
    std::memcpy(&w, s.data() + at, sizeof w);
    return w;
  };
  if (n < 8) {
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  for (size_t i = 0; i + 8 < n; i += 8)
    if (word(a, i) != word(b, i)) return false;
  return word(a, n - 8) == word(b, n - 8);  // the last eight, overlapping
}

// The positions of one owner's records in list order, as runs of
// consecutive positions: records of one owner usually follow each other, so
// a group costs a few runs and not a number per record.
class Group {
 public:
  void add(int first, int end) {
    if (!runs_.empty() && runs_.back().second == first)
      runs_.back().second = end;
    else
      runs_.emplace_back(first, end);
    size_ += size_t(end - first);
  }
  void add(const Group& later) {
    for (auto [first, end] : later.runs_) add(first, end);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int back() const { return runs_.back().second - 1; }
  template <class Visit>
  void each(Visit&& visit) const {
    for (auto [first, end] : runs_)
      for (int i = first; i < end; ++i) visit(i);
  }

 private:
  std::vector<std::pair<int, int>> runs_;  // [first, end)
  size_t size_ = 0;
};

using Groups = std::unordered_map<std::string_view, Group>;

// Slice k of `slices` of the first n positions: [first, end).
std::pair<int, int> slice(int n, size_t k, size_t slices) {
  return {int(size_t(n) * k / slices), int(size_t(n) * (k + 1) / slices)};
}

// How many slices of a list of n records are indexed side by side.
size_t slices_of(int n) { return std::clamp<size_t>(size_t(n) / 4096, 1, kMaxSlices); }

// The records of slice k of `slices` of `list`, grouped by the name `key`
// gives them.
template <class T, class Key>
Groups group_slice(const RecordList<T>& list, Key key, size_t k, size_t slices) {
  Groups groups;
  const auto [start, end] = slice(list.count(), k, slices);
  for (int first = start, i; first < end; first = i) {
    const std::string_view name = key(list[first]);
    for (i = first + 1; i < end && same(key(list[i]), name);) ++i;
    groups[name].add(first, i);
  }
  return groups;
}

// The groups of consecutive slices joined, keeping list order.
Groups joined(std::vector<Groups>& slices) {
  Groups groups = std::move(slices[0]);
  for (size_t k = 1; k < slices.size(); ++k)
    for (auto& [name, group] : slices[k]) {
      auto [it, added] = groups.try_emplace(name);
      if (added)
        it->second = std::move(group);
      else
        it->second.add(group);
    }
  return groups;
}

const Group& group_of(const Groups& groups, std::string_view name) {
  static const Group none;
  auto it = groups.find(name);
  return it == groups.end() ? none : it->second;
}

void open_constructor(std::string& out, const std::string& name) {
  put(out, "function __", name, "() { ", kNewLine);
}

void close_constructor(std::string& out, const std::string& name) {
  put(out, "}; var ", name, " = new __", name, "();", kNewLine, kNewLine);
}

template <class Audio>
void append_audio_js(std::string& out, const RecordList<Audio>& list) {
  out.reserve(out.size() + size_t(list.count()) * 160);
  for (const Audio& a : list) {
    if (a.wav_file.empty() && a.mp3_file.empty() && a.ogg_file.empty()) continue;
    open_constructor(out, a.name);
    put(out, "__audio_init__(this, ", a.name, ", '", Quoted{a.wav_file}, "', '", Quoted{a.mp3_file},
        "', '", Quoted{a.ogg_file}, "');", kNewLine);
    close_constructor(out, a.name);
  }
}

struct EventKind {
  std::string_view type, handler, opening, closing;
};

constexpr std::array<EventKind, 9> kEvents = {{
    {"Creation", "on_creation", "", ""},
    {"Destroy", "on_destroy", "", ""},
    {"Step", "on_step", "", ""},
    {"End step", "on_end_step", "", ""},
    {"Collision", "on_collision", "", ""},
    {"Room start", "on_roomstart", "", ""},
    {"Room end", "on_roomend", "", ""},
    {"Animation end", "on_animationend",
     "if(this.image_index >= this.image_number - 1) {\r\n", "}\r\n"},
    {"Draw", "on_draw", "if (this.visible == 1) {\r\n__handle_sprite__(this);\r\n", "}\r\n"},
}};
constexpr size_t kCollision = 4;

// The scripts of each object by event, in script-list order.
using ObjectScripts = std::array<Group, kEvents.size()>;
using ScriptIndex = std::unordered_map<std::string_view, ObjectScripts>;

size_t event_of(std::string_view type) {
  size_t e = 0;
  while (e < kEvents.size() && !same(kEvents[e].type, type)) ++e;
  return e;
}

ScriptIndex index_scripts(size_t k, size_t slices) {
  ScriptIndex index;
  ObjectScripts* own = nullptr;
  std::string_view owner;
  const auto [first, end] = slice(g_scripts.count(), k, slices);
  for (int i = first; i < end; ++i) {
    const Script& s = g_scripts[i];
    const size_t e = event_of(s.event_type);
    if (e == kEvents.size()) continue;
    // Scripts of one object usually follow each other: look up only on change.
    if (!own || !same(s.owner_object, owner)) own = &index[s.owner_object], owner = s.owner_object;
    (*own)[e].add(i, i + 1);
  }
  return index;
}

void put_event_body(std::string& out, size_t event, const Group& scripts) {
  scripts.each([&](int i) {
    const Script& s = g_scripts[i];
    if (event != kCollision) {
      put(out, s.code, kNewLine);
    } else if (!s.parameter.empty()) {
      put(out, "this.other = this.place_meeting(this.x, this.y, ", s.parameter, ");", kNewLine,
          "if(this.other != null) {", kNewLine, s.code, kNewLine, "}", kNewLine);
    }
  });
}

// Numbers 0, 1, 2 ... for distinct keys in the order they first come. A
// scene has few depths and backgrounds, so a short list is searched first.
template <class Key>
class FirstAppearance {
 public:
  int rank(const Key& key) {
    if (index_.empty()) {
      for (size_t r = 0; r < keys_.size(); ++r)
        if (same(keys_[r], key)) return int(r);
      keys_.push_back(key);
      if (keys_.size() > 16)
        for (size_t r = 0; r < keys_.size(); ++r) index_.emplace(keys_[r], int(r));
      return int(keys_.size()) - 1;
    }
    auto [it, added] = index_.try_emplace(key, int(keys_.size()));
    if (added) keys_.push_back(key);
    return it->second;
  }
  size_t size() const { return keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::unordered_map<Key, int> index_;
};

// `separator`, then "[" + left + "," + top + "," + width + "," + height + "," +
// x + "," + y + "]", in one append.
void put_tile(std::string& out, std::string_view separator, const Tile& t) {
  char line[112];
  char* p = std::copy(separator.begin(), separator.end(), line);
  *p++ = '[';
  for (int v : {t.source_left, t.source_top, t.width, t.height, t.x, t.y}) {
    p = std::to_chars(p, line + sizeof line, v).ptr;
    *p++ = ',';
  }
  p[-1] = ']';
  out.append(line, size_t(p - line));
}

// The tile groups of one scene: a group per depth, in the order the depths
// first appear, holding a group per background, in the order the backgrounds
// first appear in the scene, holding the tiles in list order.
void put_tile_groups(std::string& out, const Group& scene_tiles) {
  if (scene_tiles.empty()) return;
  std::vector<int> tiles;
  tiles.reserve(scene_tiles.size());
  scene_tiles.each([&](int i) { tiles.push_back(i); });
  FirstAppearance<int> depths;
  FirstAppearance<std::string_view> backgrounds;
  std::vector<std::pair<int, int>> ranks;  // (depth rank, background rank) per tile
  ranks.reserve(tiles.size());
  for (int i : tiles)
    ranks.emplace_back(depths.rank(g_tiles[i].depth), backgrounds.rank(g_tiles[i].background_name));

  // Tiles in group order, each group keeping list order: a counting sort over
  // (depth, background) when that table is small, else a stable sort.
  const uint64_t per_depth = backgrounds.size();
  auto group = [&](size_t k) { return uint64_t(ranks[k].first) * per_depth + uint64_t(ranks[k].second); };
  std::vector<size_t> order(tiles.size());
  const uint64_t groups = depths.size() * per_depth;
  if (groups <= 4 * tiles.size() + 64) {
    std::vector<size_t> start(size_t(groups) + 1, 0);
    for (size_t k = 0; k < tiles.size(); ++k) ++start[group(k) + 1];
    for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    for (size_t k = 0; k < tiles.size(); ++k) order[start[group(k)]++] = k;
  } else {
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group(a) < group(b); });
  }

  for (size_t n = 0; n < order.size(); ++n) {
    const size_t k = order[n];
    const Tile& t = g_tiles[tiles[k]];
    const bool new_depth = n == 0 || ranks[k].first != ranks[order[n - 1]].first;
    const bool new_background = new_depth || ranks[k].second != ranks[order[n - 1]].second;
    if (new_depth) {
      if (n > 0) put(out, "]],", kNewLine);
      put(out, "[", t.depth, ",", kNewLine);
    }
    if (new_background) {
      if (!new_depth) put(out, "],", kNewLine);
      put(out, "[", t.background_name, ",");
    }
    put_tile(out, new_background ? "\r\n" : ",\r\n", t);
  }
  put(out, "]]");
}

}  // namespace

int object_has_event(const std::string& object_name, const std::string& event_type) {
  for (const Script& s : g_scripts)
    if (s.owner_object == object_name && s.event_type == event_type) return 1;
  return 0;
}

void append_sounds_js(std::string& out) { append_audio_js(out, g_sounds); }
void append_musics_js(std::string& out) { append_audio_js(out, g_musics); }

void append_backgrounds_js(std::string& out) {
  out.reserve(out.size() + size_t(g_backgrounds.count()) * 120);
  for (const Background& b : g_backgrounds) {
    if (b.image_file.empty()) continue;
    open_constructor(out, b.name);
    put(out, "__background_init__(this, ", b.name, ", '", Quoted{b.image_file}, "')");
    close_constructor(out, b.name);
  }
}

void append_fonts_js(std::string& out) {
  out.reserve(out.size() + size_t(g_fonts.count()) * 120);
  for (const Font& f : g_fonts) {
    open_constructor(out, f.name);
    put(out, "__font_init__(this, ", f.name, ", '", Quoted{f.family}, "', ", f.size, ", ", f.bold, ", ",
        f.italic, ")");
    close_constructor(out, f.name);
  }
}

namespace {

void put_sprite(std::string& out, const Sprite& s, const Group& own) {
  int width = 0, height = 0;
  if (const imaging::Image* last = own.empty() ? nullptr : imaging::image_ptr(g_frames[own.back()].image))
    width = last->width, height = last->height;
  open_constructor(out, s.name);
  put(out, "__sprite_init__(this, ", s.name, ", ", width, ", ", height, ", ", s.origin_x, ", ",
      s.origin_y, ", '", Quoted{s.collision_shape}, "', ", s.collision_radius, ", ", s.collision_left,
      ", ", s.collision_right, ", ", s.collision_top, ", ", s.collision_bottom, ", [");
  std::string_view separator = "'";
  own.each([&](int i) {
    const Frame& f = g_frames[i];
    put(out, separator, Quoted{f.sprite_name}, "_", Quoted{f.file_counter}, ".png'");
    separator = ",'";
  });
  put(out, "]);", kNewLine);
  close_constructor(out, s.name);
}

// `own` holds the object's scripts from each slice of the script list that
// has any, in list order.
void put_object(std::string& out, const GameObject& o, int position,
                std::span<const ObjectScripts* const> own, bool with_this) {
  put(out, "function __", o.name, "() {", kNewLine, "__instance_init__(this, ", o.name, ", ",
      js::name_or_null(o.parent_name), ", ", o.visible, ", ", o.depth, ", ",
      js::name_or_null(o.sprite_name), ", ", o.collision, ", ", position, ");", kNewLine);
  for (size_t e = 0; e < kEvents.size(); ++e) {
    const EventKind& event = kEvents[e];
    if (std::ranges::all_of(own, [e](const ObjectScripts* scripts) { return (*scripts)[e].empty(); })) {
      put(out, "this.", event.handler, " = ", event.handler, "_i;", kNewLine);
      continue;
    }
    put(out, "this.", event.handler, " = function() {", kNewLine, event.opening);
    if (with_this) put(out, "with(this) {", kNewLine);
    for (const ObjectScripts* scripts : own) put_event_body(out, e, (*scripts)[e]);
    if (with_this) put(out, "}", kNewLine);
    put(out, event.closing, "};", kNewLine);
  }
  close_constructor(out, o.name);
}

void put_scene(std::string& out, const Scene& s, const Group& tiles, const Group& placed) {
  open_constructor(out, s.name);
  put(out, "this.tiles = [", kNewLine);
  put_tile_groups(out, tiles);
  put(out, "];", kNewLine, "this.objects = [", kNewLine);
  std::string_view separator = "";
  placed.each([&](int i) {
    const GameObject& o = g_objects[i];
    put(out, separator, "[", o.template_name, ",", o.x, ",", o.y, "]");
    separator = ",\r\n";
  });
  put(out, "];", kNewLine, "this.start = function() {", kNewLine);
  put(out, "__room_start__(this, ", s.name, ", ", s.width, ", ", s.height, ", ", s.speed, ", ",
      s.back_red, ", ", s.back_green, ", ", s.back_blue, ", ");
  if (s.background_name.empty())
    put(out, "null");
  else
    put(out, s.background_name, ".image");
  put(out, ", ", s.tile_horizontal, ", ", s.tile_vertical, ", ", s.stretch, ", ", s.view_width,
      ", ", s.view_height, ", ", js::name_or_null(s.follow_object), ", ", s.follow_border_x,
      ", ", s.follow_border_y, ");", kNewLine);
  if (!s.code.empty()) put(out, kNewLine, s.code, kNewLine);
  put(out, "};", kNewLine, "}", kNewLine, "var ", s.name, " = new __", s.name, "();", kNewLine,
      "qp_scenes.push(", s.name, ");", kNewLine);
}

// Where parts of about the same size start, for records of the sizes
// given: part k holds records first[k] .. first[k + 1] - 1.
std::vector<size_t> part_starts(const std::vector<size_t>& sizes) {
  size_t total = 0;
  for (size_t size : sizes) total += size;
  const size_t most = std::min(sizes.size(), kMaxParts);
  std::vector<size_t> first = {0};
  for (size_t i = 0, so_far = 0; i + 1 < sizes.size(); ++i) {
    so_far += sizes[i];
    if (first.size() < most && so_far >= total / most * first.size()) first.push_back(i + 1);
  }
  if (!sizes.empty()) first.push_back(sizes.size());
  return first;
}

}  // namespace

struct LargeSections::Index {
  Groups frames, tiles, placed;  // by sprite, by scene and by scene
  std::vector<ScriptIndex> scripts;  // of each slice of the script list
  std::vector<int> prototypes;  // positions of the objects that are written
  // Each scene's likely bytes, and where each part of the scenes starts.
  std::vector<size_t> scene_sizes, scene_first;
};

LargeSections::LargeSections(const std::vector<std::function<void()>>& beside)
    : index_(std::make_unique<Index>()) {
  Index& x = *index_;
  std::vector<Groups> frame_slices(slices_of(g_frames.count())), tile_slices(slices_of(g_tiles.count())),
      placed_slices(slices_of(g_objects.count()));
  x.scripts.resize(slices_of(g_scripts.count()));
  std::vector<std::function<void()>> jobs = beside;
  auto group_slices = [&]<class T, class Key>(std::vector<Groups>& slices, const RecordList<T>& list, Key key) {
    for (size_t k = 0; k < slices.size(); ++k)
      jobs.push_back([&slices, &list, key, k] { slices[k] = group_slice(list, key, k, slices.size()); });
  };
  group_slices(frame_slices, g_frames, [](const Frame& f) -> std::string_view { return f.sprite_name; });
  group_slices(tile_slices, g_tiles, [](const Tile& t) -> std::string_view { return t.scene_name; });
  group_slices(placed_slices, g_objects, [](const GameObject& o) -> std::string_view { return o.scene_name; });
  for (size_t k = 0; k < x.scripts.size(); ++k)
    jobs.push_back([&x, k] { x.scripts[k] = index_scripts(k, x.scripts.size()); });
  jobs.push_back([&] {
    for (int i = 0; i < g_objects.count(); ++i)
      if (g_objects[i].is_prototype == 1) x.prototypes.push_back(i);
  });
  run_jobs_side_by_side(jobs.size(), [&](size_t j) { jobs[j](); });
  x.frames = joined(frame_slices);
  x.tiles = joined(tile_slices);
  x.placed = joined(placed_slices);
  for (const Scene& s : g_scenes)
    x.scene_sizes.push_back((group_of(x.tiles, s.name).size() + group_of(x.placed, s.name).size()) * 40 +
                            s.code.size() + 400);
  x.scene_first = part_starts(x.scene_sizes);
}

LargeSections::~LargeSections() = default;

size_t LargeSections::parts(Kind kind) const {
  switch (kind) {
    case kSprites: return std::min(size_t(g_sprites.count()), kMaxParts);
    case kObjects: return std::min(index_->prototypes.size(), kMaxParts);
    case kScenes: return index_->scene_first.size();  // the last holds the first scene's name
  }
  return 0;
}

void LargeSections::put_part(Kind kind, std::string& out, size_t k) const {
  const Index& x = *index_;
  out.clear();
  // Sprites and objects go in parts of as many records each.
  auto share = [&](size_t records) {
    const size_t parts = this->parts(kind);
    return std::pair{records * k / parts, records * (k + 1) / parts};
  };
  if (kind == kSprites) {
    for (auto [i, end] = share(size_t(g_sprites.count())); i < end; ++i)
      put_sprite(out, g_sprites[int(i)], group_of(x.frames, g_sprites[int(i)].name));
  } else if (kind == kObjects) {
    const bool with_this = g_game_settings[0].advanced_mode == 0;
    for (auto [p, end] = share(x.prototypes.size()); p < end; ++p) {
      const int i = x.prototypes[p];
      std::array<const ObjectScripts*, kMaxSlices> own;
      size_t slices = 0;
      for (const ScriptIndex& slice : x.scripts)
        if (auto it = slice.find(g_objects[i].name); it != slice.end()) own[slices++] = &it->second;
      put_object(out, g_objects[i], i, {own.data(), slices}, with_this);
    }
  } else if (k + 1 < parts(kScenes)) {
    size_t size = 0;
    for (size_t i = x.scene_first[k]; i < x.scene_first[k + 1]; ++i) size += x.scene_sizes[i];
    out.reserve(size);
    for (size_t i = x.scene_first[k]; i < x.scene_first[k + 1]; ++i) {
      const Scene& s = g_scenes[int(i)];
      put_scene(out, s, group_of(x.tiles, s.name), group_of(x.placed, s.name));
    }
  } else if (g_scenes.count() > 0) {
    put(out, "qp_room_to_go = ", g_scenes[0].name, ";", kNewLine);
  }
}

namespace {

// The parts of one kind made side by side, joined.
void append_parts(std::string& out, LargeSections::Kind kind) {
  const LargeSections large;
  std::vector<std::string> pieces(large.parts(kind));
  run_jobs_side_by_side(pieces.size(), [&](size_t k) {
    // Made in a string of its own: neighbouring headers share a cache line,
    // which every append would bounce around.
    std::string piece;
    large.put_part(kind, piece, k);
    pieces[k].swap(piece);
  });
  for (const std::string& piece : pieces) out.append(piece);
}

}  // namespace

void append_sprites_js(std::string& out) { append_parts(out, LargeSections::kSprites); }
void append_objects_js(std::string& out) { append_parts(out, LargeSections::kObjects); }
void append_scenes_js(std::string& out) { append_parts(out, LargeSections::kScenes); }

namespace {

std::string generated(void (*append)(std::string&)) {
  std::string out;
  append(out);
  return out;
}

}  // namespace

std::string gen_sprites_js() { return generated(append_sprites_js); }
std::string gen_sounds_js() { return generated(append_sounds_js); }
std::string gen_musics_js() { return generated(append_musics_js); }
std::string gen_backgrounds_js() { return generated(append_backgrounds_js); }
std::string gen_fonts_js() { return generated(append_fonts_js); }
std::string gen_objects_js() { return generated(append_objects_js); }
std::string gen_scenes_js() { return generated(append_scenes_js); }
