// The scene editor driven while its own loop runs: the settings, the layer
// and toolbar dialogs, placing and selecting on the canvases, and "Done".
#include <filesystem>

#include "maker/graphics/scene_editor.h"
#include "maker/shell/small_windows.h"
#include "toolkit/gtk_access.h"
#include "toolkit/menu.h"
#include "graphics_fixture.h"

using namespace graphics_test;

namespace {

namespace fs = std::filesystem;
using imaging::rgba;

constexpr imaging::Colour kRed = rgba(250, 0, 0);

// Finds the n-th widget of one kind in the editor window through the fixture's widget_of; every
// helper below depends on the editor creating its widgets of each kind in a fixed order.
int nth(tk::WidgetKind kind, int n) { return widget_of(kDialogWindow, kind, n); }
int input(int n) { return nth(tk::WidgetKind::Input, n); }
// Positions of the editor's text inputs in that order. kSwatch is the input whose back colour
// shows the scene's background colour, and whose text the first test expects empty. kGridSize is
// the grid-size field, which opens at "20".
enum { kName, kWidth, kHeight, kViewWidth, kViewHeight, kBorderX, kBorderY, kSpeed, kSwatch, kGridSize };
int combo(int n) { return nth(tk::WidgetKind::DropDown, n); }
// Positions of the drop-down lists: the object to follow, the object action, the object to place,
// the background, the tile image, the tile action and the tile layer.
enum { kFollow, kObjectAction, kObjectToPlace, kBackground, kTileImage, kTileAction, kLayer };
int box(int n) { return nth(tk::WidgetKind::CheckBox, n); }
int tool(int n) { return nth(tk::WidgetKind::ImageButton, n); }
// The tabbed panel, whose entries the first test expects to be "Settings", "Objects", "Background"
// and "Tiles" in that order.
int panel() { return nth(tk::WidgetKind::Panel, 0); }
// Canvas 0 shows the chosen tile picture and canvas 1 the scene, so the tile canvas's width
// follows the picture: 10 for a 10 x 10 background, 64 for the 64 x 64 tile set.
int tileset_canvas() { return nth(tk::WidgetKind::Canvas, 0); }
int scene_canvas() { return nth(tk::WidgetKind::Canvas, 1); }
// The second scroll area holds the scene canvas; its inner width follows the scene width.
int scene_area() { return nth(tk::WidgetKind::ScrollArea, 1); }
int tile_preview() { return nth(tk::WidgetKind::ImageView, 1); }
void press(const std::string& text) { graphics_test::press(kDialogWindow, text); }
// Posts a timer event with the id 888, which the first test expects the editor window to own. The
// tests expect background tiles and grid lines on the canvas after a tick, and the opening colour
// fill even before one.
void tick() { tk::post_event(tk::kEventTimer, kDialogWindow, 888); }
// Reads the canvas's own image, not the screen; on_screen further down reads what is actually
// shown.
imaging::Colour drawn(int x, int y) { return imaging::get_pixel(*tk::canvas_image(scene_canvas()), x, y); }
// Tab numbers follow the panel's entries: 0 Settings, 1 Objects, 2 Background, 3 Tiles.
void show_tab(int tab) { tk::test::choose_item(panel(), tab); }

// Collects every entry text of a list widget in order, so whole lists can be compared at once.
std::vector<std::string> items(int widget) {
  std::vector<std::string> out;
  for (int i = 0; i < tk::item_count(widget); ++i) out.push_back(tk::item_text(widget, i));
  return out;
}

// Each test starts from one new scene whose name is kept in scene_. scene() reads the first entry
// of g_scenes, so the tests take it to be the scene they edit.
class SceneEditor : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    scene_ = new_scene();
    // Background pictures are written here under their file names, so the editor can load them
    // when a background names that file.
    folder_ = g_project_folder + "/";
  }
  Scene& scene() { return g_scenes[0]; }

  // An object definition whose sprite has one w x h frame of that colour.
  void define(const std::string& name, int w, int h, imaging::Colour colour, int depth = 0) {
    const std::string sprite = new_sprite();
    add_frame(sprite, "0", picture(w, h, colour));
    GameObject o;
    o.is_prototype = 1, o.name = name, o.sprite_name = sprite, o.depth = depth;
    o.sprite_image = sprite_first_frame_image(sprite);
    g_objects.append(o);
  }
  // A bare instance with no template and a sprite image of -1. Its index in g_objects is returned.
  int instance(const std::string& name, int x, int y, const std::string& scene) {
    GameObject o;
    o.name = name, o.x = x, o.y = y, o.scene_name = scene, o.sprite_image = -1;
    return g_objects.append(o);
  }
  // Each tile is 8 x 8 and red, with an image of its own instead of a cut from a background. Its
  // depth picks the layer it belongs to.
  int tile(const std::string& name, int x, int y, int depth, const std::string& scene) {
    Tile t;
    t.name = name, t.x = x, t.y = y, t.depth = depth, t.scene_name = scene, t.width = t.height = 8;
    t.image = imaging::adopt_image(imaging::kAnyImage, picture(8, 8, kRed));
    return g_tiles.append(t);
  }
  // Counts layers by scene name, so the tests can check that a rename moves the layers and that a
  // merge or delete changes their number.
  int layers_of(const std::string& scene) {
    int n = 0;
    for (const Layer& l : g_layers) n += l.scene_name == scene;
    return n;
  }
  // Returns the first tile with that name, or nullptr when there is none; the tests compare
  // against nullptr to prove a removal.
  const Tile* tile_named(const std::string& name) {
    for (const Tile& t : g_tiles)
      if (t.name == name) return &t;
    return nullptr;
  }
  const GameObject* object_named(const std::string& name) {
    for (const GameObject& o : g_objects)
      if (o.name == name) return &o;
    return nullptr;
  }

  std::string scene_, folder_;
};

}  // namespace

// The steps queued with when_idle run in order inside the editor's own loop, which only starts
// with edit_scene at the end of the test.
TEST_F(SceneEditor, OpensOnTheScenesSettingsAndLeavesOnlyThroughDone) {
  Scene& s = scene();
  // Every setting gets a distinct value, so each input's text can be matched to exactly one field.
  s.width = 200, s.height = 150, s.view_width = 160, s.view_height = 120, s.speed = 30;
  s.follow_border_x = 11, s.follow_border_y = 12, s.follow_object = "hero";
  s.back_red = 1, s.back_green = 2, s.back_blue = 3;
  s.tile_vertical = 1, s.background_name = "sky";
  write_png(folder_ + "sky.png", picture(10, 10, kRed));
  g_backgrounds.append({"sky", "sky.png", -1, 0, 0, 0, 0, 0, 0, 0});
  g_backgrounds.append({"stones", "", -1, 0, 0, 0, 0, 0, 0, 0});
  define("hero", 10, 10, kRed);
  // A second prototype without a sprite. It still joins the follow list after "hero", so the list
  // takes prototypes in g_objects order after an empty first entry.
  g_objects.append({1, "", "ghost", "", "", 0, 0, 0, -1, 0, 0, 1, 0, 0, ""});
  // Cleared here, so the check after "Done" shows that leaving the editor marks the project as
  // modified.
  set_project_modified(0);
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::window_title(kDialogWindow), "Scene properties - " + scene_);
    EXPECT_EQ(tk::window_width(kDialogWindow), 1024);
    EXPECT_EQ(tk::window_height(kDialogWindow), 668);
    EXPECT_TRUE(tk::window_disabled(kMainWindow));
    // Widget 65 is expected to be the "Done" button at (10, 10).
    EXPECT_EQ(tk::text(65), "Done");
    EXPECT_EQ(std::make_pair(tk::widget_x(65), tk::widget_y(65)), std::make_pair(10, 10));
    // The grid size opens at 20 and the swatch input has no text; the other entries echo the
    // settings set above.
    const std::vector<std::string> texts = {scene_, "200", "150", "160", "120", "11", "12", "30", "", "20"};
    for (int k = 0; k < int(texts.size()); ++k) EXPECT_EQ(tk::text(input(k)), texts[k]) << k;
    EXPECT_EQ(tk::colour(input(kSwatch), tk::ColourRole::Back), rgb(1, 2, 3));
    EXPECT_EQ(items(panel()), (std::vector<std::string>{"Settings", "Objects", "Background", "Tiles"}));
    EXPECT_EQ(items(combo(kFollow)), (std::vector<std::string>{"", "hero", "ghost"}));
    EXPECT_EQ(tk::text(combo(kFollow)), "hero");
    EXPECT_EQ(items(combo(kObjectAction)), (std::vector<std::string>{"Place objects", "Select objects", "Remove objects"}));
    EXPECT_EQ(tk::text(combo(kObjectToPlace)), "hero");
    EXPECT_EQ(items(combo(kBackground)), (std::vector<std::string>{"", "sky", "stones"}));
    EXPECT_EQ(tk::text(combo(kBackground)), "sky");
    EXPECT_EQ(items(combo(kTileImage)), (std::vector<std::string>{"sky", "stones"}));
    EXPECT_EQ(tk::text(combo(kTileAction)), "Place tiles");
    EXPECT_EQ(items(combo(kLayer)), (std::vector<std::string>{"1000000"}));
    // Check boxes 0 to 4 are tile horizontally, tile vertically, stretch, show objects and show
    // tiles. Only tile_vertical was set here, while the two show flags are already on.
    for (int k : {0, 2}) EXPECT_EQ(tk::state(box(k)), 0) << k;
    for (int k : {1, 3, 4}) EXPECT_EQ(tk::state(box(k)), 1) << k;
    EXPECT_EQ(tk::tooltip(tool(0)), "New");
    EXPECT_EQ(tk::tooltip(tool(1)), "Shift objects");
    EXPECT_EQ(tk::tooltip(tool(2)), "Toggle show / hide the grid");
    EXPECT_EQ(tk::tooltip(tool(3)), "Toggle snap / don't snap objects to grid");
    EXPECT_EQ(tk::widget_width(scene_canvas()), 200);
    EXPECT_EQ(tk::widget_height(scene_canvas()), 150);
    EXPECT_EQ(tk::scroll_inner_width(scene_area()), 200);
    EXPECT_EQ(tk::widget_width(tileset_canvas()), 10);  // the first background's picture
    EXPECT_TRUE(tk::timer_exists(kDialogWindow, 888));
    EXPECT_EQ(drawn(25, 5), rgba(1, 2, 3));  // drawn as the window opened, before any tick
    // Asking the window to close is expected to change nothing: the next step still finds it open,
    // so only "Done" leaves.
    tk::test::request_close(kDialogWindow);
    tick();
  });
  tk::test::when_idle([&] {
    ASSERT_TRUE(tk::window_exists(kDialogWindow));
    // After the tick, the 10 x 10 red picture is drawn at the corner and, since tile_vertical is
    // on, again below at y 25.
    EXPECT_EQ(drawn(5, 5), kRed);
    EXPECT_EQ(drawn(5, 25), kRed);  // tiled down the left edge
    EXPECT_EQ(drawn(25, 5), rgba(1, 2, 3));
    // With a grid size of 20, x = 20 lies on a grid line, drawn as the background colour with each
    // channel XORed with 255.
    EXPECT_EQ(drawn(20, 5), rgba(1 ^ 255, 2 ^ 255, 3 ^ 255));  // a grid line
    // On the Settings tab the "New" and "Shift" tools are parked off-screen; they come back once
    // the Objects tab is shown.
    EXPECT_EQ(tk::widget_x(tool(0)), -5000);  // "New" and "Shift" only on Objects and Tiles
    show_tab(1);
    tick();
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_x(tool(0)), 320);
    EXPECT_EQ(tk::widget_x(tool(1)), 355);
    // Resizing alone does not lay anything out; the size event posted next makes the editor place
    // its widgets again.
    tk::resize_window(kDialogWindow, tk::kKeep, tk::kKeep, 1100, 700);
    tk::post_event(tk::kEventSizeWindow, kDialogWindow, kDialogWindow);
  });
  tk::test::when_idle([&] {
    // The panel, the scroll area and the canvas area are expected to keep fixed margins to the
    // window: 50 below the panel, 330 beside the scene area and 55 below it.
    EXPECT_EQ(tk::widget_height(panel()), tk::window_height(kDialogWindow) - 50);
    EXPECT_EQ(tk::widget_width(scene_area()), tk::window_width(kDialogWindow) - 330);
    EXPECT_EQ(tk::widget_height(scene_area()), tk::window_height(kDialogWindow) - 55);
    press("Done");
  });
  // Runs the editor until "Done". No idle actions left afterwards proves that every queued step
  // ran while the window was open.
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
  EXPECT_FALSE(tk::window_disabled(kMainWindow));
  EXPECT_EQ(g_project_modified, 1);
  // "Done" rebuilds the scene's 150 x 100 thumbnail and gives the scene a card.
  EXPECT_EQ(imaging::image_width(scene().thumbnail_image), 150);
  EXPECT_EQ(imaging::image_height(scene().thumbnail_image), 100);
  EXPECT_NE(card_of(scene_), -1);

  // No such scene: nothing opens.
  edit_scene("missing");
  // An unknown scene name returns without opening any window, so no idle step may be queued for
  // it.
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
}

// At its opening size the Tiles tab shows its layer controls and the
// selected tile whole, inside the panel, before any resize by the user.
TEST_F(SceneEditor, TilesTabShowsItsLayerControlsWholeOnOpening) {
  tk::test::when_idle([&] {
    // The name input holds the focus as the editor opens.
    EXPECT_TRUE(tk::widget_focused(input(kName)));
    show_tab(3);
    // The parent of the layer list is the Tiles page, whose allocated size is what each control
    // must fit inside.
    GtkWidget* page = gtk_widget_get_parent(tk::gtk_widget_of(combo(kLayer)));
    ASSERT_TRUE(GTK_WIDGET_MAPPED(page));
    for (int w : {combo(kLayer), tk::test::find_widget(kDialogWindow, "Add"),
                  tk::test::find_widget(kDialogWindow, "Delete"),
                  tk::test::find_widget(kDialogWindow, "Change..."), tile_preview()}) {
      GtkWidget* g = tk::gtk_widget_of(w);
      int x = -1, y = -1;
      // Translates each widget's top-left corner into page coordinates, so its bottom edge can be
      // checked against the page height.
      ASSERT_TRUE(gtk_widget_translate_coordinates(g, page, 0, 0, &x, &y)) << w;
      EXPECT_LE(y + g->allocation.height, page->allocation.height) << tk::text(w);
    }
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
}

// The scene "other" also owns an instance and a tile, so the renames below can be shown to move
// only what belongs to the edited scene.
TEST_F(SceneEditor, DoneRefusesAMissingOrTakenNameAndASlowSpeedKeepingARenameMade) {
  const std::string other = new_scene();
  instance("mine", 1, 1, scene_);
  instance("theirs", 1, 1, other);
  tile("t_mine", 0, 0, 1000000, scene_);
  tile("t_theirs", 0, 0, 1000000, other);
  struct Case {
    std::string name, speed;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "", {"The scene name is missing", "Invalid scene speed value"}},
      {other, "30", {"The scene name '" + other + "' already exists"}},
      {"level", "1", {"Invalid scene speed value"}},
      {"level", "abc", {"Invalid scene speed value"}},
      {"level", "2", {}},  // its own name now
  };
  for (const Case& c : cases) {
    tk::test::when_idle([&] {
      retype(input(kName), c.name);
      retype(input(kSpeed), c.speed);
      // The width is retyped in every case; settings are written at once, so it is 320 even though
      // "Done" fails.
      retype(input(kWidth), "320");
      // Cleared before each press, so the messages checked next are only the ones this press
      // raised.
      ask_->asked.clear();
      press("Done");
    });
    // Only the failing cases queue a check. In the last case "Done" succeeds and the loop ends, so
    // a check queued then would never run.
    if (!c.messages.empty())
      tk::test::when_idle([&] {
        EXPECT_EQ(ask_->messages(), c.messages) << c.name << " " << c.speed;
        for (const tk::test::Question& q : ask_->asked) EXPECT_EQ(q.title, "Error");
        EXPECT_TRUE(tk::window_exists(kDialogWindow));
        // A refused "Done" leaves the speed at 30: the speed is written only when "Done" succeeds.
        // A speed of 1 is refused and 2 accepted.
        EXPECT_EQ(scene().speed, 30);
      });
  }
  // After the third case the rename has been made, though "Done" failed.
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
  EXPECT_EQ(scene().name, "level");
  EXPECT_EQ(scene().speed, 2);
  EXPECT_EQ(scene().width, 320);
  EXPECT_EQ(object_named("mine")->scene_name, "level");
  EXPECT_EQ(object_named("theirs")->scene_name, other);
  EXPECT_EQ(tile_named("t_mine")->scene_name, "level");
  EXPECT_EQ(tile_named("t_theirs")->scene_name, other);
  // The layer follows the rename to "level", while the other scene keeps its own layer.
  EXPECT_EQ(layers_of("level"), 1);
  EXPECT_EQ(layers_of(other), 1);
  EXPECT_EQ(layers_of(scene_), 0);
}

// A 10 x 10 red picture named "sky" that the background list can offer.
TEST_F(SceneEditor, SettingsAreWrittenAtOnceAndTheRestWaitsForDone) {
  write_png(folder_ + "sky.png", picture(10, 10, kRed));
  g_backgrounds.append({"sky", "sky.png", -1, 0, 0, 0, 0, 0, 0, 0});
  struct Toggle {
    int widget;  // the n-th check box (kind CheckBox) or image button (ImageButton)
    bool image_button;
    int* value;
  };
  Scene& s = scene();
  // Box order matches the first test's check boxes. Image buttons 2 and 3 are the grid and snap
  // tools.
  const Toggle toggles[] = {
      {0, false, &s.tile_horizontal}, {1, false, &s.tile_vertical}, {2, false, &s.stretch},
      {3, false, &g_scene_show_objects}, {4, false, &g_scene_show_tiles},
      {2, true, &g_scene_show_grid}, {3, true, &g_scene_snap},
  };
  // The old values are read inside the queued step, while the editor is open, so any value the
  // editor sets as it opens is the one compared.
  int before[std::size(toggles)] = {};
  for (size_t k = 0; k < std::size(toggles); ++k) {
    const Toggle& t = toggles[k];
    // k is copied, so each queued step keeps its own index after the loop moves on.
    tk::test::when_idle([&, k] {
      before[k] = *t.value;
      tk::test::click(t.image_button ? tool(t.widget) : box(t.widget));
    });
    // Each click flips its value between 0 and 1.
    tk::test::when_idle([&, k] { EXPECT_EQ(*t.value, 1 - before[k]) << t.widget << t.image_button; });
  }
  tk::test::when_idle([&] {
    retype(input(kGridSize), "4");
    retype(input(kViewWidth), "77");
    // " 16x" is read as 16 only when "Done" is pressed, as the last checks show.
    retype(input(kSpeed), " 16x");
  });
  tk::test::when_idle([&] {
    // A grid size below 5 is ignored and the field keeps the text "4"; a size of 5 is accepted in
    // the next step.
    EXPECT_EQ(g_scene_grid_size, 20);  // below 5: ignored
    EXPECT_EQ(tk::text(input(kGridSize)), "4");
    retype(input(kGridSize), "5");
    // "300px" is read as 300 and applied at once, and the scene canvas grows to 300.
    retype(input(kWidth), "300px");
    // Entry 1 is "sky", after the empty first entry.
    tk::test::choose_item(combo(kBackground), 1);
    // The colour answer is queued before "..." is pressed, so the chooser returns (7, 8, 9) and
    // the swatch takes it.
    ask_->answer_colour(rgb(7, 8, 9));
    press("...");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_scene_grid_size, 5);
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(tk::widget_width(scene_canvas()), 300);
    EXPECT_EQ(s.background_name, "sky");
    EXPECT_EQ(std::vector<int>({s.back_red, s.back_green, s.back_blue}), std::vector<int>({7, 8, 9}));
    EXPECT_EQ(tk::colour(input(kSwatch), tk::ColourRole::Back), rgb(7, 8, 9));
    // The view width stays at its 640 default until "Done".
    EXPECT_EQ(s.view_width, 640);  // waits for "Done"
    EXPECT_EQ(s.speed, 30);
    // A colour answer of -1 stands for a cancelled chooser, and the colour stays (7, 8, 9).
    ask_->answer_colour(-1);
    press("...");
    tick();
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(s.back_red, 7);  // cancelled: unchanged
    // The chooser opens on the current colour.
    EXPECT_EQ(ask_->asked.back().colour, rgb(7, 8, 9));
    // Stretch was turned on by the toggles above, so the 10 x 10 picture also covers the far point
    // (250, 300) of the 300-wide scene.
    EXPECT_EQ(drawn(2, 2), kRed);  // the background picture, stretched
    EXPECT_EQ(drawn(250, 300), kRed);
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  EXPECT_EQ(s.view_width, 77);
  EXPECT_EQ(s.speed, 16);
  // Nothing was chosen in the follow list, so "Done" writes an empty follow object.
  EXPECT_EQ(s.follow_object, "");
}

// The editor's fields take decimal digits only, where the other windows
// also read "$" hexadecimal and "%" binary.
TEST_F(SceneEditor, NumberFieldsReadDecimalDigitsOnly) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"$10", 0}, {"%11", 0}, {"12abc", 12}, {"abc", 0}, {" -3", -3}};
  Scene& s = scene();
  int* const settings[] = {&s.width, &s.height, &s.view_width, &s.view_height, &s.follow_border_x,
                           &s.follow_border_y};
  const int fields[] = {kWidth, kHeight, kViewWidth, kViewHeight, kBorderX, kBorderY};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset in each case; otherwise an accepted size such as 12 would stay and hide a refused one.
    g_scene_grid_size = 20;
    tk::test::when_idle([&] {
      for (int field : fields) retype(input(field), c.text);
      retype(input(kGridSize), c.text);
      // The leading "4" keeps the speed valid: "412abc" reads 412, while "4$10", "4%11", "4abc"
      // and "4 -3" read 4.
      retype(input(kSpeed), std::string("4") + c.text);  // "4$10" reads 4, "4 -3" too
    });
    tk::test::when_idle([&] {
      // The canvas width takes a negative value as 0, while the stored setting keeps -3.
      EXPECT_EQ(tk::widget_width(scene_canvas()), std::max(c.value, 0));
      EXPECT_EQ(g_scene_grid_size, c.value >= 5 ? c.value : 20);
      press("Done");
    });
    edit_scene(scene_);
    EXPECT_EQ(tk::test::idle_actions_left(), 0);
    for (int* setting : settings) EXPECT_EQ(*setting, c.value);
    EXPECT_EQ(s.speed, std::string(c.text) == "12abc" ? 412 : 4);
  }
  // A speed of "$10" reads 0, too slow for a scene.
  tk::test::when_idle([&] {
    retype(input(kSpeed), "$10");
    press("Done");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(ask_->messages(), std::vector<std::string>({"Invalid scene speed value"}));
    retype(input(kSpeed), "10");
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(s.speed, 10);
}

TEST_F(SceneEditor, LayersAreAddedMergedByDepthAndNeverAllDeleted) {
  tile("on_first", 0, 0, 1000000, scene_);
  tile("on_added", 0, 0, 50, scene_);
  // The scene's first layer, which the layer list opens on with depth 1000000.
  const std::string first_layer = g_layers[0].name;
  auto dialog = [](const char* title) { return window_titled(title); };
  tk::test::when_idle([&] {
    show_tab(3);
    press("Add");
  });
  tk::test::when_idle([&] {
    const int w = dialog("Add a new tile layer");
    ASSERT_NE(w, -1);
    EXPECT_TRUE(tk::window_disabled(kDialogWindow));
    EXPECT_TRUE(tk::window_kept_above(w));
    // The add dialog offers 1000000, a depth that already exists, so pressing OK at once must be
    // refused.
    EXPECT_EQ(tk::text(widget_of(w, tk::WidgetKind::Input)), "1000000");
    graphics_test::press(w, "OK");
  });
  // A taken depth raises "Depth already exists" and leaves the dialog open for another try.
  tk::test::when_idle([&] {
    const int w = dialog("Add a new tile layer");
    ASSERT_NE(w, -1);  // stays open
    EXPECT_EQ(ask_->messages(), std::vector<std::string>{"Depth already exists"});
    retype(widget_of(w, tk::WidgetKind::Input), " 50");  // read as 50
    graphics_test::press(w, "OK");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(dialog("Add a new tile layer"), -1);
    EXPECT_FALSE(tk::window_disabled(kDialogWindow));
    EXPECT_EQ(items(combo(kLayer)), (std::vector<std::string>{"1000000", "50"}));
    EXPECT_EQ(tk::text(combo(kLayer)), "50");
    ASSERT_EQ(layers_of(scene_), 2);
    EXPECT_EQ(g_layers[1].depth, 50);
    // A new layer gets a generated name starting with "layer_".
    EXPECT_EQ(g_layers[1].name.rfind("layer_", 0), 0u);
    // "Change..." works on the layer selected in the list, which is the new layer at depth 50.
    press("Change...");
  });
  tk::test::when_idle([&] {
    const int w = dialog("Change the depth of a tile layer");
    ASSERT_NE(w, -1);
    EXPECT_EQ(tk::text(widget_of(w, tk::WidgetKind::Input)), "50");
    retype(widget_of(w, tk::WidgetKind::Input), "1000000");
    graphics_test::press(w, "OK");
  });
  tk::test::when_idle([&] {
    // The two layers of one depth merge: the later one goes, the tiles move.
    ASSERT_EQ(layers_of(scene_), 1);
    EXPECT_EQ(g_layers[0].name, first_layer);
    EXPECT_EQ(tile_named("on_added")->depth, 1000000);
    // The merge raises no message of its own; the only one is the earlier "Depth already exists".
    EXPECT_TRUE(ask_->messages().size() == 1);
    EXPECT_EQ(tk::text(combo(kLayer)), "1000000");
    // The yes answer is queued before "Delete", which asks for confirmation.
    ask_->answer_yes_no(1);
    press("Delete");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(ask_->asked.back().text, "Delete this layer and all tiles on this layer?");
    EXPECT_EQ(ask_->asked.back().title, "Confirm");
    ASSERT_EQ(layers_of(scene_), 1);
    // Deleting the only layer still leaves one: a new layer at 1000000 with another name, while
    // every tile of the deleted layer is gone.
    EXPECT_NE(g_layers[0].name, first_layer);
    EXPECT_EQ(g_layers[0].depth, 1000000);
    EXPECT_EQ(g_tiles.count(), 0);
    EXPECT_EQ(items(combo(kLayer)), (std::vector<std::string>{"1000000"}));
    press("Change...");
  });
  // Cancel closes the change dialog without touching the depth.
  tk::test::when_idle([&] { graphics_test::press(dialog("Change the depth of a tile layer"), "Cancel"); });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_layers[0].depth, 1000000);
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
}

TEST_F(SceneEditor, ALayerChangedToTheDepthOfAnotherMergesIntoTheFirstOfTheList) {
  // Whichever of the two was changed, the later one in the layer list goes.
  struct Case {
    // The list shows layers in g_layers order, so entry 0 is "layer_first" and entry 1 is
    // "layer_later".
    int changed;           // entry of the layer combo: its list order
    const char* to;        // the depth typed
    int merged_depth;
  } cases[] = {{0, "50", 50}, {1, "1000000", 1000000}};
  for (const Case& c : cases) {
    // Both lists are emptied, so each case starts from exactly these two layers in this order.
    g_layers.clear();
    g_tiles.clear();
    g_layers.append(Layer{"layer_first", 1000000, scene_});
    g_layers.append(Layer{"layer_later", 50, scene_});
    tile("on_first", 0, 0, 1000000, scene_);
    tile("on_later", 0, 0, 50, scene_);
    tk::test::when_idle([&] {
      show_tab(3);
      tk::test::choose_item(combo(kLayer), c.changed);
      press("Change...");
    });
    tk::test::when_idle([&] {
      const int w = window_titled("Change the depth of a tile layer");
      ASSERT_NE(w, -1);
      retype(widget_of(w, tk::WidgetKind::Input), c.to);
      graphics_test::press(w, "OK");
    });
    tk::test::when_idle([&] {
      ASSERT_EQ(layers_of(scene_), 1) << c.changed;
      EXPECT_EQ(g_layers[0].name, "layer_first") << c.changed;
      EXPECT_EQ(g_layers[0].depth, c.merged_depth) << c.changed;
      EXPECT_EQ(tile_named("on_first")->depth, c.merged_depth) << c.changed;
      EXPECT_EQ(tile_named("on_later")->depth, c.merged_depth) << c.changed;
      // Merging into an existing depth is expected to be silent: no message and no question.
      EXPECT_TRUE(ask_->messages().empty()) << c.changed;
      press("Done");
    });
    edit_scene(scene_);
    EXPECT_EQ(tk::test::idle_actions_left(), 0);
  }
}

TEST_F(SceneEditor, SceneCodeButtonOpensTheSceneCodeWindow) {
  scene().code = "var x = 1;\r\n";
  // The button opens the code window above the editor and disables the editor while it is open.
  tk::test::when_idle([] { press("Scene code..."); });
  tk::test::when_idle([] {
    const int w = window_titled("Scene code editor");
    ASSERT_NE(w, -1);
    EXPECT_TRUE(tk::window_disabled(kDialogWindow));
    graphics_test::press(w, "Cancel");
  });
  tk::test::when_idle([] {
    EXPECT_EQ(window_titled("Scene code editor"), -1);
    EXPECT_FALSE(tk::window_disabled(kDialogWindow));
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  // Cancel keeps the code as it was, "\r\n" line ending included.
  EXPECT_EQ(scene().code, "var x = 1;\r\n");
}

TEST_F(SceneEditor, MouseAndKeysPlaceSelectMoveAndDeleteOnTheCanvases) {
  define("ball", 10, 10, kRed, 7);
  // A 64 x 64 green tile set whose second 16-pixel cell in the top row is blue, so a tile cut from
  // that cell can be told apart by colour.
  imaging::Image set = picture(64, 64, rgba(0, 200, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) imaging::set_pixel(set, x, y, rgba(0, 0, 200));
  write_png(folder_ + "set.png", set);
  g_backgrounds.append({"set", "set.png", -1, 1, 16, 16, 0, 0, 0, 0});
  // The grid is hidden, so no grid line crosses the pixels checked below. The grid size is still
  // 20, which is what snapping and the arrow keys use.
  g_scene_show_grid = 0;
  const imaging::Colour back = rgba(0, 0, 0);
  std::string placed;
  tk::test::when_idle([&] {
    show_tab(1);
    // Snapping to the 20 grid rounds down: 45 becomes 40 and 33 becomes 20.
    tk::test::click_at(scene_canvas(), 45, 33);  // snapped to (40, 20)
    tick();
  });
  tk::test::when_idle([&] {
    // Two objects: the "ball" definition and the instance just placed.
    ASSERT_EQ(g_objects.count(), 2);
    const GameObject& o = g_objects[1];
    placed = o.name;
    EXPECT_EQ(o.template_name, "ball");
    EXPECT_EQ(o.scene_name, scene_);
    EXPECT_EQ(std::make_pair(o.x, o.y), std::make_pair(40, 20));
    EXPECT_EQ(o.depth, 7);
    EXPECT_EQ(drawn(40, 20), kRed);
    // One pixel left of the instance is the black scene background.
    EXPECT_EQ(drawn(39, 20), back);
    tk::test::choose_item(combo(kObjectAction), 1);
    // (50, 30) is the far corner of the 10 x 10 box at (40, 20), and the test expects it to hit.
    tk::test::click_at(scene_canvas(), 50, 30);  // the far corner of its box
    tick();
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_objects[1].selected, 1);
    // The editor shows a label naming the selected instance's template and position.
    EXPECT_EQ(tk::test::find_widget(kDialogWindow, "[ball] x:40 y:20") != -1, true);
    EXPECT_EQ(drawn(40, 20), rgba(250 ^ 200, 64, 64));
    // Each arrow key moves the selection by one grid step of 20: (40, 20) becomes (60, 40).
    tk::test::press_key(kDialogWindow, tk::kKeyRight);
    tk::test::press_key(kDialogWindow, tk::kKeyDown);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(std::make_pair(g_objects[1].x, g_objects[1].y), std::make_pair(60, 40));
    ask_->answer_yes_no(1);
    // Delete asks first, with the number of selected objects, and removes them on yes.
    tk::test::press_key(kDialogWindow, tk::kKeyDelete);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(ask_->asked.back().text, "Delete 1 objects?");
    EXPECT_EQ(object_named(placed), nullptr);
    // A tile from the tile set: press on its second cell, then click the scene.
    show_tab(3);
    tk::test::choose_item(combo(kTileImage), 0);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_width(tileset_canvas()), 64);
    // Entry 2 of the tile action is chosen first; the next step shows that picking a cell on the
    // tile set switches the action back to "Place tiles".
    tk::test::choose_item(combo(kTileAction), 2);
    // (20, 5) lies in the second 16-pixel cell of the top row, the blue one.
    tk::test::mouse_button(tileset_canvas(), 20, 5, 1, true);
    tk::test::mouse_button(tileset_canvas(), 20, 5, 1, false);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::text(combo(kTileAction)), "Place tiles");
    EXPECT_NE(tk::widget_image(tile_preview()), 134);
    // (65, 65) snaps to (60, 60). The new tile copies the cell's source (16, 0) and its 16 x 16
    // size, and takes the depth of the current layer, 1000000.
    tk::test::click_at(scene_canvas(), 65, 65);
    tick();
  });
  tk::test::when_idle([&] {
    ASSERT_EQ(g_tiles.count(), 1);
    const Tile& t = g_tiles[0];
    EXPECT_EQ(std::vector<int>({t.x, t.y, t.source_left, t.source_top, t.width, t.height, t.depth}),
              std::vector<int>({60, 60, 16, 0, 16, 16, 1000000}));
    EXPECT_EQ(t.background_name, "set");
    EXPECT_EQ(drawn(60, 60), rgba(0, 0, 200));
    // x 76 is just past the 16-pixel tile placed at 60.
    EXPECT_EQ(drawn(76, 60), back);
    // The outline of the picked cell on the tile-set canvas.
    EXPECT_EQ(imaging::get_pixel(*tk::canvas_image(tileset_canvas()), 20, 0), rgba(255, 255, 55));
    tk::test::choose_item(combo(kTileAction), 2);
    // With the tile action set to entry 2, a click on the tile's left edge at x 60 is expected to
    // miss and one at x 61 to remove it.
    tk::test::click_at(scene_canvas(), 60, 65);  // on its edge: not hit
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_tiles.count(), 1);
    tk::test::click_at(scene_canvas(), 61, 65);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_tiles.count(), 0);
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
}

// The scene canvas as the X server shows it, w x h from its corner, once
// GTK has painted what it had due.
std::vector<guchar> on_screen(int w, int h) {
  // Reads the scene canvas's GDK window. Pending events are run and due updates painted first, so
  // the pixels are the ones GTK has really put on screen.
  GtkWidget* area = tk::gtk_widget_of(scene_canvas());
  tk::process_pending();
  gdk_window_process_updates(area->window, FALSE);
  std::vector<guchar> out;
  GdkPixbuf* shown = gdk_pixbuf_get_from_drawable(nullptr, area->window, nullptr, 0, 0, 0, 0, w, h);
  // An empty vector makes the caller's size assertion fail instead of reading pixels that are not
  // there.
  if (!shown) return out;
  // Rows can be padded and pixels can carry a fourth channel, so each byte is found through the
  // row stride and channel count, and only red, green and blue are kept.
  const int n = gdk_pixbuf_get_n_channels(shown), stride = gdk_pixbuf_get_rowstride(shown);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) out.push_back(gdk_pixbuf_get_pixels(shown)[y * stride + x * n + c]);
  g_object_unref(shown);
  return out;
}

// Clicks, pointer moves and keys on the canvas have only what they changed
// painted again: old and new places of instances placed, selected, moved
// over others and removed, and of the preview under the pointer, on a grid
// and over tiles. After each step the screen is what painting the whole
// canvas again shows.
TEST_F(SceneEditor, WhatTheCanvasRepaintsAfterItsEventsIsAFullRepaint) {
  scene().width = 120, scene().height = 90;
  define("ball", 10, 9, rgba(250, 0, 0, 160), 7);
  // Six bare instances step 13 right and 7 down from (12, 20), so clicks below can land on or near
  // them.
  for (int k = 0; k < 6; ++k) instance("bare" + std::to_string(k), 12 + k * 13, 20 + k * 7, scene_);
  tile("under", 40, 30, 1000000, scene_);
  // Snapping is off, so instances land exactly where clicked, and the grid of 8 is painted and
  // must be repainted correctly.
  g_scene_show_grid = 1, g_scene_snap = 0, g_scene_grid_size = 8;
  const int w = 120, h = 90;
  // Takes the screen as the events left it, then invalidates the whole canvas and takes it again;
  // any difference means a partial repaint missed something.
  auto same_as_full_repaint = [&](const char* step) {
    const std::vector<guchar> shown = on_screen(w, h);
    tk::invalidate_canvas(scene_canvas());
    const std::vector<guchar> whole = on_screen(w, h);
    ASSERT_EQ(shown.size(), size_t(w * h * 3)) << step;
    EXPECT_TRUE(shown == whole) << step;
  };
  // The pointer is moved first, so the placing preview stands where the click lands, as it would
  // under a real mouse.
  auto click = [&](int x, int y) {
    tk::test::mouse_move(scene_canvas(), x, y);
    tk::test::click_at(scene_canvas(), x, y);
  };
  auto keys = [&](std::initializer_list<int> list) {
    for (int key : list) tk::test::press_key(kDialogWindow, key);
  };
  tk::test::when_idle([&] {
    show_tab(1);
    tick();
  });
  tk::test::when_idle([&] {
    tk::test::mouse_enter(scene_canvas(), 30, 30);
    tk::test::mouse_move(scene_canvas(), 30, 30);
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("preview shown");
    tk::test::mouse_move(scene_canvas(), 37, 44);  // the preview moves off its old place
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("preview moved");
    click(43, 33);  // over an instance and the tile
    click(60, 50);
    tk::test::mouse_move(scene_canvas(), 100, 70);
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("placed");
    // Nine objects: the definition, the six bare instances and the two balls just placed.
    ASSERT_EQ(g_objects.count(), 9);
    tk::test::choose_item(combo(kObjectAction), 1);
    tick();
  });
  tk::test::when_idle([&] {
    click(45, 35);  // the ball placed there and the instance under it
    click(90, 58);
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("selected");
    // With snapping off, the keys move the selection and leave old and new places to repaint,
    // overlapping the other instances.
    keys({tk::kKeyRight, tk::kKeyRight, tk::kKeyDown, tk::kKeyLeft, tk::kKeyUp, tk::kKeyUp});
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("moved");
    keys({tk::kKeyEscape});
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("deselected");
    click(61, 52);
    keys({tk::kKeyDown, tk::kKeyDown, tk::kKeyDown});
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("selected and moved again");
    tk::test::choose_item(combo(kObjectAction), 2);
    tick();
  });
  tk::test::when_idle([&] {
    click(45, 35);
    click(13, 21);
    tick();
  });
  tk::test::when_idle([&] {
    same_as_full_repaint("removed");
    // Four objects are expected to be gone: removing at these two points takes more than one
    // object where instances overlap.
    EXPECT_EQ(g_objects.count(), 5);  // the definition and four instances
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
}

TEST_F(SceneEditor, NewAndShiftWorkOnTheTabShown) {
  const std::string other = new_scene();
  instance("a", 10, 10, scene_);
  instance("b", 20, 20, scene_);
  instance("far", 0, 0, other);
  tile("low", 5, 5, 1000000, scene_);
  tile("high", 5, 5, 7, scene_);
  tile("far_tile", 5, 5, 1000000, other);
  // Finds the n-th input of the dialog with that title.
  auto dialog_field = [](const char* title, int n) { return widget_of(window_titled(title), tk::WidgetKind::Input, n); };
  tk::test::when_idle([&] {
    show_tab(1);
    tk::test::click(tool(1));
  });
  tk::test::when_idle([&] {
    const int w = window_titled("Shift objects");
    ASSERT_NE(w, -1);
    // The shift dialog offers the grid size, 20, for both x and y. The objects version has no
    // check box.
    EXPECT_EQ(tk::text(dialog_field("Shift objects", 0)), "20");
    EXPECT_EQ(tk::text(dialog_field("Shift objects", 1)), "20");
    EXPECT_EQ(widget_of(w, tk::WidgetKind::CheckBox), -1);
    retype(dialog_field("Shift objects", 0), "5");
    retype(dialog_field("Shift objects", 1), "-3");
    graphics_test::press(w, "OK");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(std::make_pair(object_named("a")->x, object_named("a")->y), std::make_pair(15, 7));
    EXPECT_EQ(std::make_pair(object_named("b")->x, object_named("b")->y), std::make_pair(25, 17));
    EXPECT_EQ(object_named("far")->x, 0);
    show_tab(3);
    tk::test::click(tool(1));
  });
  tk::test::when_idle([&] {
    const int w = window_titled("Shift tiles");
    ASSERT_NE(w, -1);
    EXPECT_NE(tk::test::find_widget(w, "In all layer"), -1);
    // Only x is retyped to 100; y keeps 20, so "low" moves from (5, 5) to (105, 25).
    retype(dialog_field("Shift tiles", 0), "100");
    graphics_test::press(w, "OK");  // the current layer only
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tile_named("low")->x, 105);
    EXPECT_EQ(tile_named("low")->y, 25);
    // "high" is on the layer at depth 7, not the current layer at 1000000, so it stays put.
    EXPECT_EQ(tile_named("high")->x, 5);
    tk::test::click(tool(1));
  });
  tk::test::when_idle([&] {
    const int w = window_titled("Shift tiles");
    // The dialog opens again at 20 and 20. With "In all layer" checked, both layers of this scene
    // shift by 20 and the other scene's tile stays.
    tk::test::click(widget_of(w, tk::WidgetKind::CheckBox));
    graphics_test::press(w, "OK");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tile_named("low")->x, 125);
    EXPECT_EQ(tile_named("high")->x, 25);
    EXPECT_EQ(tile_named("far_tile")->x, 5);
    ask_->answer_yes_no(1);
    // On the Tiles tab, "New" asks first and then deletes only this scene's tiles, leaving objects
    // and other scenes alone.
    tk::test::click(tool(0));
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(ask_->asked.back().text, "Delete all tiles in this scene?");
    EXPECT_EQ(g_tiles.count(), 1);
    EXPECT_NE(tile_named("far_tile"), nullptr);
    EXPECT_NE(object_named("a"), nullptr);
    show_tab(1);
    // Answering no leaves the objects; the next press answers yes.
    ask_->answer_yes_no(0);
    tk::test::click(tool(0));
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(ask_->asked.back().text, "Delete all objects in this scene?");
    EXPECT_NE(object_named("a"), nullptr);
    ask_->answer_yes_no(1);
    tk::test::click(tool(0));
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(object_named("a"), nullptr);
    EXPECT_EQ(object_named("b"), nullptr);
    EXPECT_NE(object_named("far"), nullptr);
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
}

TEST_F(SceneEditor, DoneWritesTheProjectPictureOnlyForANamedProjectAndAlwaysTheThumbnail) {
  // The picture is written under "Projects/" relative to the working directory, so the folder must
  // exist.
  fs::create_directories("Projects");
  scene().back_red = 200;
  g_scene_show_grid = 0;
  struct Case {
    std::string project;
    bool picture;
  } cases[] = {{"", false}, {"game", true}};
  for (const Case& c : cases) {
    g_project_name = c.project;
    // A tick first, so the canvas holds the red background when "Done" takes the pictures from it.
    tk::test::when_idle([] { tick(); });
    tk::test::when_idle([] { press("Done"); });
    edit_scene(scene_);
    EXPECT_EQ(fs::exists("Projects/game.png"), c.picture) << c.project;
    const int thumbnail = scene().thumbnail_image;
    EXPECT_EQ(imaging::image_width(thumbnail), 150);
    // The 640 x 480 scene fitted into 80 x 60 at (35, 10), over the card.
    EXPECT_EQ(imaging::image_pixel(thumbnail, 36, 11), rgba(200, 0, 0));
    EXPECT_EQ(imaging::image_pixel(thumbnail, 114, 69), rgba(200, 0, 0));
    // Outside the fitted scene the thumbnail keeps the pixel of image 91 at the same point.
    EXPECT_EQ(imaging::image_pixel(thumbnail, 36, 71), imaging::image_pixel(91, 36, 71));
  }
  std::optional<imaging::Image> written = imaging::decode_image_file("Projects/game.png");
  ASSERT_TRUE(written);
  // The 640 x 480 scene is scaled to 240 x 180 inside a 240 x 240 picture, so rows from 180 down
  // stay black.
  EXPECT_EQ(std::make_pair(written->width, written->height), std::make_pair(240, 240));
  EXPECT_EQ(imaging::get_pixel(*written, 5, 5), rgba(200, 0, 0));
  EXPECT_EQ(imaging::get_pixel(*written, 5, 185), rgba(0, 0, 0));  // below the 240 x 180 scene

  // A scene without a size still closes, with a blank card as thumbnail.
  g_project_name = "game";
  tk::test::when_idle([] {
    // A width of 0 still lets "Done" close, and the thumbnail then matches image 91 even inside
    // the area where the scene would be fitted.
    retype(input(kWidth), "0");
    press("Done");
  });
  edit_scene(scene_);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
  EXPECT_EQ(imaging::image_pixel(scene().thumbnail_image, 36, 11), imaging::image_pixel(91, 36, 11));
}
