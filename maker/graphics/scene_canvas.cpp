/*
 * Edits and draws one scene of the project: instances and tiles on a background colour and
 * picture, a grid and a faint preview of what a click would place, plus a tile set canvas on which
 * a drag picks the tile to place. Each canvas event gets a fresh Changes that notes the pixels it
 * touches in st.changed and the records it removes, moves or places. follow_changes then patches
 * g_scene_draw_list from those notes instead of rebuilding it. draw_scene walks that depth-ordered
 * list and skips items whose stored cover misses the painted part. take_changed_part hands the
 * noted rectangle, widened by any move of the preview, to whatever repaints the canvas.
 */
#include "maker/graphics/scene_canvas.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "imaging/codec.h"
#include "imaging/draw.h"
#include "maker/project/confirm.h"
#include "maker/project/project_file.h"
#include "maker/project/records.h"
#include "toolkit/toolkit.h"

// The current scene's draw items, highest depth first. Each item holds an index into g_objects or
// g_tiles (the other is -1) and a cover rectangle. build_scene_draw_list fills it whole and
// follow_changes patches it.
std::vector<SceneDrawItem> g_scene_draw_list;

namespace {

// Both are used as image handles: the checkerboard goes behind tile set pictures, the placeholder
// stands in for an instance without a sprite picture.
constexpr int kCheckerboard = 126;
constexpr int kPlaceholder = 162;
// The 15-pixel placeholder is drawn 7 pixels up and left of the instance's point, so that point is
// its middle pixel (7 + 1 + 7 = 15).
constexpr int kNoPictureSide = 15;
constexpr int kNoPictureOffset = 7;
// Drawn in Xor mode over the selected record's box.
constexpr imaging::Colour kSelectionBox = imaging::rgba(200, 64, 64, 150);
constexpr imaging::Colour kWhite = imaging::rgba(255, 255, 255);

// Saturates instead of wrapping, so sums of int coordinates done in long long stay in range:
// INT_MAX + 5 gives INT_MAX.
int clamp_int(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
// Rounds toward minus infinity where C++ division truncates: -7 / 16 gives 0, the remainder -7 is
// non-zero and the signs differ, so 1 is taken off, giving -1. b must not be zero.
long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// Never below 1, so every division by it and every step by it is defined.
int grid() { return std::max(g_scene_grid_size, 1); }
int channel(int v) { return std::clamp(v, 0, 255); }

// First background with the name, or null when none has it.
const Background* background_named(const std::string& name) {
  for (const Background& b : g_backgrounds)
    if (b.name == name) return &b;
  return nullptr;
}

struct Origin {
  int x = 0, y = 0;
};
// The origin of the first sprite with the name in the index; (0, 0) when the name is empty or not
// found.
Origin sprite_origin(const NameIndex& sprites, const std::string& sprite) {
  const int i = sprite.empty() ? -1 : sprites.first(sprite);
  return i < 0 ? Origin{} : Origin{g_sprites[i].origin_x, g_sprites[i].origin_y};
}

// Every origin an instance can take: those of the sprites, (0, 0) for a
// sprite name no sprite has and (7, 7) for none. With it a walk over many
// instances passes over those far from a place without a lookup by name.
struct Origins {
  // These start values keep (0, 0) and (7, 7) inside the range; with no sprites it is 0 .. 7 on
  // each axis.
  int min_x = 0, max_x = kNoPictureOffset, min_y = 0, max_y = kNoPictureOffset;
};
// Walks every sprite on each call.
Origins sprite_origins() {
  Origins r;
  for (const Sprite& s : g_sprites) {
    r.min_x = std::min(r.min_x, s.origin_x), r.max_x = std::max(r.max_x, s.origin_x);
    r.min_y = std::min(r.min_y, s.origin_y), r.max_y = std::max(r.max_y, s.origin_y);
  }
  return r;
}

// The placing point of a pointer position: the cell corner when snapping.
int placing(int p) {
  // With a grid of 16, p = 37 gives 32 and p = -5 gives -16, because floor_div rounds down.
  // Without snapping the point is kept as it is.
  return g_scene_snap == 1 ? clamp_int(grid() * floor_div(p, grid())) : p;
}

// st.scene is used as an index into g_scenes without a check.
const std::string& scene_name(const SceneCanvasState& st) { return g_scenes[st.scene].name; }

// Prototypes are never instances, whatever their scene name.
bool instance_of(const GameObject& o, const std::string& scene) {
  return o.is_prototype == 0 && o.scene_name == scene;
}

// Where an instance is drawn: its picture, or the placeholder without one,
// with its selection box over w x h at the same corner.
struct Look {
  const imaging::Image* picture;
  int x, y, w, h;
};
// A picture is put at the instance point less the sprite's origin. The placeholder always sits at
// (x - 7, y - 7) with a 15 x 15 box, whatever the origin. Its picture pointer is null if the
// placeholder handle holds no image.
Look look_of(const GameObject& o, Origin origin) {
  if (const imaging::Image* picture = imaging::image_ptr(o.sprite_image))
    return {picture, clamp_int((long long)o.x - origin.x), clamp_int((long long)o.y - origin.y), picture->width,
            picture->height};
  return {imaging::image_ptr(kPlaceholder), clamp_int((long long)o.x - kNoPictureOffset),
          clamp_int((long long)o.y - kNoPictureOffset), kNoPictureSide, kNoPictureSide};
}

// The instance with its selection box.
void draw_instance(imaging::Canvas& c, const GameObject& o, Origin origin) {
  // Alpha mode is set on each call because the box of the item before may have left the canvas in
  // Xor mode.
  const Look look = look_of(o, origin);
  c.set_mode(imaging::Mode::Alpha);
  if (look.picture) c.draw_image(*look.picture, look.x, look.y);
  if (o.selected == 1) {
    c.set_mode(imaging::Mode::Xor);
    c.set_colour(kSelectionBox);
    c.box(look.x, look.y, look.w, look.h);
  }
}

// The pixels an instance can draw on whatever its sprite's origin: from
// where the largest origin puts its picture to where the smallest does,
// plus the picture's size. The placeholder does not move with the origin.
SceneRect cover(const GameObject& o, const Origins& origins) {
  // Taking the look at the largest origin gives the leftmost, topmost place. With origins 0..32 on
  // x, a 16-wide picture and o.x = 100, the cover runs from 68 to 68 + 32 + 16 = 116: at origin 32
  // the picture spans 68..84, at origin 0 it spans 100..116.
  const Look look = look_of(o, Origin{origins.max_x, origins.max_y});
  const bool moves = imaging::image_exists(o.sprite_image);
  // For the placeholder, look.w is 15, but its picture may be wider; the larger of the two is
  // taken.
  const long long w = std::max(look.w, look.picture ? look.picture->width : 0);
  const long long h = std::max(look.h, look.picture ? look.picture->height : 0);
  return {look.x, look.y, clamp_int(look.x + (moves ? (long long)origins.max_x - origins.min_x : 0) + w),
          clamp_int(look.y + (moves ? (long long)origins.max_y - origins.min_y : 0) + h)};
}

// The pixels a tile draws on: its picture and its selection box of
// width x height (a negative side reaching left or up) at (x, y).
SceneRect cover(const Tile& t, const Origins&) {
  const imaging::Image* picture = imaging::image_ptr(t.image);
  const long long w = picture ? picture->width : 0, h = picture ? picture->height : 0;
  // For x = 10, width = -4 and an 8-wide picture: x0 = min(10, 6) = 6 and x1 = max(18, 6, 10) =
  // 18.
  return {clamp_int(std::min<long long>(t.x, (long long)t.x + t.width)),
          clamp_int(std::min<long long>(t.y, (long long)t.y + t.height)),
          clamp_int(std::max({t.x + w, (long long)t.x + t.width, (long long)t.x})),
          clamp_int(std::max({t.y + h, (long long)t.y + t.height, (long long)t.y}))};
}

// Copies the rectangle's four edges into the item.
void set_cover(SceneDrawItem& item, const SceneRect& r) { item.x0 = r.x0, item.y0 = r.y0, item.x1 = r.x1, item.y1 = r.y1; }

// What the rules of one event change, for the redraw after it: the parts
// the records were drawn on and are drawn on now, and what the draw list
// must follow (a selection alone leaves it as it is).
struct Changes {
  explicit Changes(SceneCanvasState& state) : st(state) {}
  SceneCanvasState& st;
  // Taken once per event; every cover noted for the event, and those follow_changes stores, use
  // these same origins.
  Origins origins = sprite_origins();
  // Set by everything(); follow_changes then rebuilds the whole list instead of patching it.
  bool rebuild = false;
  // Indices: those removed as they were, the others as they are after.
  std::vector<int> removed_objects, removed_tiles, moved_objects, moved_tiles, placed_objects, placed_tiles;
  // The overloads pick a list by the record's type, so the templates below work on instances and
  // tiles alike.
  std::vector<int>& removed(const GameObject&) { return removed_objects; }
  std::vector<int>& removed(const Tile&) { return removed_tiles; }
  std::vector<int>& moved(const GameObject&) { return moved_objects; }
  std::vector<int>& moved(const Tile&) { return moved_tiles; }

  template <class T>
  void record(const T& r) {
    // Widens the part to repaint by the record's cover. Moves call it before and after the move,
    // so both the old and the new pixels are redrawn.
    st.changed.add(cover(r, origins));
  }
  // Records went that were not noted (another with the same name, say).
  void everything() {
    // The widest rectangle marks the whole canvas for repainting.
    st.changed = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    rebuild = true;
  }
};

// Deletes the records at `chosen`, each noted where it was drawn, by name.
template <class T>
void delete_noted(Changes& ch, RecordList<T>& list, const std::vector<int>& chosen,
                  int (*remove)(const std::vector<std::string>&)) {
  // The names are gathered before removing, because removal shifts the indices in `chosen`.
  if (chosen.empty()) return;
  std::vector<std::string> names;
  for (int i : chosen) {
    ch.record(list[i]);
    names.push_back(list[i].name);
  }
  const int before = list.count();
  // list[chosen.front()] only picks the instance or tile list of indices; sorting keeps it
  // ascending for after_removal.
  std::vector<int>& removed = ch.removed(list[chosen.front()]);
  removed.insert(removed.end(), chosen.begin(), chosen.end());
  std::sort(removed.begin(), removed.end());
  remove(names);
  // Removing by name may take more records than were chosen when names repeat. The count shows
  // this, and then the notes cannot follow what went.
  if (before - list.count() != int(chosen.size())) ch.everything();
}

// Highest depth first, items of one depth in the order added: counted and
// dealt out by depth rather than sorted.
void order_by_depth(std::vector<SceneDrawItem>& items) {
  std::unordered_map<int, int> next;  // depth -> the next place for it
  for (const SceneDrawItem& i : items) ++next[i.depth];
  std::vector<int> depths;
  for (const auto& [depth, count] : next) depths.push_back(depth);
  std::sort(depths.begin(), depths.end(), std::greater<>());
  int place = 0;
  // Each depth's count is swapped for its first place, and the count moves the running place on.
  for (int depth : depths) place += std::exchange(next[depth], place);
  std::vector<SceneDrawItem> ordered(items.size());
  for (const SceneDrawItem& i : items) ordered[size_t(next[i.depth]++)] = i;
  items.swap(ordered);
}

// Copies outside the drawn part (left, top) .. (right, bottom) show
// nothing, so the walk covers only the copies reaching it.
void draw_background(imaging::Canvas& c, const Scene& s, const imaging::Image& picture, long long left,
                     long long top, long long right, long long bottom) {
  // The picture's sides must be positive: they divide and step the walk below.
  c.set_mode(imaging::Mode::Alpha);
  // A stretched picture is drawn once, scaled to the scene size.
  if (s.stretch == 1) {
    c.draw_image_scaled(picture, 0, 0, s.width, s.height);
    return;
  }
  const bool across = s.tile_horizontal == 1, down = s.tile_vertical == 1;
  // Without tiling on an axis, first and last are both 0, so one copy is drawn there. With tiling,
  // the part's left edge rounds down to a copy's edge: left 70 with a 32-wide picture starts at
  // 64.
  const long long first_x = across ? std::max(left, 0LL) / picture.width * picture.width : 0;
  const long long first_y = down ? std::max(top, 0LL) / picture.height * picture.height : 0;
  const long long last_x = across ? std::min<long long>(s.width, right) : 0;
  const long long last_y = down ? std::min<long long>(s.height, bottom) : 0;
  for (long long y = first_y; y <= last_y; y += picture.height)
    for (long long x = first_x; x <= last_x; x += picture.width) c.draw_image(picture, int(x), int(y));
}

// Lines every grid step from 0 up to the smaller of the scene and target size. Width 100 with a
// grid of 32 gives lines at 0, 32, 64 and 96. Xor keeps them visible over any colour.
void draw_grid(imaging::Canvas& c, const Scene& s, int limit_w, int limit_h) {
  const int g = grid();
  c.set_mode(imaging::Mode::Xor);
  c.set_colour(kWhite);
  for (long long i = 0; i <= std::min(s.width, limit_w) / g; ++i)
    c.line(int(i * g), 0, int(i * g), s.height - 1);
  for (long long i = 0; i <= std::min(s.height, limit_h) / g; ++i)
    c.line(0, int(i * g), s.width - 1, int(i * g));
}

// The faint picture of what a click would place, under the pointer.
struct Preview {
  // A picture below 0 means nothing is drawn.
  int picture = -1;  // none
  int x = 0, y = 0, opacity = 255;
};
Preview placement_preview(const SceneCanvasState& st, const NameIndex& sprites) {
  const Scene& s = g_scenes[st.scene];
  // Nothing is shown when the pointer is off the canvas or on or past a scene edge; the
  // comparisons are strict, so x = 0 shows nothing.
  if (!st.inside || st.pointer_x <= 0 || st.pointer_x >= s.width || st.pointer_y <= 0 ||
      st.pointer_y >= s.height)
    return {};
  const int x = placing(st.pointer_x), y = placing(st.pointer_y);
  if (st.tab == kSceneTabObjects && st.object_action == kScenePlace && !st.object_to_place.empty()) {
    const std::string sprite = object_sprite_by_name(st.object_to_place);
    const int picture = sprite.empty() ? -1 : sprite_first_frame_image(sprite);
    // Without a sprite picture the placeholder is previewed at the same 7-pixel offset that
    // look_of uses.
    if (!imaging::image_exists(picture)) return {kPlaceholder, x - kNoPictureOffset, y - kNoPictureOffset, 150};
    Origin o = sprite_origin(sprites, sprite);
    return {picture, clamp_int((long long)x - o.x), clamp_int((long long)y - o.y), 150};
  }
  if (st.tab == kSceneTabTiles && st.tile_action == kScenePlace && imaging::image_exists(st.tile_picture))
    return {st.tile_picture, x, y, 200};
  return {};
}

void draw_placement_preview(const SceneCanvasState& st, const NameIndex& sprites, imaging::Canvas& c) {
  const Preview p = placement_preview(st, sprites);
  if (p.picture < 0) return;
  c.set_mode(imaging::Mode::Alpha);
  c.draw_image(p.picture, p.x, p.y, p.opacity);
}

// Where any instance can be hit from its (x, y): at every origin, with the
// largest frame or the box of an instance without a picture.
struct HitReach {
  Origins origins = sprite_origins();
  long long w = kNoPictureSide, h = kNoPictureSide;
  HitReach() {
    for (const Frame& f : g_frames)
      if (const imaging::Image* p = imaging::image_ptr(f.image))
        w = std::max<long long>(w, p->width), h = std::max<long long>(h, p->height);
  }
  // This test passes every instance that instance_hit could pass: each origin lies in the range,
  // and each frame and the placeholder fit within w x h. It is used first to skip the name lookups
  // of far instances.
  bool near(const GameObject& o, int px, int py) const {
    return (long long)o.x - origins.max_x <= px && px <= (long long)o.x - origins.min_x + w &&
           (long long)o.y - origins.max_y <= py && py <= (long long)o.y - origins.min_y + h;
  }
};

// The instances of the scene hit at the point, in list order.
std::vector<int> hit_instances(const SceneCanvasState& st, int px, int py) {
  // Both name indexes are built anew on each call.
  const NameIndex sprites = sprites_by_name(), frames = frames_by_sprite();
  const HitReach reach;
  std::vector<int> hit;
  for (int i = 0; i < g_objects.count(); ++i) {
    const GameObject& o = g_objects[i];
    if (instance_of(o, scene_name(st)) && reach.near(o, px, py) && instance_hit(o, sprites, frames, px, py))
      hit.push_back(i);
  }
  return hit;
}

// Only tiles of the scene at the current layer depth can be hit.
std::vector<int> hit_tiles(const SceneCanvasState& st, int px, int py) {
  std::vector<int> hit;
  for (int i = 0; i < g_tiles.count(); ++i)
    if (tile_hit(g_tiles[i], scene_name(st), st.layer_depth, px, py)) hit.push_back(i);
  return hit;
}

template <class T>
void toggle_noted(Changes& ch, RecordList<T>& list, const std::vector<int>& hit) {
  // Flipping a selection leaves the draw list as it is; only the cover is noted so the box is
  // repainted.
  for (int i : hit) {
    list[i].selected = list[i].selected == 1 ? 0 : 1;
    ch.record(list[i]);
  }
}

bool can_place_instance(const SceneCanvasState& st) {
  return st.tab == kSceneTabObjects && st.object_action == kScenePlace && !st.object_to_place.empty();
}
bool can_place_tile(const SceneCanvasState& st) {
  return st.tab == kSceneTabTiles && st.tile_action == kScenePlace && imaging::image_exists(st.tile_picture);
}

void place_noted(Changes& ch, int x, int y) {
  // The index of the new record is kept for follow_changes and its cover is noted. The two checks
  // need different tabs, so at most one record is placed.
  if (can_place_instance(ch.st)) ch.record(g_objects[ch.placed_objects.emplace_back(place_instance(ch.st, x, y))]);
  if (can_place_tile(ch.st)) ch.record(g_tiles[ch.placed_tiles.emplace_back(place_tile(ch.st, x, y))]);
}

// Shift and drag. Removal happens on every event, but placing happens once per grid cell. With a
// grid of 16, px = 20 and px = 30 are both column 1, so moving between them places nothing new.
void paint(Changes& ch, int px, int py) {
  SceneCanvasState& st = ch.st;
  if (st.tab == kSceneTabObjects && st.object_action == kSceneRemove)
    delete_noted(ch, g_objects, hit_instances(st, px, py), delete_objects);
  if (st.tab == kSceneTabTiles && st.tile_action == kSceneRemove)
    delete_noted(ch, g_tiles, hit_tiles(st, px, py), delete_tiles);
  const int column = int(floor_div(px, grid())), row = int(floor_div(py, grid()));
  // painted_column and painted_row hold the cell of the last placement, so a drag does not stack
  // copies on one cell.
  if (column == st.painted_column && row == st.painted_row) return;
  place_noted(ch, placing(px), placing(py));
  st.painted_column = column;
  st.painted_row = row;
}

// A shift click does not place, so a shift drag, which paint handles, puts no extra copy at its
// start.
void click(Changes& ch, int px, int py, int modifiers) {
  const SceneCanvasState& st = ch.st;
  if (st.tab == kSceneTabObjects) {
    if (st.object_action == kScenePlace && can_place_instance(st) && modifiers != tk::kShift)
      place_noted(ch, placing(px), placing(py));
    if (st.object_action == kSceneSelect) toggle_noted(ch, g_objects, hit_instances(st, px, py));
    if (st.object_action == kSceneRemove) delete_noted(ch, g_objects, hit_instances(st, px, py), delete_objects);
  }
  if (st.tab == kSceneTabTiles) {
    if (st.tile_action == kScenePlace && can_place_tile(st) && modifiers != tk::kShift)
      place_noted(ch, placing(px), placing(py));
    if (st.tile_action == kSceneSelect) toggle_noted(ch, g_tiles, hit_tiles(st, px, py));
    if (st.tile_action == kSceneRemove) delete_noted(ch, g_tiles, hit_tiles(st, px, py), delete_tiles);
  }
}

// Space, Escape, the arrows and Delete on the selected records of one list.
template <class T>
void key_on(Changes& ch, RecordList<T>& list, int key, bool (*of_scene)(const T&, const std::string&),
            const char* noun, int (*remove)(const std::vector<std::string>&)) {
  // The step is one grid cell when snapping is on, else one pixel.
  const std::string& scene = scene_name(ch.st);
  const int step = g_scene_snap == 1 ? grid() : 1;
  if (key == tk::kKeySpace || key == tk::kKeyEscape) {
    for (T& r : list) {
      if (r.selected == 1 && of_scene(r, scene)) ch.record(r);
      // Every record of the list loses its selection, those of other scenes too. Only this scene's
      // records are noted, since only they are on the canvas.
      r.selected = 0;
    }
    return;
  }
  long long dx = 0, dy = 0;
  if (key == tk::kKeyRight) dx = step;
  if (key == tk::kKeyLeft) dx = -step;
  if (key == tk::kKeyUp) dy = -step;
  if (key == tk::kKeyDown) dy = step;
  std::vector<int> chosen;
  for (int i = 0; i < list.count(); ++i) {
    T& r = list[i];
    if (r.selected != 1 || !of_scene(r, scene)) continue;
    // Delete gives no move, so chosen only collects the selection for the question below.
    if (dx != 0 || dy != 0) {
      ch.record(r);
      r.x = add_clamped(r.x, dx);
      r.y = add_clamped(r.y, dy);
      ch.record(r);
      ch.moved(r).push_back(i);
    }
    chosen.push_back(i);
  }
  if (key != tk::kKeyDelete || chosen.empty()) return;
  // Nothing is deleted unless the user answers yes.
  if (confirm_yes_no("Confirm", "Delete " + std::to_string(chosen.size()) + " " + noun + "?"))
    delete_noted(ch, list, chosen, remove);
}

bool tile_of(const Tile& t, const std::string& scene) { return t.scene_name == scene; }

// A new record is the last of its list: it goes after the items of higher
// depth and those of its own depth, but an instance before the tiles.
void insert_draw_item(const SceneDrawItem& item) {
  auto at = std::partition_point(g_scene_draw_list.begin(), g_scene_draw_list.end(), [&](const SceneDrawItem& d) {
    // The partition holds the items that go before the new one. In [10 obj, 5 obj, 5 tile, 0], a
    // new depth-5 instance goes before the depth-5 tile, and a new depth-5 tile goes after it.
    // This matches the order build_scene_draw_list gives.
    return d.depth > item.depth || (d.depth == item.depth && (item.tile >= 0 || d.tile < 0));
  });
  g_scene_draw_list.insert(at, item);
}

// The index a record has after those at `gone` (ascending) went; -1 for one
// of them.
int after_removal(const std::vector<int>& gone, int i) {
  // With gone = [2, 5]: i = 6 gives 4, i = 3 gives 2, and i = 5 gives -1.
  const auto at = std::lower_bound(gone.begin(), gone.end(), i);
  return at != gone.end() && *at == i ? -1 : i - int(at - gone.begin());
}

// The draw list follows what the rules changed without a walk over the
// records of the scene. (Indices are checked: the list may be one a change
// elsewhere left for the next redraw to build anew.)
void follow_changes(const Changes& ch) {
  // Removals are applied first, because the moved and placed indices count from the list as it is
  // after them.
  if (ch.rebuild) return build_scene_draw_list(scene_name(ch.st));
  if (!ch.removed_objects.empty() || !ch.removed_tiles.empty())
    std::erase_if(g_scene_draw_list, [&](SceneDrawItem& item) {
      if (item.object >= 0) item.object = after_removal(ch.removed_objects, item.object);
      if (item.tile >= 0) item.tile = after_removal(ch.removed_tiles, item.tile);
      // An item dropped here had its record removed.
      return item.object < 0 && item.tile < 0;
    });
  if (!ch.moved_objects.empty() || !ch.moved_tiles.empty()) {
    // Flags by record index, sized to the current lists, so each moved index marks one slot.
    std::vector<char> object(size_t(g_objects.count())), tile(size_t(g_tiles.count()));
    for (int i : ch.moved_objects) object[size_t(i)] = 1;
    for (int i : ch.moved_tiles) tile[size_t(i)] = 1;
    for (SceneDrawItem& item : g_scene_draw_list) {
      if (item.object >= 0 && item.object < g_objects.count() && object[size_t(item.object)])
        set_cover(item, cover(g_objects[item.object], ch.origins));
      if (item.tile >= 0 && item.tile < g_tiles.count() && tile[size_t(item.tile)])
        set_cover(item, cover(g_tiles[item.tile], ch.origins));
    }
  }
  // Placed records are inserted by depth rather than appended, so the list stays in draw order.
  for (int i : ch.placed_objects) {
    SceneDrawItem item{g_objects[i].depth, i, -1};
    set_cover(item, cover(g_objects[i], ch.origins));
    insert_draw_item(item);
  }
  for (int i : ch.placed_tiles) {
    SceneDrawItem item{g_tiles[i].depth, -1, i};
    set_cover(item, cover(g_tiles[i], ch.origins));
    insert_draw_item(item);
  }
}

}  // namespace

// Saturates: INT_MAX with a step of 1 stays INT_MAX.
int add_clamped(int value, long long step) { return clamp_int(value + step); }

void SceneRect::add(const SceneRect& r) {
  // An empty rectangle, as empty() decides, never widens another, and one added to an empty
  // rectangle replaces it.
  if (r.empty()) return;
  if (empty()) {
    *this = r;
    return;
  }
  x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
}

// All instances go in first, then all tiles. The ordering is stable, so at one depth instances
// come before tiles, as insert_draw_item keeps them.
void build_scene_draw_list(const std::string& scene) {
  const Origins origins = sprite_origins();
  g_scene_draw_list.clear();
  for (int i = 0; i < g_objects.count(); ++i)
    if (instance_of(g_objects[i], scene))
      set_cover(g_scene_draw_list.emplace_back(SceneDrawItem{g_objects[i].depth, i, -1}), cover(g_objects[i], origins));
  for (int i = 0; i < g_tiles.count(); ++i)
    if (g_tiles[i].scene_name == scene)
      set_cover(g_scene_draw_list.emplace_back(SceneDrawItem{g_tiles[i].depth, -1, i}), cover(g_tiles[i], origins));
  order_by_depth(g_scene_draw_list);
}

void resize_scene_canvas(int canvas, int scroll_area, int width_field, int height_field) {
  // A widget cannot be larger than the largest picture it could show.
  auto side = [](int field) { return std::clamp(parse_decimal_integer(tk::text(field)), 0, imaging::kMaxImageSide); };
  // The width and height fields are parsed and clamped to 0 .. kMaxImageSide.
  const int w = side(width_field), h = side(height_field);
  tk::resize_widget(canvas, 0, 0, w, h);
  tk::set_scroll_inner_size(scroll_area, w, h);
}

// The old picture is freed first; the handle stays -1 when the name is empty, no background has
// it, or it has no image file.
void load_background_picture(int& picture, const std::string& background_name) {
  imaging::free_image(picture);
  picture = -1;
  const Background* b = background_name.empty() ? nullptr : background_named(background_name);
  if (b && !b->image_file.empty())
    picture = imaging::load_image_file(imaging::kAnyImage, g_project_folder + "/" + b->image_file);
}

void show_tileset_picture(int canvas, int scroll_area, int picture) {
  // A missing picture has its size taken as 0, not a negative one.
  const int w = std::max(imaging::image_width(picture), 0), h = std::max(imaging::image_height(picture), 0);
  tk::resize_widget(canvas, 0, 0, w, h);
  tk::set_scroll_inner_size(scroll_area, w, h);
  // The picture is blended over the checkerboard, so its transparent parts show as the
  // checkerboard.
  if (imaging::Image* target = tk::canvas_image(canvas); target && picture >= 0) {
    imaging::Canvas c(*target);
    c.draw_image(kCheckerboard, 0, 0);
    c.set_mode(imaging::Mode::Alpha);
    c.draw_image(picture, 0, 0);
  }
  tk::refresh_canvas(canvas);
}

void free_scene_canvas_pictures(SceneCanvasState& st) {
  // Each handle goes back to -1 after freeing, so later frees and checks find nothing there.
  for (int* p : {&st.background_picture, &st.tileset_picture, &st.tile_picture}) {
    imaging::free_image(*p);
    *p = -1;
  }
}

// The point is hit if it lies in any frame of the sprite placed at the sprite's origin, or in the
// placeholder box with no sprite name. Edges count on both ends, so a 16-wide frame is hit over 17
// columns.
bool instance_hit(const GameObject& o, const NameIndex& sprites, const NameIndex& frames, int px, int py) {
  const Origin origin =
      o.sprite_name.empty() ? Origin{kNoPictureOffset, kNoPictureOffset} : sprite_origin(sprites, o.sprite_name);
  const long long left = (long long)o.x - origin.x, top = (long long)o.y - origin.y;
  auto inside = [&](long long w, long long h) {
    return left <= px && px <= left + w && top <= py && py <= top + h;
  };
  if (!imaging::image_exists(o.sprite_image)) return inside(kNoPictureSide, kNoPictureSide);
  for (int f = frames.first(o.sprite_name); f >= 0; f = frames.next(f))
    if (inside(imaging::image_width(g_frames[f].image), imaging::image_height(g_frames[f].image))) return true;
  return false;
}

// Edges are excluded: a tile at x = 10 with width 16 is hit for px 11 to 25 only. A side of zero
// or below is never hit.
bool tile_hit(const Tile& t, const std::string& scene, int layer_depth, int px, int py) {
  return t.scene_name == scene && t.depth == layer_depth && t.x < px && px < (long long)t.x + t.width &&
         t.y < py && py < (long long)t.y + t.height;
}

// Instances show when the objects tab is open, whatever the show setting is.
static bool objects_shown(const SceneCanvasState& st) { return g_scene_show_objects == 1 || st.tab == kSceneTabObjects; }

// Rebuilds the draw list whole, then reads the status from it.
void update_scene_status(SceneCanvasState& st) {
  build_scene_draw_list(scene_name(st));
  set_scene_status(st);
}

void set_scene_status(SceneCanvasState& st) {
  st.status.clear();
  if (!objects_shown(st)) return;
  // Walks from the end of the list, where the items drawn last are, so the status names the
  // selected instance on top. It stays empty when instances are hidden or none is selected.
  for (auto item = g_scene_draw_list.rbegin(); item != g_scene_draw_list.rend(); ++item)
    if (item->object >= 0 && g_objects[item->object].selected == 1) {
      const GameObject& o = g_objects[item->object];
      st.status = "[" + o.template_name + "] x:" + std::to_string(o.x) + " y:" + std::to_string(o.y);
      return;
    }
}

void draw_scene(const SceneCanvasState& st, imaging::Image& target, int x, int y, int w, int h) {
  const Scene& s = g_scenes[st.scene];
  imaging::Canvas c(target);
  c.set_clip(x, y, w, h);
  // The scene area is filled with its colour, each channel clamped to 0..255.
  c.set_colour(imaging::rgba(channel(s.back_red), channel(s.back_green), channel(s.back_blue)));
  c.box(0, 0, s.width, s.height);
  const imaging::Image* background = imaging::image_ptr(st.background_picture);
  // The drawn part is cut to the target, so the background walk and the cover test stop at its
  // edges.
  const long long right = std::min<long long>((long long)x + w, target.width);
  const long long bottom = std::min<long long>((long long)y + h, target.height);
  if (!s.background_name.empty() && background) draw_background(c, s, *background, x, y, right, bottom);

  const NameIndex sprites = sprites_by_name();
  const bool objects = objects_shown(st);
  const bool tiles = g_scene_show_tiles == 1 || st.tab == kSceneTabTiles;
  // While tiles are selected or removed, tiles of other layers are drawn faint, at opacity 100.
  const bool by_layer = st.tab == kSceneTabTiles && st.tile_action != kScenePlace;
  // A part painted after a change and before the next update draws from
  // the list as it was; the update has the whole canvas painted again.
  const long long x0 = std::max(x, 0), y0 = std::max(y, 0);
  for (const SceneDrawItem& item : g_scene_draw_list) {
    // Covers are half-open: an item whose x1 equals the part's left edge draws nothing in it.
    if (item.x1 <= x0 || item.x0 >= right || item.y1 <= y0 || item.y0 >= bottom) continue;
    // Indices are checked against the lists because the list may lag behind a change made
    // elsewhere.
    if (item.object >= 0 && item.object < g_objects.count() && objects) {
      const GameObject& o = g_objects[item.object];
      draw_instance(c, o, sprite_origin(sprites, o.sprite_name));
    }
    if (item.tile >= 0 && item.tile < g_tiles.count() && tiles) {
      const Tile& t = g_tiles[item.tile];
      c.set_mode(imaging::Mode::Alpha);
      c.draw_image(t.image, t.x, t.y, by_layer && t.depth != st.layer_depth ? 100 : 255);
      if (t.selected == 1) {
        c.set_mode(imaging::Mode::Xor);
        c.set_colour(kSelectionBox);
        c.box(t.x, t.y, t.width, t.height);
      }
    }
  }
  if (g_scene_show_grid == 1) draw_grid(c, s, target.width, target.height);
  draw_placement_preview(st, sprites, c);
}

// The pixels the preview covers, or an empty rectangle when nothing is previewed.
SceneRect placement_preview_box(const SceneCanvasState& st) {
  const Preview p = placement_preview(st, sprites_by_name());
  const imaging::Image* picture = imaging::image_ptr(p.picture);
  if (!picture) return {};
  return {p.x, p.y, clamp_int((long long)p.x + picture->width), clamp_int((long long)p.y + picture->height)};
}

SceneRect take_changed_part(SceneCanvasState& st) {
  // The noted part is taken and st.changed is reset for the next events.
  SceneRect part = std::exchange(st.changed, {});
  const SceneRect preview = placement_preview_box(st);
  // When the preview moved or changed, its old box is added so the old picture is erased, and its
  // new box is added so the new one is drawn.
  if (!(preview == st.preview_shown)) {
    part.add(st.preview_shown);
    part.add(preview);
    st.preview_shown = preview;
  }
  return part;
}

void draw_tileset_selection(const SceneCanvasState& st, imaging::Image& target, int x, int y, int w, int h) {
  const imaging::Image* picture = imaging::image_ptr(st.tileset_picture);
  if (st.tile_width < 1 || st.tile_height < 1 || !picture) return;
  imaging::Canvas c(target);
  c.set_clip(x, y, w, h);
  c.draw_image(kCheckerboard, 0, 0);
  c.set_mode(imaging::Mode::Alpha);
  c.draw_image(*picture, 0, 0);
  c.set_mode(imaging::Mode::Xor);
  c.set_colour(kWhite);
  // A closed outline in which no pixel is inverted twice.
  const int l = st.tile_left, t = st.tile_top, r = add_clamped(l, st.tile_width), b = add_clamped(t, st.tile_height);
  c.line(l, t, r - 1, t);
  c.line(l, t + 1, l, b);
  c.line(l + 1, b, r, b);
  c.line(r, t, r, b - 1);
}

// Makes the instance from the template chosen for placing. It uses the first frame of its sprite,
// or no picture and a 15 x 15 size, and the template's depth. It returns the index the append
// gives.
int place_instance(const SceneCanvasState& st, int x, int y) {
  GameObject o;
  o.is_prototype = 0;
  o.template_name = st.object_to_place;
  o.name = "SceneObject" + std::to_string(next_resource_uid());
  o.scene_name = scene_name(st);
  o.sprite_name = object_sprite_by_name(o.template_name);
  const int picture = o.sprite_name.empty() ? -1 : sprite_first_frame_image(o.sprite_name);
  o.sprite_image = imaging::image_exists(picture) ? picture : -1;
  o.image_width = o.sprite_image >= 0 ? imaging::image_width(picture) : kNoPictureSide;
  o.image_height = o.sprite_image >= 0 ? imaging::image_height(picture) : kNoPictureSide;
  o.x = x;
  o.y = y;
  o.depth = object_depth_by_name(o.template_name);
  return g_objects.append(std::move(o));
}

// The tile keeps the current tile set rectangle and layer depth, and takes the image copy_image
// returns for the tile picture. It returns the index the append gives.
int place_tile(const SceneCanvasState& st, int x, int y) {
  Tile t;
  t.background_name = st.tile_image;
  t.depth = st.layer_depth;
  t.source_left = st.tile_left;
  t.source_top = st.tile_top;
  t.width = st.tile_width;
  t.height = st.tile_height;
  t.image = imaging::copy_image(st.tile_picture, imaging::kAnyImage);
  t.name = "tile_" + std::to_string(next_resource_uid());
  t.scene_name = scene_name(st);
  t.x = x;
  t.y = y;
  return g_tiles.append(std::move(t));
}

void scene_canvas_event(SceneCanvasState& st, const tk::Event& e) {
  // Pointer state is updated before anything else, so the preview follows the pointer even on
  // events that change no records.
  if (e.subtype == tk::kCanvasMouseEnter) st.inside = true;
  if (e.subtype == tk::kCanvasMouseLeave) st.inside = false;
  if (e.subtype == tk::kCanvasMouseMove) st.pointer_x = e.x, st.pointer_y = e.y;
  // A press is either the button going down or a move with the left button held, so a shift drag
  // paints at each step.
  const bool pressed = e.subtype == tk::kCanvasLeftButtonDown ||
                       (e.subtype == tk::kCanvasMouseMove && (e.buttons & tk::kLeftButton));
  // One Changes per event; follow_changes at the end applies all its notes to the draw list at
  // once.
  Changes ch(st);
  if (pressed && e.modifiers == tk::kShift) paint(ch, e.x, e.y);
  if (e.subtype == tk::kLeftClick) click(ch, e.x, e.y, e.modifiers);
  if (e.subtype == tk::kCanvasKeyDown && st.tab == kSceneTabObjects)
    key_on<GameObject>(ch, g_objects, e.key, instance_of, "objects", delete_objects);
  if (e.subtype == tk::kCanvasKeyDown && st.tab == kSceneTabTiles)
    key_on<Tile>(ch, g_tiles, e.key, tile_of, "tiles", delete_tiles);
  follow_changes(ch);
}

TileRect tileset_rectangle(TileRect before, const Background* b, int picture_width, int picture_height, int sx,
                           int sy, int cx, int cy, int modifiers, int g) {
  // Fields not set below keep their values from before.
  TileRect r = before;
  // A block of whole cells from the cell of the start to the cell of the
  // current point, spaces between them included.
  auto cells = [&](long long ox, long long oy, long long step_x, long long step_y, long long w, long long h) {
    // Each corner snaps down to a cell's edge. With offset 2, tile 16 and space 1, the step is 17:
    // sx = 40 gives floor_div(38, 17) = 2, so left = 36. cx = 70 gives 4, so ex = 70, and the
    // width is 70 - 36 + 16 = 50, which is three tiles and two spaces.
    const long long left = ox + step_x * floor_div(sx - ox, step_x);
    const long long top = oy + step_y * floor_div(sy - oy, step_y);
    const long long ex = ox + step_x * floor_div(cx - ox, step_x);
    const long long ey = oy + step_y * floor_div(cy - oy, step_y);
    r.left = clamp_int(left), r.top = clamp_int(top);
    // The size changes only when the current cell is not before the start cell; otherwise the old
    // size stays with the new corner.
    if (left < ex + w && top < ey + h) r.width = clamp_int(ex - left + w), r.height = clamp_int(ey - top + h);
  };
  // Alt picks free pixels. The size follows the pointer only when it is right of and below the
  // start.
  if (modifiers == tk::kAlt) {
    r.left = sx, r.top = sy;
    if (sx < cx && sy < cy) r.width = cx - sx, r.height = cy - sy;
  } else if (modifiers == tk::kControl) {
    // A grid size below 1 is taken as 1, so the cells below have a step.
    g = std::max(g, 1);
    cells(0, 0, g, g, g, g);
  } else {
    const long long step_x = b ? (long long)b->tile_width + b->tile_space_x : 0;
    const long long step_y = b ? (long long)b->tile_height + b->tile_space_y : 0;
    // Cells without a size or step (a damaged project) cannot be walked:
    // such a background is taken whole, like one that is no tile set.
    if (b && b->use_as_tileset == 1 && b->tile_width > 0 && b->tile_height > 0 && step_x > 0 && step_y > 0)
      cells(b->tile_offset_x, b->tile_offset_y, step_x, step_y, b->tile_width, b->tile_height);
    else
      r = {0, 0, std::max(picture_width, 0), std::max(picture_height, 0)};
  }
  return r;
}

bool tileset_canvas_event(SceneCanvasState& st, const tk::Event& e) {
  // A drag lasts while the left button is held and a tile set is chosen; anything else ends it and
  // reports the event as not used.
  if (!(e.buttons & tk::kLeftButton) || st.tile_image.empty()) {
    st.dragging = false;
    return false;
  }
  if (!st.dragging) {
    st.dragging = true;
    // The first event of a drag fixes its start point and loads the tile set picture once.
    st.drag_x = e.x, st.drag_y = e.y;
    load_background_picture(st.tileset_picture, st.tile_image);
  }
  const imaging::Image* picture = imaging::image_ptr(st.tileset_picture);
  const int pw = picture ? picture->width : 0, ph = picture ? picture->height : 0;
  const TileRect before{st.tile_left, st.tile_top, st.tile_width, st.tile_height};
  TileRect r = tileset_rectangle(before, background_named(st.tile_image), pw, ph, st.drag_x, st.drag_y, e.x, e.y,
                                 e.modifiers, g_scene_grid_size);
  // A tile shows no more than its tile set holds; this also keeps damaged
  // tile sizes from asking for a picture of any size.
  r.width = std::clamp(r.width, 1, picture ? pw : 100);
  r.height = std::clamp(r.height, 1, picture ? ph : 100);
  // Picking a tile switches the tiles tab to placing.
  st.tile_action = kScenePlace;
  st.tile_left = r.left, st.tile_top = r.top, st.tile_width = r.width, st.tile_height = r.height;
  // The tile picture is made anew at the chosen size. The tile set is drawn shifted by (-left,
  // -top), so the chosen part lands at (0, 0).
  imaging::free_image(st.tile_picture);
  st.tile_picture = imaging::create_image(imaging::kAnyImage, r.width, r.height);
  imaging::Canvas c(st.tile_picture);
  if (picture) {
    c.draw_image(kCheckerboard, 0, 0);
    c.set_mode(imaging::Mode::Alpha);
    c.draw_image(*picture, clamp_int(-(long long)r.left), clamp_int(-(long long)r.top));
  } else {
    // Without a tile set picture, the tile is a black 100 x 100 box.
    c.set_colour(imaging::rgba(0, 0, 0));
    c.box(0, 0, 100, 100);
  }
  return true;
}
