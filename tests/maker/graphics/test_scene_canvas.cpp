// The scene canvas rules without a window: drawing order, hit boxes, the
// picture drawn, placing and removing by mouse and keys, and the tile-set
// picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "imaging/draw.h"
#include "maker/graphics/scene_canvas.h"
#include "maker/project/records.h"
#include "maker/shell/builtin_pictures.h"
#include "toolkit/menu.h"
#include "toolkit/testing.h"

namespace {

using imaging::rgba;

// kBack is the room's background colour set in SetUp, so any pixel still reading kBack had nothing
// drawn over it.
constexpr imaging::Colour kBack = rgba(10, 20, 30);
constexpr imaging::Colour kRed = rgba(250, 0, 0);
constexpr imaging::Colour kBlue = rgba(0, 0, 250);

int picture(int w, int h, imaging::Colour colour) {
  // Returns the handle create_image gives, not pixels, because frames, tiles and instances refer
  // to pictures by that number.
  int n = imaging::create_image(imaging::kAnyImage, w, h);
  imaging::Canvas c(n);
  c.set_colour(colour);
  c.box(0, 0, w, h);
  return n;
}

class SceneCanvas : public ::testing::Test {
 protected:
  // Runs once before the suite's tests; some expectations compare with pictures by number, such as
  // 126 and 162.
  static void SetUpTestSuite() { load_builtin_pictures(); }
  void SetUp() override {
    // The record lists and program values are globals, so each test starts from cleared lists and
    // one scene. The grid is off so it does not alter the pixels read.
    clear_resource_lists();
    reset_program_values();
    g_scene_show_grid = 0;
    Scene s;
    s.name = "room";
    s.width = 100;
    s.height = 80;
    s.back_red = 10, s.back_green = 20, s.back_blue = 30;
    g_scenes.append(s);
    // The canvas state refers to its scene by index, and the room is the first scene appended, so
    // index 0 is the room.
    st_.scene = 0;
    // The target has the scene's size, so at() reads scene coordinates directly.
    target_ = imaging::Image(100, 80);
  }
  void TearDown() override {
    // Pictures held by the canvas state are freed before the lists are cleared.
    free_scene_canvas_pictures(st_);
    clear_resource_lists();
  }

  // An object definition with a sprite of one frame w x h in that colour.
  void define(const std::string& object, int w, int h, imaging::Colour colour, int ox = 0, int oy = 0,
              int depth = 0) {
    // Sprite, frame and definition are tied by name: both the frame and the definition's
    // sprite_name refer to the sprite, which holds the origin.
    Sprite sp;
    sp.name = "spr_" + object;
    sp.origin_x = ox, sp.origin_y = oy;
    g_sprites.append(sp);
    g_frames.append({"0", sp.name, picture(w, h, colour)});
    GameObject o;
    o.is_prototype = 1;
    o.name = object;
    o.sprite_name = sp.name;
    o.depth = depth;
    g_objects.append(o);
  }
  int instance(const std::string& name, int x, int y, int depth, const std::string& scene = "room") {
    GameObject o;
    // A sprite_image of -1 gives the instance no picture of its own; tests that need one set it
    // afterwards.
    o.name = name, o.x = x, o.y = y, o.depth = depth, o.scene_name = scene, o.sprite_image = -1;
    return g_objects.append(o);
  }
  int tile(const std::string& name, int x, int y, int depth, imaging::Colour colour = kBlue, int w = 10,
           int h = 10, const std::string& scene = "room") {
    Tile t;
    t.name = name, t.x = x, t.y = y, t.width = w, t.height = h, t.depth = depth, t.scene_name = scene;
    t.image = picture(w, h, colour);
    return g_tiles.append(t);
  }
  // What a redraw after a change does, then the pixel.
  imaging::Colour at(int x, int y) {
    // update_scene_status comes first because draw_scene draws from the list that update builds.
    // Without it, a change made by the test would not show in the pixel.
    update_scene_status(st_);
    draw_scene(st_, target_);
    return imaging::get_pixel(target_, x, y);
  }
  void event(int subtype, int x, int y, int buttons = 0, int modifiers = 0, int key = 0) {
    tk::Event e{tk::kEventWidget, 63, 1, subtype, x, y, buttons, key, modifiers};
    scene_canvas_event(st_, e);
  }
  int instances() {
    // Definitions share g_objects with placed instances; only records with is_prototype 0 count
    // here.
    return int(std::count_if(g_objects.begin(), g_objects.end(), [](const GameObject& o) { return o.is_prototype == 0; }));
  }

  SceneCanvasState st_;
  imaging::Image target_;
};

std::vector<std::pair<int, int>> draw_order() {
  std::vector<std::pair<int, int>> out;
  // Each entry names either an object or a tile, with -1 in the other slot.
  for (const SceneDrawItem& i : g_scene_draw_list) out.push_back({i.object, i.tile});
  return out;
}

}  // namespace

TEST_F(SceneCanvas, DrawListRunsFromHighestDepthKeepingInstancesBeforeTilesOfEqualDepth) {
  instance("a", 0, 0, 5);       // object 0
  instance("b", 0, 0, 50);      // object 1
  instance("c", 0, 0, 5);       // object 2
  instance("elsewhere", 0, 0, 99, "other");
  GameObject definition;
  definition.is_prototype = 1, definition.name = "def", definition.scene_name = "room";
  g_objects.append(definition);
  tile("t0", 0, 0, 5);           // tile 0
  tile("t1", 0, 0, -3);          // tile 1
  tile("t2", 0, 0, 99, kBlue, 10, 10, "other");
  build_scene_draw_list("room");
  // Depth 50 comes first, then the depth-5 instances a and c in record order, then the depth-5
  // tile before the depth -3 one. The definition and the other scene's records are left out,
  // although the definition names the room.
  EXPECT_EQ(draw_order(), (std::vector<std::pair<int, int>>{{1, -1}, {0, -1}, {2, -1}, {-1, 0}, {-1, 1}}));
}

TEST_F(SceneCanvas, HitBoxesIncludeInstanceEdgesAndExcludeTileEdges) {
  define("ball", 20, 10, kRed, 4, 2);
  g_frames.append({"1", "spr_ball", picture(6, 30, kRed)});  // a second, taller frame
  GameObject with_picture;
  with_picture.sprite_name = "spr_ball", with_picture.x = 50, with_picture.y = 50;
  // The instance shows frame 0, but the cases below show its hit box also covering the taller
  // second frame.
  with_picture.sprite_image = g_frames[0].image;
  GameObject bare;  // no sprite: a 15 x 15 box around (x - 7, y - 7)
  bare.x = 50, bare.y = 50, bare.sprite_image = -1;
  GameObject lost = bare;  // a sprite name nobody has: origin 0, 0
  lost.sprite_name = "gone";
  struct Case {
    const GameObject* o;
    int px, py;
    bool hit;
  } cases[] = {
      {&with_picture, 46, 48, true},  {&with_picture, 66, 58, true},   // corners of the first frame
      {&with_picture, 67, 50, false}, {&with_picture, 46, 47, false},
      {&with_picture, 52, 78, true},  {&with_picture, 53, 79, false},  // the tall frame only
      {&bare, 43, 43, true},          {&bare, 58, 58, true},           {&bare, 42, 50, false},
      {&bare, 59, 50, false},         {&lost, 50, 50, true},           {&lost, 65, 65, true},
      {&lost, 49, 50, false},
  };
  const NameIndex sprites = sprites_by_name(), frames = frames_by_sprite();
  // With origin (4, 2) at (50, 50), frame 0's box runs 46..66 by 48..58 with both edges included,
  // and the 6 x 30 frame's runs 46..52 by 48..78, so (52, 78) hits only through that frame. The
  // bare instance's box runs 43..58; the lost one, with origin 0, 0, runs 50..65.
  for (const Case& c : cases)
    EXPECT_EQ(instance_hit(*c.o, sprites, frames, c.px, c.py), c.hit) << c.px << "," << c.py;

  Tile t;
  t.scene_name = "room", t.x = 10, t.y = 20, t.width = 16, t.height = 8, t.depth = 7;
  struct TileCase {
    std::string scene;
    int depth, px, py;
    bool hit;
  } tile_cases[] = {
      {"room", 7, 11, 21, true},  {"room", 7, 25, 27, true},  {"room", 7, 10, 22, false},
      {"room", 7, 26, 22, false}, {"room", 7, 12, 20, false}, {"room", 7, 12, 28, false},
      {"room", 8, 12, 22, false}, {"other", 7, 12, 22, false},
  };
  for (const TileCase& c : tile_cases)
    EXPECT_EQ(tile_hit(t, c.scene, c.depth, c.px, c.py), c.hit) << c.scene << " " << c.depth << " " << c.px << "," << c.py;
}

// Sprites whose origins reach far, sprites of one name, frames of several
// sprites interleaved with the largest not first, instances without a
// picture or whose sprite is gone, and one of another scene at the same
// place: a Select click toggles and a Remove click removes exactly what
// the hit box rule says, at every point.
TEST_F(SceneCanvas, ClicksTakeExactlyTheInstancesTheirHitBoxesHold) {
  auto sprite = [](const std::string& name, int ox, int oy) {
    Sprite sp;
    sp.name = name, sp.origin_x = ox, sp.origin_y = oy;
    g_sprites.append(sp);
  };
  sprite("far", 30, -20);
  sprite("twin", -12, 9);
  sprite("twin", 0, 0);  // the first of the name gives the origin
  sprite("plain", 0, 0);
  g_frames.append({"0", "far", picture(4, 4, kRed)});
  g_frames.append({"0", "twin", picture(6, 6, kRed)});
  g_frames.append({"0", "plain", picture(10, 10, kRed)});
  // far's larger second frame comes after other sprites' frames, so clicks are checked against
  // instance_hit where one sprite's frames are not together and the largest is not first.
  g_frames.append({"1", "far", picture(40, 10, kRed)});
  g_frames.append({"1", "twin", picture(3, 20, kRed)});
  struct Placed {
    std::string sprite;
    int x, y;
    bool picture;
    std::string scene = "room";
  } placed[] = {{"far", 60, 10, true},   {"twin", 5, 50, true},  {"plain", 70, 60, true},
                {"", 40, 40, false},     {"far", 20, 70, false}, {"gone", 80, 20, true},
                {"plain", 75, 65, true}, {"plain", 70, 60, true, "other"}};
  for (const Placed& p : placed) {
    GameObject o;
    o.name = "i" + std::to_string(g_objects.count()), o.sprite_name = p.sprite, o.scene_name = p.scene;
    // Instances with a picture all borrow frame 0's handle; p.picture only decides which of them
    // have one.
    o.x = p.x, o.y = p.y, o.sprite_image = p.picture ? g_frames[0].image : -1;
    g_objects.append(o);
  }
  // The expected hits come from instance_hit over the room's records in record order, so clicks
  // are checked against the box rule itself rather than hand-written numbers.
  auto expected = [](int px, int py) {
    const NameIndex sprites = sprites_by_name(), frames = frames_by_sprite();
    std::vector<std::string> hit;
    for (const GameObject& o : g_objects)
      if (o.scene_name == "room" && instance_hit(o, sprites, frames, px, py)) hit.push_back(o.name);
    return hit;
  };
  st_.tab = kSceneTabObjects;
  st_.object_action = kSceneSelect;
  int points_hit = 0;
  // Points run every 2 pixels from just outside the room to just past it, 53 by 43 clicks in all.
  for (int py = -2; py <= 82; py += 2)
    for (int px = -2; px <= 102; px += 2) {
      const std::vector<std::string> want = expected(px, py);
      std::vector<int> before;
      for (const GameObject& o : g_objects) before.push_back(o.selected);
      event(tk::kLeftClick, px, py);
      std::vector<std::string> toggled;
      for (int i = 0; i < g_objects.count(); ++i)
        if (g_objects[i].selected != before[size_t(i)]) toggled.push_back(g_objects[i].name);
      EXPECT_EQ(toggled, want) << px << "," << py;
      points_hit += !want.empty();
    }
  // Requiring over a hundred hit points keeps the test from passing because nothing was ever hit.
  EXPECT_GT(points_hit, 100);

  st_.object_action = kSceneRemove;
  for (auto [px, py] : {std::pair{35, 32}, std::pair{75, 65}, std::pair{40, 40}}) {
    std::vector<std::string> left;
    const std::vector<std::string> hit = expected(px, py);
    // Each removal point must hit something, or the removal check would pass vacuously.
    ASSERT_FALSE(hit.empty()) << px << "," << py;
    for (const GameObject& o : g_objects)
      if (std::find(hit.begin(), hit.end(), o.name) == hit.end()) left.push_back(o.name);
    event(tk::kLeftClick, px, py);
    std::vector<std::string> now;
    for (const GameObject& o : g_objects) now.push_back(o.name);
    EXPECT_EQ(now, left) << px << "," << py;
  }
}

TEST_F(SceneCanvas, BackgroundIsDrawnOnceTiledOrStretched) {
  // The canvas state holds the background picture; the scene supplies only the name and the flags.
  st_.background_picture = picture(30, 20, kRed);
  g_scenes[0].background_name = "sky";
  struct Case {
    int horizontal, vertical, stretch;
    std::vector<std::pair<int, int>> red, back;
  } cases[] = {
      {0, 0, 0, {{0, 0}, {29, 19}}, {{30, 0}, {0, 20}}},
      {1, 0, 0, {{29, 0}, {99, 19}}, {{0, 20}, {99, 20}}},
      {0, 1, 0, {{0, 79}, {29, 40}}, {{30, 0}, {99, 79}}},
      {1, 1, 0, {{99, 79}, {45, 45}}, {}},
      {1, 0, 1, {{99, 79}, {0, 79}}, {}},  // stretched once over the scene; tiling ignored
  };
  for (const Case& c : cases) {
    g_scenes[0].tile_horizontal = c.horizontal, g_scenes[0].tile_vertical = c.vertical;
    g_scenes[0].stretch = c.stretch;
    // Tiling on one axis repeats the 30 x 20 picture along that axis from the corner, so (99, 19)
    // is red but (99, 20) is not. Stretch covers the scene with one copy even with vertical tiling
    // off, so (0, 79) is red.
    for (auto [x, y] : c.red) EXPECT_EQ(at(x, y), kRed) << c.horizontal << c.vertical << c.stretch << " " << x << "," << y;
    for (auto [x, y] : c.back) EXPECT_EQ(at(x, y), kBack) << c.horizontal << c.vertical << c.stretch << " " << x << "," << y;
  }
  g_scenes[0].background_name = "";  // no name: the picture is not drawn
  EXPECT_EQ(at(0, 0), kBack);
}

TEST_F(SceneCanvas, LowerDepthsEndOnTopAndSelectionShowsInStatus) {
  define("ball", 20, 20, kRed);
  int a = instance("a", 10, 10, 5);
  g_objects[a].sprite_name = "spr_ball", g_objects[a].sprite_image = g_frames[0].image;
  g_objects[a].template_name = "ball";
  tile("under", 20, 20, 6, kBlue, 20, 20);  // higher depth: drawn first
  tile("over", 0, 0, 5, kBlue, 12, 12);     // equal depth: tiles after instances
  // Tile "under" has depth 6 and is drawn before the depth-5 instance, so (25, 25), where both
  // lie, is red. Tile "over" comes after the instance of equal depth, so (11, 11), inside both, is
  // blue; (35, 35) is tile "under" alone.
  EXPECT_EQ(at(25, 25), kRed);
  EXPECT_EQ(at(11, 11), kBlue);
  EXPECT_EQ(at(35, 35), kBlue);
  EXPECT_EQ(st_.status, "");
  g_objects[a].selected = 1;
  // Selection XORs the drawn pixel with 200, 64 and 64 per channel: red 250 becomes 250 ^ 200, and
  // green and blue 0 become 64. The status gives the template name and position.
  EXPECT_EQ(at(25, 25), rgba(250 ^ 200, 64, 64));
  EXPECT_EQ(st_.status, "[ball] x:10 y:10");
  g_scene_show_objects = 0;  // hidden off the Objects tab, shown on it
  // With objects hidden, the instance no longer covers tile "under" at (25, 25).
  EXPECT_EQ(at(25, 25), kBlue);
  st_.tab = kSceneTabObjects;
  EXPECT_NE(at(25, 25), kBlue);

  // No picture: the placeholder at (x - 7, y - 7), its box 15 x 15.
  int bare = instance("b", 80, 60, 1);
  g_objects[bare].selected = 1;
  update_scene_status(st_);
  draw_scene(st_, target_);
  // The placeholder's pixels are picture 162 blended over the background, its (0, 0) at (73, 53).
  // The selection XOR spans 73..87, fifteen pixels, so (88, 68) has the blend alone.
  EXPECT_EQ(imaging::get_pixel(target_, 73, 53), imaging::blend(kBack, imaging::image_pixel(162, 0, 0)) ^ 0x4040c8u);
  EXPECT_EQ(imaging::get_pixel(target_, 87, 67), imaging::blend(kBack, imaging::image_pixel(162, 14, 14)) ^ 0x4040c8u);
  EXPECT_EQ(imaging::get_pixel(target_, 88, 68), imaging::blend(kBack, imaging::image_pixel(162, 15, 15)));
}

TEST_F(SceneCanvas, TilesOffTheCurrentLayerFadeWhileSelectingOrRemovingTiles) {
  tile("here", 0, 0, 10, kRed);
  tile("there", 20, 0, 20, kRed);
  st_.tab = kSceneTabTiles;
  st_.layer_depth = 10;
  // Faded means the tile's colour at alpha 100 blended over the background.
  const imaging::Colour faded = imaging::blend(kBack, rgba(250, 0, 0, 100));
  struct Case {
    int action;
    imaging::Colour here, there;
  } cases[] = {{kScenePlace, kRed, kRed}, {kSceneSelect, kRed, faded}, {kSceneRemove, kRed, faded}};
  for (const Case& c : cases) {
    st_.tile_action = c.action;
    EXPECT_EQ(at(5, 5), c.here) << c.action;
    EXPECT_EQ(at(25, 5), c.there) << c.action;
  }
}

TEST_F(SceneCanvas, GridLinesAreInvertedEveryCellAndPreviewFollowsThePointer) {
  g_scene_show_grid = 1;
  g_scene_grid_size = 20;
  const imaging::Colour inverted = kBack ^ 0xffffffu;
  // Lines every 20 pixels XOR the pixel with white, so x = 20 and y = 40 show the inverted
  // background. Where the two cross at (20, 40), the second XOR restores it.
  EXPECT_EQ(at(20, 5), inverted);
  EXPECT_EQ(at(5, 40), inverted);
  EXPECT_EQ(at(20, 40), kBack);  // crossed twice
  EXPECT_EQ(at(5, 5), kBack);
  g_scene_show_grid = 0;

  // Grid drawing is off again, but the grid size of 20 still sets the snapping below.
  define("ball", 4, 4, kRed, 1, 1);
  st_.tab = kSceneTabObjects;
  st_.object_to_place = "ball";
  st_.inside = true;
  st_.pointer_x = 45, st_.pointer_y = 33;
  // The preview is the template's picture at alpha 150 over the background.
  const imaging::Colour shadow = imaging::blend(kBack, rgba(250, 0, 0, 150));
  EXPECT_EQ(at(39, 19), shadow);  // snapped to (40, 20), less the origin
  // (43, 23) lies just past the 4 x 4 shadow, which covers 39..42.
  EXPECT_EQ(at(43, 23), kBack);
  g_scene_snap = 0;
  // Without snapping, the preview sits at the pointer less the origin: (45 - 1, 33 - 1).
  EXPECT_EQ(at(44, 32), shadow);
  st_.pointer_x = 0;  // on the edge: no preview
  EXPECT_EQ(at(0, 32), kBack);
}

TEST_F(SceneCanvas, PlacedInstanceTakesTheTemplatesSpriteDepthAndBorrowedPicture) {
  define("ball", 16, 12, kRed, 0, 0, 42);
  GameObject plain;
  plain.is_prototype = 1, plain.name = "plain", plain.depth = -4;
  g_objects.append(plain);
  g_project_uid = 6;
  st_.object_to_place = "ball";
  const GameObject& o = g_objects[place_instance(st_, 30, 40)];
  // The new name comes from the project uid: at 6 it gives SceneObject7.
  EXPECT_EQ(o.name, "SceneObject7");
  EXPECT_EQ(o.is_prototype, 0);
  EXPECT_EQ(o.template_name, "ball");
  EXPECT_EQ(o.scene_name, "room");
  EXPECT_EQ(o.sprite_name, "spr_ball");
  // The instance borrows the template sprite's frame-0 handle, and its image size is that frame's
  // 16 x 12.
  EXPECT_EQ(o.sprite_image, g_frames[0].image);
  EXPECT_EQ(std::make_pair(o.image_width, o.image_height), std::make_pair(16, 12));
  EXPECT_EQ(std::make_pair(o.x, o.y), std::make_pair(30, 40));
  EXPECT_EQ(o.depth, 42);
  st_.object_to_place = "plain";
  const GameObject& p = g_objects[place_instance(st_, 0, 0)];
  // A template without a sprite gives no picture, the 15 x 15 placeholder size and its own depth
  // of -4.
  EXPECT_EQ(p.sprite_image, -1);
  EXPECT_EQ(std::make_pair(p.image_width, p.image_height), std::make_pair(15, 15));
  EXPECT_EQ(p.depth, -4);
}

TEST_F(SceneCanvas, ShiftDragPlacesOncePerCellEnteredAndRemovesWhatItPasses) {
  g_objects.append({1, "", "ghost", "", "", 0, 0, 0, -1, 0, 0, 1, 3, 0, ""});
  st_.tab = kSceneTabObjects;
  st_.object_to_place = "ghost";
  g_scene_grid_size = 20;
  for (int snap : {1, 0}) {
    g_scene_snap = snap;
    // Resetting the painted cell makes each round's first press count as entering a new cell.
    st_.painted_column = st_.painted_row = INT_MIN;
    int before = instances();
    event(tk::kCanvasLeftButtonDown, 5, 5, 1, tk::kShift);
    event(tk::kCanvasMouseMove, 15, 5, 1, tk::kShift);  // same cell
    event(tk::kCanvasMouseMove, 25, 5, 1, tk::kShift);
    event(tk::kCanvasMouseMove, 45, 5, 1, tk::kShift);
    event(tk::kCanvasMouseMove, 65, 5, 0, tk::kShift);  // button released
    event(tk::kCanvasMouseMove, 65, 5, 1, 0);           // no Shift
    // Entering cells 0, 1 and 2 places three instances. The move within cell 0, the move after
    // release and the move without Shift place nothing, and cells count by grid size whether or
    // not snapping is on.
    EXPECT_EQ(instances() - before, 3) << snap;
  }
  // Without snap, the last instance keeps the pointer's 45; with snap, the second one placed in
  // the first round went to 20, its cell's edge.
  EXPECT_EQ(g_objects[g_objects.count() - 1].x, 45);
  EXPECT_EQ(g_objects[2].x, 20);  // snapped
  instance("elsewhere", 25, 5, 0, "other");
  st_.object_action = kSceneRemove;
  // A Remove drag takes every room instance whose box it passes. At (5, 5), (25, 5) and (45, 5) it
  // meets both the snapped and the unsnapped copies, while the other scene's instance at (25, 5)
  // stays.
  event(tk::kCanvasLeftButtonDown, 5, 5, 1, tk::kShift);
  event(tk::kCanvasMouseMove, 25, 5, 1, tk::kShift);
  event(tk::kCanvasMouseMove, 45, 5, 1, tk::kShift);
  std::vector<std::string> left;
  for (const GameObject& o : g_objects)
    if (o.is_prototype == 0) left.push_back(o.name + "@" + std::to_string(o.x));
  EXPECT_EQ(left, (std::vector<std::string>{"elsewhere@25"}));
}

TEST_F(SceneCanvas, ClicksPlaceSelectAndRemoveOnTheirTab) {
  g_objects.append({1, "", "ghost", "", "", 0, 0, 0, -1, 0, 0, 1, 3, 0, ""});
  st_.object_to_place = "ghost";
  event(tk::kLeftClick, 33, 33);  // Settings tab: nothing
  EXPECT_EQ(instances(), 0);
  st_.tab = kSceneTabObjects;
  event(tk::kLeftClick, 33, 33, 1, tk::kShift);  // Shift clicks only paint
  EXPECT_EQ(instances(), 0);
  // A Control click places; the instance lands at index 1, after the ghost definition, with x 20
  // rather than the 33 clicked.
  event(tk::kLeftClick, 33, 33, 1, tk::kControl);
  ASSERT_EQ(instances(), 1);
  EXPECT_EQ(g_objects[1].x, 20);
  // Boxes here span x - 7 to x + 8, so twin at 22 covers 15..30 and the first instance at 20
  // covers 13..28. A click at 25 hits both, 14 only the first and 29 only twin.
  instance("twin", 22, 22, 0);
  st_.object_action = kSceneSelect;
  event(tk::kLeftClick, 25, 25);  // both are hit: both toggle
  EXPECT_EQ(g_objects[1].selected + g_objects[2].selected, 2);
  event(tk::kLeftClick, 14, 14);  // only the first
  EXPECT_EQ(g_objects[1].selected, 0);
  EXPECT_EQ(g_objects[2].selected, 1);
  st_.object_action = kSceneRemove;
  event(tk::kLeftClick, 29, 29);  // hits "twin" only
  ASSERT_EQ(instances(), 1);
  EXPECT_EQ(g_objects[1].x, 20);

  st_.tab = kSceneTabTiles;
  st_.layer_depth = 5;
  tile("low", 10, 10, 5);
  tile("high", 10, 10, 6);
  st_.tile_action = kSceneSelect;
  event(tk::kLeftClick, 15, 15);
  EXPECT_EQ(g_tiles[0].selected, 1);
  EXPECT_EQ(g_tiles[1].selected, 0);  // not on the current layer
  event(tk::kLeftClick, 10, 15);      // the edge: not hit
  EXPECT_EQ(g_tiles[0].selected, 1);
  st_.tile_action = kSceneRemove;
  // Removing takes only the tile on the current layer at the point; the depth-6 tile stays.
  event(tk::kLeftClick, 15, 15);
  ASSERT_EQ(g_tiles.count(), 1);
  EXPECT_EQ(g_tiles[0].name, "high");
}

TEST_F(SceneCanvas, KeysMoveClearAndDeleteTheSelection) {
  // Answers to yes/no questions are scripted, and each question asked is recorded with its text
  // and title.
  tk::test::ScriptedRequesters ask;
  Scene other;
  other.name = "other";
  g_scenes.append(other);
  int a = instance("a", 40, 40, 0), b = instance("b", 60, 60, 0), c = instance("c", 0, 0, 0, "other");
  g_objects[a].selected = g_objects[b].selected = g_objects[c].selected = 1;
  st_.tab = kSceneTabObjects;
  g_scene_grid_size = 8;
  struct Case {
    int snap, key, dx, dy;
  } cases[] = {
      {1, tk::kKeyRight, 8, 0}, {1, tk::kKeyLeft, -8, 0}, {1, tk::kKeyUp, 0, -8}, {1, tk::kKeyDown, 0, 8},
      {0, tk::kKeyRight, 1, 0}, {0, tk::kKeyDown, 0, 1},
  };
  // With snap on, each arrow moves the room's selected instances by the grid size of 8; with it
  // off, by one pixel.
  for (const Case& k : cases) {
    g_scene_snap = k.snap;
    const int x = g_objects[a].x, y = g_objects[a].y;
    event(tk::kCanvasKeyDown, 0, 0, 0, 0, k.key);
    EXPECT_EQ(g_objects[a].x - x, k.dx) << k.key;
    EXPECT_EQ(g_objects[a].y - y, k.dy) << k.key;
  }
  EXPECT_EQ(std::make_pair(g_objects[c].x, g_objects[c].y), std::make_pair(0, 0));  // another scene's
  ask.answer_yes_no(0);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyDelete);
  ASSERT_EQ(ask.asked.size(), 1u);
  // Only the room's two selected instances are counted; the other scene's selected one is not.
  EXPECT_EQ(ask.asked[0].text, "Delete 2 objects?");
  EXPECT_EQ(ask.asked[0].title, "Confirm");
  // The answer 0 keeps all three instances.
  EXPECT_EQ(instances(), 3);
  ask.answer_yes_no(1);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyDelete);
  // After yes, only the other scene's instance is left.
  EXPECT_EQ(instances(), 1);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeySpace);  // clears every scene's selection
  EXPECT_EQ(g_objects[0].selected, 0);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyDelete);  // nothing selected: no question
  EXPECT_EQ(ask.asked.size(), 2u);

  st_.tab = kSceneTabTiles;
  tile("t", 10, 10, 0);
  g_tiles[0].selected = 1;
  tile("u", 10, 10, 0, kBlue, 10, 10, "other");
  g_tiles[1].selected = 1;
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyLeft);
  // Snap is still off from the last key, so the room's tile moves by 1 and the other scene's tile
  // stays put.
  EXPECT_EQ(g_tiles[0].x, 9);
  EXPECT_EQ(g_tiles[1].x, 10);
  ask.answer_yes_no(1);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyDelete);
  EXPECT_EQ(ask.asked.back().text, "Delete 1 tiles?");
  ASSERT_EQ(g_tiles.count(), 1);
  event(tk::kCanvasKeyDown, 0, 0, 0, 0, tk::kKeyEscape);
  // The tile left belongs to the other scene, so Escape, like Space, clears the selection beyond
  // the room.
  EXPECT_EQ(g_tiles[0].selected, 0);
}

TEST_F(SceneCanvas, TileSetRectangleFollowsCellsFreeDragOrTheGrid) {
  Background set;
  set.use_as_tileset = 1, set.tile_width = set.tile_height = 16, set.tile_offset_x = set.tile_offset_y = 5;
  set.tile_space_x = set.tile_space_y = 2;
  Background plain;
  Background damaged = set;  // a step of zero from a damaged project
  damaged.tile_width = 2, damaged.tile_space_x = -2;
  struct Case {
    const Background* b;
    int sx, sy, cx, cy, modifiers;
    int left, top, width, height;
  } cases[] = {
      {&set, 6, 6, 30, 6, 0, 5, 5, 34, 16},
      {&set, 6, 6, 6, 6, tk::kShift, 5, 5, 16, 16},
      {&set, 30, 30, 6, 6, 0, 23, 23, 7, 9},       // backwards: the size before stays
      {&set, 0, 0, 0, 0, 0, -13, -13, 16, 16},     // before the offset
      {&plain, 6, 6, 30, 6, 0, 0, 0, 64, 48},      // the whole picture
      {nullptr, 6, 6, 30, 6, 0, 0, 0, 64, 48},
      {&set, 6, 7, 30, 20, tk::kAlt, 6, 7, 24, 13},
      {&set, 30, 7, 6, 20, tk::kAlt, 30, 7, 7, 9},
      {&set, 25, 5, 45, 5, tk::kControl, 20, 0, 40, 20},
      {&set, 6, 6, 30, 6, tk::kAlt | tk::kControl, 5, 5, 34, 16},  // two modifiers: as none
      {&damaged, 6, 6, 30, 6, 0, 0, 0, 64, 48},
  };
  for (const Case& c : cases) {
    // Tile cells start at offset 5 and repeat every 16 + 2 = 18 pixels. From (6, 6) to (30, 6)
    // covers columns 0 and 1, giving width 18 + 16 = 34, and (0, 0) falls in column -1 at 5 - 18 =
    // -13. Going backwards keeps the earlier 7 x 9 size, and so does Alt, which otherwise spans
    // from start to pointer. Control snaps to the grid of 20. Without a tile set, or with a step
    // of 0, the whole 64 x 48 picture is taken.
    TileRect r = tileset_rectangle({1, 2, 7, 9}, c.b, 64, 48, c.sx, c.sy, c.cx, c.cy, c.modifiers, 20);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.width, r.height}), (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.sx << "," << c.sy << " to " << c.cx << "," << c.cy << " modifiers " << c.modifiers;
  }
}

// A drag on the tile set that goes up and to the left of where it started
// keeps the cell it started in, as the selected tile's picture shows.
TEST_F(SceneCanvas, TileSetDragUpAndLeftKeepsTheFirstCell) {
  g_backgrounds.append({"set", "", 0, 1, 16, 16, 0, 0, 0, 0});
  st_.tile_image = "set";
  // Each drag starts afresh and sends its points as moves with the left button held. It returns
  // the picked corner and the tile picture's size.
  auto drag = [&](std::vector<std::pair<int, int>> points) {
    st_.dragging = false;
    for (auto [x, y] : points)
      tileset_canvas_event(st_, {tk::kEventWidget, 63, 2, tk::kCanvasMouseMove, x, y, tk::kLeftButton, 0, 0});
    return std::vector<int>{st_.tile_left, st_.tile_top, imaging::image_width(st_.tile_picture),
                            imaging::image_height(st_.tile_picture)};
  };
  // Starting in cell (32, 32) and moving up and left keeps that cell alone.
  EXPECT_EQ(drag({{40, 40}, {20, 30}, {3, 3}}), (std::vector<int>{32, 32, 16, 16}));
  EXPECT_EQ(drag({{40, 40}, {60, 60}, {3, 3}}), (std::vector<int>{32, 32, 32, 32}));  // as far as it went
  // From (3, 3) to (40, 40) takes cells 0..2 each way, 48 pixels.
  EXPECT_EQ(drag({{3, 3}, {40, 40}}), (std::vector<int>{0, 0, 48, 48}));
}

TEST_F(SceneCanvas, PickedTileCarriesTheCheckerboardWhereTheSetIsTransparent) {
  g_backgrounds.append({"set", "", 0, 1, 16, 16, 0, 0, 0, 0});
  st_.tile_image = "set";
  st_.tileset_picture = imaging::create_image(imaging::kAnyImage, 64, 64);  // left half red, right transparent
  { imaging::Canvas c(st_.tileset_picture); c.set_colour(kRed); c.box(0, 0, 24, 64); }
  st_.dragging = true, st_.drag_x = 20, st_.drag_y = 3;
  st_.tile_action = kSceneRemove;
  tk::Event e{tk::kEventWidget, 63, 2, tk::kCanvasMouseMove, 20, 3, tk::kLeftButton, 0, 0};
  // A move with the button held during a drag picks the tile and returns true, and picking turns a
  // Remove action back into Place.
  ASSERT_TRUE(tileset_canvas_event(st_, e));
  EXPECT_EQ(st_.tile_action, kScenePlace);
  // drag_x 20 lies in the cell 16..31.
  EXPECT_EQ((std::vector<int>{st_.tile_left, st_.tile_top, st_.tile_width, st_.tile_height}),
            (std::vector<int>{16, 0, 16, 16}));
  // Tile column 7 is set column 23, inside the red box. Column 8 is set column 24, which is
  // transparent, so there the tile takes picture 126's pixel at the same tile position.
  EXPECT_EQ(imaging::image_pixel(st_.tile_picture, 7, 0), kRed);
  EXPECT_EQ(imaging::image_pixel(st_.tile_picture, 8, 0), imaging::image_pixel(126, 8, 0));
  EXPECT_EQ(imaging::image_pixel(st_.tile_picture, 15, 15), imaging::image_pixel(126, 15, 15));

  // The placed tile keeps its own copy of the picture.
  st_.layer_depth = 77;
  const Tile& t = g_tiles[place_tile(st_, 3, 4)];
  // The placed tile gets its own handle holding the same pixels.
  EXPECT_NE(t.image, st_.tile_picture);
  EXPECT_EQ(imaging::image_pixel(t.image, 7, 0), kRed);
  EXPECT_EQ((std::vector<int>{t.source_left, t.source_top, t.width, t.height, t.x, t.y, t.depth}),
            (std::vector<int>{16, 0, 16, 16, 3, 4, 77}));
  EXPECT_EQ(t.background_name, "set");
  EXPECT_EQ(t.scene_name, "room");

  // A release ends the drag; the next press starts a new one.
  e.buttons = 0;
  // With no button held, the move ends the drag and returns false.
  EXPECT_FALSE(tileset_canvas_event(st_, e));
  EXPECT_FALSE(st_.dragging);
}

TEST_F(SceneCanvas, PickedTileIsNeverLargerThanItsTileSet) {
  // Tile sizes from a damaged project would ask for a picture of any size.
  g_backgrounds.append({"huge", "", 0, 1, 2000000000, 2000000000, 0, 0, 0, 0});
  g_backgrounds.append({"nothing", "none.png", 0, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    const char* background;
    bool picture;
    int width, height;
    imaging::Colour corner;
  } cases[] = {
      {"huge", true, 64, 32, kRed},
      {"nothing", false, 1, 1, rgba(0, 0, 0)},  // no picture: black
  };
  for (const Case& c : cases) {
    // Each round frees the previous round's pictures first, so the case without a picture starts
    // with none.
    free_scene_canvas_pictures(st_);
    st_.tile_image = c.background;
    if (c.picture) st_.tileset_picture = picture(64, 32, kRed);
    st_.dragging = true, st_.drag_x = st_.drag_y = 0;
    ASSERT_TRUE(tileset_canvas_event(st_, {tk::kEventWidget, 63, 2, tk::kCanvasMouseMove, 5, 5, 1, 0, 0}));
    // The tile picture is clipped to the 64 x 32 set rather than the huge tile size; with no set
    // picture it is 1 x 1 black.
    EXPECT_EQ(imaging::image_width(st_.tile_picture), c.width) << c.background;
    EXPECT_EQ(imaging::image_height(st_.tile_picture), c.height) << c.background;
    EXPECT_EQ(imaging::image_pixel(st_.tile_picture, 0, 0), c.corner) << c.background;
  }
  st_.tile_image = "";  // no "Tile image": no drag
  EXPECT_FALSE(tileset_canvas_event(st_, {tk::kEventWidget, 63, 2, tk::kCanvasMouseMove, 5, 5, 1, 0, 0}));
}

// The canvas may paint a part after records went and before the next
// update: the list as it was then never reaches past the records there are,
// nor draws the spare record after them (a placeholder at its 0, 0).
TEST_F(SceneCanvas, APartPaintedBeforeTheNextUpdateDrawsOnlyRecordsThatExist) {
  define("ball", 20, 20, kRed);
  for (int k = 0; k < 3; ++k) {
    int i = instance("b" + std::to_string(k), 10 + k * 20, 10, 1);
    g_objects[i].sprite_name = "spr_ball", g_objects[i].sprite_image = g_frames[0].image;
  }
  tile("t", 70, 50, 1, kBlue, 20, 20);
  EXPECT_EQ(at(15, 15), kRed);
  delete_objects({"b0", "b1", "b2"});
  delete_tiles({"t"});
  // There is no update here, so the list still names three instances and a tile while only the
  // definition remains; draw_scene has to skip indices that no longer exist.
  draw_scene(st_, target_);  // from the list as it was
  EXPECT_EQ(imaging::get_pixel(target_, 3, 3), kBack);
  EXPECT_EQ(imaging::get_pixel(target_, 15, 15), kBack);
  EXPECT_EQ(imaging::get_pixel(target_, 75, 55), kBack);
}

TEST_F(SceneCanvas, HugeScenesDrawOnlyWhatTheTargetHolds) {
  // A width typed by the user bounds neither the grid walk nor the tiling.
  g_scenes[0].width = g_scenes[0].height = 2000000000;
  g_scenes[0].background_name = "sky";
  g_scenes[0].tile_horizontal = g_scenes[0].tile_vertical = 1;
  g_scene_show_grid = 1;
  g_scene_grid_size = 5;
  st_.background_picture = picture(1, 1, kRed);
  // The 1 x 1 red background tiles the whole target, and grid lines every 5 pixels XOR it with
  // white. (95, 79) becomes 250 ^ 255 = 5, 0 ^ 255 = 255 and 255, while at (95, 75) two lines
  // cross and the red returns.
  EXPECT_EQ(at(99, 79), kRed);
  EXPECT_EQ(at(95, 79), rgba(5, 255, 255));  // a grid line over the red
  EXPECT_EQ(at(95, 75), kRed);
}

// The editor paints the parts of the canvas in sight: a scene drawn part by
// part is the scene drawn whole, with the background tiled, instances with
// and without pictures, a selection, tiles by layer, the grid and the
// placement preview; the status does not depend on the part.
TEST_F(SceneCanvas, DrawingInPartsPaintsTheSamePixelsAsDrawingWhole) {
  define("ball", 9, 7, kRed, 3, 2, 5);
  const int background = picture(13, 11, rgba(0, 200, 0, 120));
  g_backgrounds.append({"sky", "", -1, 0, 0, 0, 0, 0, 0, 0});
  Scene& s = g_scenes[0];
  s.background_name = "sky", s.tile_horizontal = s.tile_vertical = 1;
  st_.background_picture = background;
  for (int k = 0; k < 12; ++k) {
    // Each instance copies the ball definition, taking its sprite and depth 5. Every fourth has no
    // picture and every fifth is selected.
    GameObject o = g_objects[0];
    o.is_prototype = 0, o.template_name = "ball", o.name = "b" + std::to_string(k), o.scene_name = "room";
    o.sprite_image = k % 4 ? g_frames[0].image : -1;
    o.x = k * 9 - 4, o.y = k * 7 - 3, o.selected = k % 5 == 0;
    g_objects.append(o);
    // Tiles step left and down across the scene with depths 0, 1 and 2 and slightly different
    // alphas.
    tile("t" + std::to_string(k), 95 - k * 8, k * 6, k % 3, rgba(0, 0, 250, 150 + k));
  }
  g_tiles[2].selected = 1;
  // Origins that put pictures far from their instances either way, a
  // placeholder, and tiles whose picture and selection box differ in size.
  for (auto [name, ox, oy] : {std::tuple{"left", -40, 25}, std::tuple{"up", 35, -30}}) {
    Sprite sp;
    sp.name = name, sp.origin_x = ox, sp.origin_y = oy;
    g_sprites.append(sp);
    GameObject o;
    o.name = name, o.scene_name = "room", o.sprite_name = name, o.x = 40, o.y = 30, o.depth = 2;
    o.sprite_image = picture(11, 9, rgba(200, 100, 0, 200));
    g_objects.append(o);
  }
  GameObject bare;
  bare.name = "bare", bare.scene_name = "room", bare.sprite_name = "up", bare.x = 60, bare.y = 2, bare.sprite_image = -1;
  g_objects.append(bare);
  tile("wide", 50, 60, 1, rgba(10, 250, 10, 180), 30, 9);
  g_tiles[g_tiles.count() - 1].width = -25, g_tiles[g_tiles.count() - 1].selected = 1;
  tile("tall", 3, 70, 1, rgba(10, 250, 10, 180), 5, 5);
  g_tiles[g_tiles.count() - 1].height = -40, g_tiles[g_tiles.count() - 1].selected = 1;
  g_scene_show_grid = 1;
  g_scene_grid_size = 7;
  // On the Tiles tab with layer 1, Select fades the tiles off the layer, and Place draws the 6 x 6
  // preview at the pointer inside the scene.
  st_.tab = kSceneTabTiles, st_.tile_action = kSceneSelect, st_.layer_depth = 1;
  st_.inside = true, st_.pointer_x = 40, st_.pointer_y = 30;
  st_.tile_picture = picture(6, 6, rgba(1, 2, 3, 255));
  for (int action : {kSceneSelect, kScenePlace}) {
    st_.tile_action = action;
    imaging::Image whole(100, 80), parts(100, 80);
    update_scene_status(st_);
    draw_scene(st_, whole);
    const std::string status = st_.status;
    for (int y = 0; y < 80; y += 23)
      for (int x = 0; x < 100; x += 31) draw_scene(st_, parts, x, y, 31, 23);
    // Every pixel must match the whole drawing, and drawing parts must not change the status.
    EXPECT_EQ(parts.pixels, whole.pixels) << action;
    EXPECT_EQ(st_.status, status);
  }
  // b10 sits at (10 * 9 - 4, 10 * 7 - 3) = (86, 67); among the selected b0, b5 and b10, it is the
  // one the status reports.
  EXPECT_EQ(st_.status, "[ball] x:86 y:67");
}

// After every event the draw list is the one built anew from the records:
// new instances and tiles go between those of equal depth as a build puts
// them, moved ones have their new boxes, and removals leave no index behind.
TEST_F(SceneCanvas, TheDrawListFollowsEachEventAsABuildWould) {
  define("deep", 6, 5, kRed, 2, 1, 9);
  define("flat", 4, 4, kRed, 0, 0, 3);
  instance("a", 10, 10, 9);
  instance("b", 30, 10, 3);
  tile("t9", 20, 20, 9);
  tile("t3", 40, 20, 3);
  instance("c", 50, 10, 0);
  st_.tile_picture = picture(5, 5, kBlue);
  // A tile picture and image name are set so the tile Place steps have something to place.
  st_.tile_image = "set";
  // Builds the starting list that each event must keep up to date.
  update_scene_status(st_);
  struct Step {
    const char* what;
    int tab, action, subtype, x, y, key;
    std::string object = "";
    int layer = 0;
  };
  const int O = kSceneTabObjects, T = kSceneTabTiles;
  const Step steps[] = {
      {"instance of depth 9", O, kScenePlace, tk::kLeftClick, 60, 60, 0, "deep"},
      {"instance of depth 3", O, kScenePlace, tk::kLeftClick, 12, 60, 0, "flat"},
      {"tile of depth 3", T, kScenePlace, tk::kLeftClick, 70, 30, 0, "", 3},
      {"tile of depth 5, a depth of its own", T, kScenePlace, tk::kLeftClick, 5, 70, 0, "", 5},
      {"select an instance", O, kSceneSelect, tk::kLeftClick, 31, 11, 0},
      {"select a tile", T, kSceneSelect, tk::kLeftClick, 41, 21, 0, "", 3},
      {"move the instances", O, kSceneSelect, tk::kCanvasKeyDown, 0, 0, tk::kKeyRight},
      {"move the tiles", T, kSceneSelect, tk::kCanvasKeyDown, 0, 0, tk::kKeyDown, "", 3},
      {"remove an instance", O, kSceneRemove, tk::kLeftClick, 11, 11, 0},
      {"remove a tile", T, kSceneRemove, tk::kLeftClick, 21, 21, 0, "", 9},
      {"place after removing", O, kScenePlace, tk::kLeftClick, 80, 70, 0, "deep"},
  };
  using Entry = std::tuple<int, int, int, int, int, int, int>;
  auto list = [] {
    std::vector<Entry> out;
    // Entries include each box's corners, so a moved record must carry its new box, not just its
    // place in the order.
    for (const SceneDrawItem& i : g_scene_draw_list) out.push_back({i.depth, i.object, i.tile, i.x0, i.y0, i.x1, i.y1});
    return out;
  };
  for (const Step& s : steps) {
    st_.tab = s.tab, st_.object_action = st_.tile_action = s.action;
    st_.object_to_place = s.object, st_.layer_depth = s.layer;
    // changed is cleared so each step's own change shows; otherwise a step that did nothing would
    // compare an unchanged list and prove nothing.
    st_.changed = {};
    event(s.subtype, s.x, s.y, 0, 0, s.key);
    EXPECT_FALSE(st_.changed.empty()) << s.what;  // the step did something
    const std::vector<Entry> followed = list();
    // A fresh build from the records must match the list the event left: the same depths, records
    // and boxes, in the same order.
    build_scene_draw_list("room");
    EXPECT_EQ(followed, list()) << s.what;
  }
}
