// The background properties dialog driven while its own loop runs: the
// preview and its tile grid, choosing an image, "Done" and "Delete".
#include <filesystem>
#include <set>

#include "imaging/codec.h"
#include "imaging/draw.h"
#include "maker/project/thumbnails.h"
#include "maker/shell/background_dialog.h"
#include "maker/shell/small_windows.h"
#include "shell_fixture.h"
#include "small_disk.h"

namespace {

namespace fs = std::filesystem;

// kInverted is kPaint with each channel taken from 255 (255 − 10 = 245, 255 − 20 = 235, 255 − 30 =
// 225). It is the colour the grid lines show over a picture painted kPaint.
constexpr imaging::Colour kPaint = imaging::rgba(10, 20, 30);
constexpr imaging::Colour kInverted = imaging::rgba(245, 235, 225);

// The n-th widget of that kind in the dialog, in creation order.
int dialog_widget(tk::WidgetKind kind, int n = 0) {
  // Counts n down over the matches, so n = 2 skips two widgets of that kind and returns the third.
  // Returns -1 when fewer exist.
  for (int w : tk::test::widgets_of_window(kDialogWindow))
    if (tk::widget_kind(w) == kind && n-- == 0) return w;
  return -1;
}
int name_input() { return dialog_widget(tk::WidgetKind::Input, 0); }
// Width, height, X offset, Y offset, X space, Y space.
int tile_input(int k) { return dialog_widget(tk::WidgetKind::Input, 1 + k); }
// The first check box and the first canvas are taken to be the dialog's only ones.
int use_as_tileset() { return dialog_widget(tk::WidgetKind::CheckBox); }
int canvas() { return dialog_widget(tk::WidgetKind::Canvas); }

void retype(int input, const std::string& text) {
  // Clearing and then typing sends the text through the input's typing, which drops letters ("1x6"
  // below ends up as "16").
  tk::set_text(input, "");
  tk::test::type_text(input, text);
}
void press(const char* button) { tk::test::click(tk::test::find_widget(kDialogWindow, button)); }
// Posts the event the dialog's timer 777 would send, so a test redraws the preview at once instead
// of waiting for the timer.
void tick() { tk::post_event(tk::kEventTimer, kDialogWindow, 777); }

// The ASSERT ends only this helper on failure, not the calling test.
void write_picture(const std::string& path, int w, int h, imaging::Colour colour = kPaint) {
  imaging::Image picture(w, h);
  imaging::Canvas paint(picture);
  paint.set_colour(colour);
  paint.box(0, 0, w, h);
  ASSERT_TRUE(imaging::save_png(picture, path));
}

int add_tile(const std::string& name, const std::string& background, int left, int top) {
  // A 16 by 16 tile cut from `background` at (left, top). Its white fill shows afterwards whether
  // choosing a picture re-cut it.
  Tile t;
  t.name = name;
  t.background_name = background;
  t.source_left = left;
  t.source_top = top;
  t.width = t.height = 16;
  t.image = imaging::create_image(imaging::kAnyImage, 16, 16);
  imaging::Canvas(t.image).box(0, 0, 16, 16);  // white before the new picture
  return g_tiles.append(t);
}

const Tile* tile_named(const std::string& name) {
  for (const Tile& t : g_tiles)
    if (t.name == name) return &t;
  return nullptr;
}

class BackgroundDialog : public ShellTest {
 protected:
  void SetUp() override {
    // Base set-up first, then one new background. The tests expect it at g_backgrounds[0] and
    // reach its files through folder_, which ends in a slash.
    ShellTest::SetUp();
    name_ = new_background();
    folder_ = g_project_folder + "/";
  }
  std::string name_, folder_;
};

}  // namespace

// The picture is 100 by 64. The record's tile_width of 99 differs from every typed width, so a
// grid at 32 shows the dialog draws from its inputs.
TEST_F(BackgroundDialog, TimerDrawsThePictureWithTheGridOfTheTypedSettings) {
  write_picture(folder_ + "grid.png", 100, 64);
  g_backgrounds[0].image_file = "grid.png";
  g_backgrounds[0].tile_width = 99;  // the typed settings count, not the record
  // Worked second case: offsets 2 and 3 put the first cell's lines at x = 2 and y = 3, with its
  // right edge at 2 + 32 − 1 = 33. X space 4 starts the next cell at 33 + 1 + 4 = 38, so x = 34
  // and 36 in the gap stay plain. In the first case, (0, 0), where the top and left lines meet,
  // keeps the picture's colour.
  struct Case {
    const char* settings[6];  // width, height, x and y offset, x and y space
    bool grid;
    std::vector<std::pair<int, int>> inverted, plain;
  } cases[] = {
      // 3 x 2 whole tiles: 4 x 3 cells, the last column starting at x = 96.
      {{"32", "32", "0", "0", "0", "0"}, true, {{5, 0}, {0, 5}, {5, 31}, {31, 5}, {96, 5}, {5, 32}},
       {{5, 5}, {99, 5}, {0, 0}}},
      {{"32", "32", "2", "3", "4", "0"}, true, {{10, 3}, {2, 10}, {33, 10}, {38, 10}},
       {{10, 0}, {0, 10}, {34, 10}, {36, 10}}},
      // No width: no whole tile, yet the one column of empty cells at x = 0.
      {{"", "32", "0", "0", "0", "0"}, true, {{0, 5}, {0, 40}}, {{5, 0}, {5, 5}, {32, 5}}},
      {{"32", "32", "0", "0", "0", "0"}, false, {}, {{5, 0}, {0, 5}, {96, 5}}},
      // Settings from a damaged project file: far-off cells and cells drawn
      // over each other, without overflow or endless drawing.
      {{"1", "1", "-2147483648", "0", "2147483647", "-1"}, true, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}},
      {{"2147483647", "2147483647", "0", "0", "0", "0"}, true, {{5, 0}, {0, 5}}, {{0, 0}, {5, 5}}},
  };
  // Each case takes two idle steps. The first sets all six inputs and the check box and posts a
  // tick; the second reads the canvas at a later idle, after that tick.
  for (const Case& c : cases) {
    tk::test::when_idle([&] {
      // set_text places each value directly, including the extreme numbers of the last two cases.
      for (int k = 0; k < 6; ++k) tk::set_text(tile_input(k), c.settings[k]);
      tk::set_state(use_as_tileset(), c.grid);
      tick();
    });
    tk::test::when_idle([&] {
      imaging::Image* shown = tk::canvas_image(canvas());
      ASSERT_NE(shown, nullptr);
      for (auto [x, y] : c.inverted) EXPECT_EQ(imaging::get_pixel(*shown, x, y), kInverted) << x << "," << y;
      for (auto [x, y] : c.plain) EXPECT_EQ(imaging::get_pixel(*shown, x, y), kPaint) << x << "," << y;
    });
  }
  tk::test::when_idle([] {
    // The canvas and the scroll area's inner size follow the picture, 100 by 64, whatever grid was
    // drawn.
    EXPECT_EQ(tk::widget_width(canvas()), 100);
    EXPECT_EQ(tk::widget_height(canvas()), 64);
    int area = dialog_widget(tk::WidgetKind::ScrollArea);
    EXPECT_EQ(tk::scroll_inner_width(area), 100);
    EXPECT_EQ(tk::scroll_inner_height(area), 64);
    EXPECT_TRUE(tk::timer_exists(kDialogWindow, 777));
    press("Done");
  });
  // open_background_properties runs the dialog's own loop and returns only once the dialog is
  // gone. That is why the actions are queued before it; they run in order as the loop idles.
  open_background_properties(name_);
  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  // Done stores what the inputs hold at that moment, as the last case left them: width 2147483647
  // and the grid on.
  EXPECT_EQ(g_backgrounds[0].tile_width, 2147483647);  // the last case's
  EXPECT_EQ(g_backgrounds[0].use_as_tileset, 1);
}

TEST_F(BackgroundDialog, ChosenImageRenewsThumbnailAndTilesAndDoneCopiesIt) {
  // The chosen photo is 50 by 50 in kPaint, while a black 8 by 8 file of the same name already
  // sits in the project folder.
  fs::create_directories("elsewhere");
  write_picture("elsewhere/photo.png", 50, 50);
  write_picture(folder_ + "photo.png", 8, 8, imaging::rgba(0, 0, 0));
  const int old_thumbnail = g_backgrounds[0].thumbnail_image = make_thumbnail(-1);
  // Against the new width of 50, "edge" at exactly x 50 holds nothing of the picture. "below" at y
  // 40 spans rows 40 to 55, so its rows 0 to 9 get the picture and its row 10 (y = 50) is
  // transparent, as checked below.
  add_tile("right", name_, 64, 0);   // past the new width: deleted
  add_tile("below", name_, 0, 40);   // re-cut from the new picture
  add_tile("edge", name_, 50, 0);    // exactly at the width: kept, now transparent
  add_tile("other", "somewhere else", 64, 0);
  // Cleared so that the 1 seen after Done shows Done set it.
  set_project_modified(0);
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::window_title(kDialogWindow), "Background properties - " + name_);
    EXPECT_EQ(tk::window_width(kDialogWindow), 800);
    EXPECT_EQ(tk::window_height(kDialogWindow), 600);
    EXPECT_TRUE(tk::window_disabled(kMainWindow));
    EXPECT_EQ(std::make_pair(tk::widget_x(65), tk::widget_y(65)), std::make_pair(725, 565));
    EXPECT_NE(tk::test::find_widget(kDialogWindow, "File: "), -1);
    // The file chooser takes the answer queued with answer_file before the dialog opened.
    press("Select image...");
  });
  tk::test::when_idle([&] {
    EXPECT_NE(tk::test::find_widget(kDialogWindow, "photo.png"), -1);
    // Choosing the picture already frees the old thumbnail and makes a new one 150 wide, before
    // Done.
    EXPECT_FALSE(imaging::image_exists(old_thumbnail));
    EXPECT_EQ(imaging::image_width(g_backgrounds[0].thumbnail_image), 150);
    EXPECT_EQ(tk::widget_width(canvas()), 50);
    EXPECT_EQ(tile_named("right"), nullptr);
    ASSERT_NE(tile_named("below"), nullptr);
    EXPECT_EQ(imaging::image_pixel(tile_named("below")->image, 3, 9), kPaint);
    EXPECT_EQ(imaging::image_pixel(tile_named("below")->image, 3, 10), 0u);  // below the picture
    ASSERT_NE(tile_named("edge"), nullptr);
    EXPECT_EQ(imaging::image_pixel(tile_named("edge")->image, 0, 0), 0u);
    EXPECT_NE(tile_named("other"), nullptr);
    EXPECT_EQ(g_backgrounds[0].image_file, "");  // only "Done" stores
    // The project folder still holds the black picture, because copying also waits for Done.
    EXPECT_NE(read_file(folder_ + "photo.png"), read_file("elsewhere/photo.png"));
    // The close request is ignored, so the Done pressed at the next idle still finds the dialog.
    tk::test::request_close(kDialogWindow);  // no cancel
  });
  tk::test::when_idle([] { press("Done"); });
  ask_->answer_file(dir_ + "/elsewhere/photo.png");
  open_background_properties(name_);

  // The only question is the file chooser: no default path, four patterns, and the first one
  // selected.
  ASSERT_EQ(ask_->asked.size(), 1u);
  EXPECT_EQ(ask_->asked[0].title, "Select an image");
  EXPECT_EQ(ask_->asked[0].default_path, "");
  EXPECT_EQ(ask_->asked[0].patterns,
            "Image files(jpg, bmp, png)|*.jpg;*.bmp;*.png|JPG files(*.jpg)|*.jpg|BMP files(*.bmp)|*.bmp|"
            "PNG files(*.png)|*.png");
  EXPECT_EQ(ask_->asked[0].pattern, 0);
  // Done copied the chosen file over the black one of the same name, stored its name and marked
  // the project modified. It also closed the dialog and enabled the main window again.
  EXPECT_EQ(g_backgrounds[0].image_file, "photo.png");
  EXPECT_EQ(read_file(folder_ + "photo.png"), read_file("elsewhere/photo.png"));
  EXPECT_EQ(g_project_modified, 1);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
  EXPECT_FALSE(tk::window_disabled(kMainWindow));
  EXPECT_NE(card_of(name_), -1);

  // Opened again: the stored file is read from the working folder.
  tk::test::when_idle([] {
    EXPECT_NE(tk::test::find_widget(kDialogWindow, "File: photo.png"), -1);
    EXPECT_EQ(tk::widget_width(canvas()), 50);
    press("Done");
  });
  open_background_properties(name_);
}

// "first" already uses tiles.png, a black 8 by 8 picture in the project folder. Choosing a
// different file of that name makes Done ask before replacing it.
TEST_F(BackgroundDialog, DoneAsksBeforeReplacingAnotherResourcesFileOfTheSameName) {
  Background first;
  first.name = "first";
  first.image_file = "tiles.png";
  g_backgrounds.append(first);
  write_picture(folder_ + "tiles.png", 8, 8, imaging::rgba(0, 0, 0));
  const std::string kept = read_file(folder_ + "tiles.png");
  fs::create_directories("elsewhere");
  write_picture("elsewhere/tiles.png", 20, 20);
  tk::test::when_idle([] {
    press("Select image...");
    press("Done");
  });
  // The confirmation was answered No, so the dialog stays open and neither the record nor the file
  // changes.
  tk::test::when_idle([&] {
    EXPECT_TRUE(tk::window_exists(kDialogWindow));
    EXPECT_EQ(g_backgrounds[0].image_file, "");
    EXPECT_EQ(read_file(folder_ + "tiles.png"), kept);
    press("Done");
  });
  // The answers are taken in order: the file chooser, then No, then Yes. That makes three
  // questions in all, with the confirmations at asked[1] and asked[2].
  ask_->answer_file(dir_ + "/elsewhere/tiles.png");
  ask_->answer_yes_no(0);
  ask_->answer_yes_no(1);
  open_background_properties(name_);
  ASSERT_EQ(ask_->asked.size(), 3u);
  EXPECT_EQ(ask_->asked[1].title, "Confirm");
  EXPECT_EQ(ask_->asked[1].text, "Another resource uses a different file named 'tiles.png'. Replace it?");
  EXPECT_EQ(g_backgrounds[0].image_file, "tiles.png");
  EXPECT_EQ(read_file(folder_ + "tiles.png"), read_file("elsewhere/tiles.png"));

  // The same picture chosen again is copied without a question.
  tk::test::when_idle([] {
    press("Select image...");
    press("Done");
  });
  ask_->answer_file(dir_ + "/elsewhere/tiles.png");
  open_background_properties("first");
  EXPECT_EQ(ask_->asked.size(), 4u);
  EXPECT_EQ(g_backgrounds[1].image_file, "tiles.png");
}

TEST_F(BackgroundDialog, DoneOnAFullDiskSaysSoAndKeepsTheEarlierFile) {
  // The small file system is mounted over the project folder before any file is written, so
  // old.png lies on it. The test is skipped where mounting is refused.
  SmallDisk disk(g_project_folder);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  write_picture(folder_ + "old.png", 8, 8);
  const std::string old_picture = read_file(folder_ + "old.png");
  g_backgrounds[0].image_file = "old.png";
  fs::create_directories("elsewhere");
  write_picture("elsewhere/photo.png", 50, 50);
  write_picture("elsewhere/old.png", 60, 60);
  // From here on, every write in the project folder fails as on a full disk, until release().
  disk.fill();
  tk::test::when_idle([&] {
    // The new name typed here is not stored while the copy fails. Only the final Done, once the
    // copy works, stores it.
    retype(name_input(), "sky");
    press("Select image...");
    press("Done");
  });
  tk::test::when_idle([&] {
    EXPECT_TRUE(tk::window_exists(kDialogWindow));
    EXPECT_EQ(g_backgrounds[0].image_file, "old.png");
    EXPECT_EQ(g_backgrounds[0].name, name_);
    // elsewhere/old.png (60 by 60) has the stored file's name, so the failed copy must not have
    // cut the 8 by 8 old.png already there.
    press("Select image...");  // the earlier file's name: it stays whole
    press("Done");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(read_file(folder_ + "old.png"), old_picture);
    EXPECT_EQ(g_backgrounds[0].image_file, "old.png");
    // release() frees the space, so the third choice, photo.png again, copies and Done succeeds.
    disk.release();
    press("Select image...");
    press("Done");
  });
  // These answer the three presses of "Select image..." in order.
  ask_->answer_file(dir_ + "/elsewhere/photo.png");
  ask_->answer_file(dir_ + "/elsewhere/old.png");
  ask_->answer_file(dir_ + "/elsewhere/photo.png");
  open_background_properties(name_);

  EXPECT_EQ(tk::test::idle_actions_left(), 0);
  EXPECT_EQ(ask_->messages(), (std::vector<std::string>{"The file 'photo.png' could not be copied",
                                                        "The file 'old.png' could not be copied"}));
  for (const tk::test::Question& q : ask_->asked)
    if (q.what == tk::test::Asked::Message) {
      EXPECT_EQ(q.title, "Error");
    }
  EXPECT_EQ(g_backgrounds[0].name, "sky");
  EXPECT_EQ(g_backgrounds[0].image_file, "photo.png");
  EXPECT_EQ(read_file(folder_ + "photo.png"), read_file("elsewhere/photo.png"));
  std::set<std::string> files;  // nothing half-written left
  // The folder holds only the earlier old.png and the copied photo.png. No partial copy is left
  // from the failed attempts, and the filler file is gone, since release() removed it.
  for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"old.png", "photo.png"}));
}

TEST_F(BackgroundDialog, DamagedPicturesShowNothingAndLeaveTheTiles) {
  // A good 40 by 40 PNG is cut two ways. Half of it becomes the stored file, and all but its last
  // 20 bytes becomes cut.png in the working folder.
  write_picture(folder_ + "good.png", 40, 40);
  std::string png = read_file(folder_ + "good.png");
  std::ofstream(folder_ + "stored.png", std::ios::binary) << png.substr(0, png.size() / 2);
  std::ofstream("cut.png", std::ios::binary) << png.substr(0, png.size() - 20);
  g_backgrounds[0].image_file = "stored.png";
  g_backgrounds[0].use_as_tileset = 1;
  const int thumbnail = g_backgrounds[0].thumbnail_image = make_thumbnail(-1);
  add_tile("kept", name_, 64, 64);
  tk::test::when_idle([] {
    tick();  // nothing to draw without a picture
  });
  tk::test::when_idle([&] {
    imaging::Image* shown = tk::canvas_image(canvas());
    ASSERT_NE(shown, nullptr);
    // The stored picture cannot be read, so the canvas stays empty, with pixel value 0 at the
    // corner.
    EXPECT_EQ(imaging::get_pixel(*shown, 0, 0), 0u);
    press("Select image...");  // a cut file
  });
  tk::test::when_idle([] { press("Select image..."); });  // a missing file
  // After both failed choices nothing has changed: the same file label, the same thumbnail, and
  // the tile still white, not re-cut.
  tk::test::when_idle([&] {
    EXPECT_NE(tk::test::find_widget(kDialogWindow, "File: stored.png"), -1);
    EXPECT_EQ(g_backgrounds[0].thumbnail_image, thumbnail);
    ASSERT_NE(tile_named("kept"), nullptr);
    EXPECT_EQ(imaging::image_pixel(tile_named("kept")->image, 0, 0), imaging::rgba(255, 255, 255));
    press("Done");
  });
  // A cut file and one that does not exist. Each ends in an Error message, and neither is copied
  // into the project folder.
  ask_->answer_file(dir_ + "/cut.png");
  ask_->answer_file(dir_ + "/missing.png");
  open_background_properties(name_);
  EXPECT_EQ(ask_->messages(), (std::vector<std::string>{"The file 'cut.png' cannot be read as an image",
                                                        "The file 'missing.png' cannot be read as an image"}));
  // asked[0] is the first file chooser, so asked[1] is the message for cut.png.
  EXPECT_EQ(ask_->asked[1].title, "Error");
  EXPECT_EQ(g_backgrounds[0].image_file, "stored.png");
  EXPECT_FALSE(fs::exists(folder_ + "cut.png"));
}

// "other" supplies a name that is already taken. Its scene and tile must keep their background
// name, while this background's scene and tile follow the rename.
TEST_F(BackgroundDialog, DoneRenamesWithScenesAndTilesAndStoresTheSettings) {
  const std::string other = new_background();
  new_scene();
  new_scene();
  g_scenes[0].background_name = name_;
  g_scenes[1].background_name = other;
  add_tile("mine", name_, 0, 0);
  add_tile("theirs", other, 0, 0);
  set_project_modified(0);
  tk::test::when_idle([&] {
    // The tile settings sit at x 10000, out of sight, until the check box is ticked. The next idle
    // finds them at x 10.
    EXPECT_EQ(tk::widget_x(dialog_widget(tk::WidgetKind::Container)), 10000);
    tk::test::click(use_as_tileset());
    EXPECT_EQ(tk::text(tile_input(0)), "32");
    retype(tile_input(0), "1x6");  // letters are dropped
    // Typing "1x6" keeps only its digits.
    EXPECT_EQ(tk::text(tile_input(0)), "16");
    retype(tile_input(3), "007");
    tk::set_text(tile_input(5), "");
    retype(name_input(), other);
    // This Done fails on the taken name. The project is already marked modified, yet the record
    // (tile width still 32) and the scenes are unchanged.
    press("Done");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_x(dialog_widget(tk::WidgetKind::Container)), 10);
    EXPECT_EQ(g_project_modified, 1);  // set before the checks
    EXPECT_EQ(g_backgrounds[0].tile_width, 32);
    EXPECT_EQ(g_scenes[0].background_name, name_);
    // Cleared again so the check after the empty-name Done shows it set once more.
    set_project_modified(0);
    tk::set_text(name_input(), "");
    press("Done");
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(g_project_modified, 1);
    retype(name_input(), "sky");
    // Only this third Done succeeds. It stores the name "sky" and the settings, and renames this
    // background in its scene and tile.
    press("Done");
  });
  open_background_properties(name_);

  EXPECT_EQ(ask_->messages(), (std::vector<std::string>{"The background name '" + other + "' already exists",
                                                        "The background name is missing"}));
  for (const tk::test::Question& q : ask_->asked) EXPECT_EQ(q.title, "Error");
  const Background& b = g_backgrounds[0];
  EXPECT_EQ(b.name, "sky");
  EXPECT_EQ(b.use_as_tileset, 1);
  // The stored settings: typed width 16, default height 32, Y offset 7 from "007", and 0 for the
  // emptied Y space.
  EXPECT_EQ(std::vector<int>({b.tile_width, b.tile_height, b.tile_offset_x, b.tile_offset_y,
                              b.tile_space_x, b.tile_space_y}),
            std::vector<int>({16, 32, 0, 7, 0, 0}));
  EXPECT_EQ(g_scenes[0].background_name, "sky");
  EXPECT_EQ(g_scenes[1].background_name, other);
  EXPECT_EQ(tile_named("mine")->background_name, "sky");
  EXPECT_EQ(tile_named("theirs")->background_name, other);
  EXPECT_EQ(g_backgrounds[1].name, other);
  EXPECT_NE(card_of("sky"), -1);

  // Opened again: the stored settings, the tile settings in sight.
  tk::test::when_idle([] {
    // Reopened with the grid on, the tile settings are in sight at x 10 from the start.
    EXPECT_EQ(tk::state(use_as_tileset()), 1);
    EXPECT_EQ(tk::widget_x(dialog_widget(tk::WidgetKind::Container)), 10);
    EXPECT_EQ(tk::text(tile_input(3)), "7");
    press("Done");
  });
  open_background_properties("sky");
}

// A typed rename is not stored by Delete. The first Delete is answered No and leaves the dialog
// open; the second is answered Yes.
TEST_F(BackgroundDialog, DeleteAsksAndTakesTheScenesBackgroundAndTilesAlong) {
  new_scene();
  g_scenes[0].background_name = name_;
  add_tile("mine", name_, 0, 0);
  set_project_modified(0);
  tk::test::when_idle([] {
    retype(name_input(), "renamed but not stored");
    press("Delete");  // answered No
  });
  tk::test::when_idle([] {
    EXPECT_TRUE(tk::window_exists(kDialogWindow));
    press("Delete");
  });
  ask_->answer_yes_no(0);
  ask_->answer_yes_no(1);
  open_background_properties(name_);
  // Two questions, both confirmations; asked[1] is the one answered Yes.
  ASSERT_EQ(ask_->asked.size(), 2u);
  EXPECT_EQ(ask_->asked[1].title, "Confirm");
  EXPECT_EQ(ask_->asked[1].text, "Do you really want to delete this background?");
  // Deleting removes the background and its tile and clears the scene's background name. The test
  // expects g_project_modified to still be 0 afterwards.
  EXPECT_EQ(g_backgrounds.count(), 0);
  EXPECT_EQ(g_scenes[0].background_name, "");
  EXPECT_EQ(g_tiles.count(), 0);
  EXPECT_EQ(g_project_modified, 0);
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
  EXPECT_FALSE(tk::window_disabled(kMainWindow));
  EXPECT_EQ(card_of(name_), -1);

  open_background_properties(name_);  // none left: only rebuilds
  EXPECT_FALSE(tk::window_exists(kDialogWindow));
}
