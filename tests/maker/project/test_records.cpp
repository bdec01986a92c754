/*
 * Tests the project's record lists and the functions that build and search them. The tests share
 * one generated-name counter, g_project_uid, and one modified flag, g_project_modified. The lists
 * are globals that keep a readable spare record just past their count. Each test starts from an
 * EmptyProject, whose start values are pinned in StartValues. The tests cover name generation,
 * constructor defaults, appending and removing, lookups by name, the NameIndex walks, and what
 * clear_resource_lists keeps and frees.
 */
#include <functional>

#include "records_fixture.h"

namespace {

using Records = EmptyProject;

// The counter starts at 1 and is raised before each use, so the first sprite is sprite_2.
// new_scene also makes one layer at depth 1000000, which takes a number (scene_3, then layer_4).
// The table continues the count from 5 to 10, the script takes 11, and g_project_uid is left
// holding the last number given out.
TEST_F(Records, GeneratedNamesShareOneCounter) {
  EXPECT_EQ(new_sprite(), "sprite_2");
  EXPECT_EQ(new_scene(), "scene_3");
  ASSERT_EQ(g_layers.count(), 1);
  EXPECT_EQ(g_layers[0].name, "layer_4");
  EXPECT_EQ(g_layers[0].scene_name, "scene_3");
  EXPECT_EQ(g_layers[0].depth, 1000000);

  // std::function lets the plain constructors and a lambda that binds new_layer's scene argument
  // share one table.
  struct Case { std::function<std::string()> make; const char* name; };
  const Case cases[] = {
      {new_sound, "sound_5"},   {new_music, "music_6"},   {new_background, "background_7"},
      {new_font, "font_8"},     {new_object, "object_9"},
      {[] { return new_layer("scene_3"); }, "layer_10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.make(), c.name);
  // add_event_script returns the script's index rather than its name, so the name is read back
  // through g_scripts.
  EXPECT_EQ(g_scripts[add_event_script("object_9", "Step", "")].name, "scr_11");
  EXPECT_EQ(g_project_uid, 11);
}

// Layers, scripts and reset_game_settings leave the flag as it was, while every resource
// constructor sets it to 1.
TEST_F(Records, ConstructorsSetTheModifiedFlagExceptLayersAndScripts) {
  struct Case { const char* what; std::function<void()> make; int modified; };
  const Case cases[] = {
      {"sprite", [] { new_sprite(); }, 1},
      {"sound", [] { new_sound(); }, 1},
      {"music", [] { new_music(); }, 1},
      {"background", [] { new_background(); }, 1},
      {"font", [] { new_font(); }, 1},
      {"object", [] { new_object(); }, 1},
      {"scene", [] { new_scene(); }, 1},
      {"layer", [] { new_layer("scene_x"); }, 0},
      {"script", [] { add_event_script("o", "Step", ""); }, 0},
      {"game settings", [] { reset_game_settings(); }, 0},
  };
  for (const Case& c : cases) {
    // The flag is reset before each case so that every case is judged alone and not by what the
    // one before it set.
    set_project_modified(0);
    c.make();
    EXPECT_EQ(g_project_modified, c.modified) << c.what;
  }
}

TEST_F(Records, ConstructorDefaults) {
  new_sprite();
  const Sprite& s = g_sprites[0];
  EXPECT_EQ(s.collision_shape, "Box");
  EXPECT_EQ(s.thumbnail_image, -1);
  // These fields are summed so that one assertion covers all the fields expected to be 0.
  EXPECT_EQ(s.collision_radius + s.collision_left + s.collision_right + s.collision_top +
                s.collision_bottom + s.origin_x + s.origin_y,
            0);

  new_background();
  const Background& b = g_backgrounds[0];
  EXPECT_EQ(b.image_file, "");
  EXPECT_EQ(b.thumbnail_image, -1);
  EXPECT_EQ(b.use_as_tileset, 0);
  EXPECT_EQ(b.tile_width, 32);
  EXPECT_EQ(b.tile_height, 32);

  new_font();
  EXPECT_EQ(g_fonts[0].family, "Arial");
  EXPECT_EQ(g_fonts[0].size, 12);
  EXPECT_EQ(g_fonts[0].bold + g_fonts[0].italic, 0);

  new_object();
  const GameObject& o = g_objects[0];
  EXPECT_EQ(o.is_prototype, 1);
  EXPECT_EQ(o.sprite_image, -1);
  EXPECT_EQ(o.visible, 1);
  EXPECT_EQ(o.collision, 1);
  EXPECT_EQ(o.depth, 0);
  // A concatenation of strings is empty only when every part is empty.
  EXPECT_EQ(o.template_name + o.sprite_name + o.scene_name + o.parent_name, "");

  new_scene();
  const Scene& sc = g_scenes[0];
  EXPECT_EQ(sc.thumbnail_image, -1);
  EXPECT_EQ(sc.width, 640);
  EXPECT_EQ(sc.height, 480);
  EXPECT_EQ(sc.view_width, 640);
  EXPECT_EQ(sc.view_height, 480);
  EXPECT_EQ(sc.speed, 30);
  EXPECT_EQ(sc.follow_border_x, 50);
  EXPECT_EQ(sc.follow_border_y, 50);
  EXPECT_EQ(sc.back_red + sc.back_green + sc.back_blue + sc.stretch + sc.tile_horizontal +
                sc.tile_vertical,
            0);
}

// The spare is default-built (empty shape, thumbnail 0), unlike new_sprite's record ("Box", -1),
// so the constructors, not the type, give a record its defaults.
TEST_F(Records, AppendLeavesAFreshSpareRecord) {
  new_sprite();
  EXPECT_EQ(g_sprites.count(), 1);
  const Sprite& spare = g_sprites[1];
  EXPECT_EQ(spare.name, "");
  EXPECT_EQ(spare.collision_shape, "");
  EXPECT_EQ(spare.thumbnail_image, 0);
  EXPECT_EQ(spare.origin_x, 0);

  // Writing into the spare and growing is how the frame commands append.
  g_frames[g_frames.count()].sprite_name = "sprite_2";
  // grow raises the count by one, which turns the written spare into a real record and leaves a
  // fresh empty spare at the new count.
  g_frames.grow();
  EXPECT_EQ(g_frames.count(), 1);
  EXPECT_EQ(g_frames[0].sprite_name, "sprite_2");
  EXPECT_EQ(g_frames[1].sprite_name, "");
}

// The first script took scr_2 from the counter, so the second script is at index 1 and is named
// scr_3.
TEST_F(Records, AddEventScriptReturnsTheIndex) {
  add_event_script("object_1", "Creation", "");
  int index = add_event_script("object_1", "Collision", "object_7");
  EXPECT_EQ(index, 1);
  const Script& s = g_scripts[index];
  EXPECT_EQ(s.name, "scr_3");
  EXPECT_EQ(s.owner_object, "object_1");
  EXPECT_EQ(s.event_type, "Collision");
  EXPECT_EQ(s.parameter, "object_7");
  EXPECT_EQ(s.code, "");
  EXPECT_EQ(g_scripts.count(), 2);
}

TEST_F(Records, RemoveIfKeepsOrderAndSpare) {
  RecordList<int> list;
  for (int v : {1, 2, 3, 4, 5, 6}) list.append(v);
  // remove_if returns how many records it dropped, here the three even values, and keeps the
  // survivors 1, 3 and 5 in their order.
  EXPECT_EQ(list.remove_if([](int v) { return v % 2 == 0; }), 3);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 5);
  // The slot past the count reads 0 again after the removal, so removed values do not linger in
  // the spare.
  EXPECT_EQ(list[3], 0);
  // erase(1) drops the 3 and shifts the 5 down to index 1.
  list.erase(1);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list[1], 5);
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list[0], 0);
}

TEST_F(Records, NameIsFreeSkipsOnlyTheGivenIndex) {
  // Every name-is-free test shares one rule; each runs over its own list.
  struct Kind { const char* what; std::function<std::string()> make;
                std::function<int(const std::string&, int)> is_free; };
  // The font list's check is named font_name_is_unique, but it follows the same rule as the other
  // checks.
  const Kind kinds[] = {
      {"sprite", new_sprite, sprite_name_is_free},
      {"sound", new_sound, sound_name_is_free},
      {"music", new_music, music_name_is_free},
      {"background", new_background, background_name_is_free},
      {"font", new_font, font_name_is_unique},
      {"object", new_object, object_name_is_free},
  };
  // is_free(name, skip) gives 1 when no record except the one at index skip holds the name; a skip
  // of -1 excludes no record.
  for (const Kind& k : kinds) {
    std::string first = k.make();
    std::string second = k.make();
    std::string upper = first;
    // The first letter is capitalised, for example sprite_2 becomes Sprite_2, which is then a
    // different name.
    upper[0] = char(toupper(upper[0]));
    EXPECT_EQ(k.is_free(first, 0), 1) << k.what << ": keeping its own name";
    EXPECT_EQ(k.is_free(first, 1), 0) << k.what << ": taken by another index";
    EXPECT_EQ(k.is_free(first, -1), 0) << k.what;
    EXPECT_EQ(k.is_free(second, 0), 0) << k.what;
    EXPECT_EQ(k.is_free(upper, 1), 1) << k.what << ": names are case-sensitive";
    EXPECT_EQ(k.is_free(first + " ", 1), 1) << k.what << ": names are not trimmed";
  }
}

TEST_F(Records, NameIsFreeIsPerList) {
  std::string sound = new_sound();
  // Sounds and musics draw names from one counter, but each list checks only its own names.
  EXPECT_EQ(music_name_is_free(sound, -1), 1);
}

// Instances placed in scenes are kept in g_objects next to the prototypes, so name checks and
// lookups see them too.
TEST_F(Records, ObjectNamesIncludeInstances) {
  new_object();
  GameObject instance;
  instance.name = "SceneObject9";
  instance.depth = 7;
  instance.sprite_name = "sprite_x";
  g_objects.append(instance);
  EXPECT_EQ(object_name_is_free("SceneObject9", 0), 0);
  EXPECT_EQ(object_depth_by_name("SceneObject9"), 7);
  EXPECT_EQ(object_sprite_by_name("SceneObject9"), "sprite_x");
}

TEST_F(Records, LookupsByName) {
  GameObject deep;
  deep.name = "deep";
  deep.depth = -5;
  deep.sprite_name = "sprite_a";
  GameObject zero;
  zero.name = "zero";
  g_objects.append(deep);
  g_objects.append(zero);
  deep.depth = 99;  // a later record of the same name loses to the first
  deep.sprite_name = "sprite_b";
  g_objects.append(deep);

  // Each lookup returns the first match in list order, so -5 beats the later 99.
  EXPECT_EQ(object_depth_by_name("deep"), -5);
  EXPECT_EQ(object_depth_by_name("zero"), 0);
  // A missing name and a name that differs only in case both give depth 0, the same as a real
  // depth of 0.
  EXPECT_EQ(object_depth_by_name("none"), 0);
  EXPECT_EQ(object_depth_by_name("Deep"), 0);
  EXPECT_EQ(object_sprite_by_name("deep"), "sprite_a");
  EXPECT_EQ(object_sprite_by_name("none"), "");

  new_sprite();
  new_sprite();
  // The two new sprites are sprite_2 and sprite_3, since appending objects directly does not use
  // the counter; sprite_3 is at index 1.
  EXPECT_EQ(sprite_index_by_name("sprite_3"), 1);
  EXPECT_EQ(sprite_index_by_name("Sprite_3"), -1);
  EXPECT_EQ(sprite_index_by_name(""), -1);
}

TEST_F(Records, FirstFrameImageSkipsOtherSprites) {
  // A frame is built as {file counter, sprite name, image}.
  g_frames.append({"0", "a", 100});
  g_frames.append({"0", "b", 200});
  g_frames.append({"1", "a", 101});
  g_frames.append({"1", "b", 201});
  // The first frame of a sprite in list order wins, and a sprite with no frames gives -1.
  EXPECT_EQ(sprite_first_frame_image("b"), 200);
  EXPECT_EQ(sprite_first_frame_image("a"), 100);
  EXPECT_EQ(sprite_first_frame_image("c"), -1);
}

// The indexes give what the linear lookups give, for names held twice,
// frames of several sprites interleaved, an empty name and names none has;
// and a sprite's frames in list order.
TEST_F(Records, NameIndexesFindWhatTheLookupsFindAndFollowListOrder) {
  // The list holds a duplicated "a", an empty name and a name that differs from "a" only by an
  // added letter.
  for (const char* name : {"a", "b", "a", "", "Ab"}) {
    Sprite s;
    s.name = name;
    g_sprites.append(s);
  }
  g_frames.append({"0", "b", 200});
  g_frames.append({"0", "a", 100});
  g_frames.append({"1", "b", 201});
  g_frames.append({"0", "", 300});
  g_frames.append({"1", "a", 101});
  g_frames.append({"2", "b", 202});
  // Both indexes are built once from the lists as they stand here.
  const NameIndex sprites = sprites_by_name(), frames = frames_by_sprite();
  for (const char* name : {"a", "b", "", "Ab", "A", "c"}) {
    EXPECT_EQ(sprites.first(name), sprite_index_by_name(name)) << name;
    const int first = frames.first(name);
    // A negative first() is mapped to -1 so that it can be compared with the -1 that
    // sprite_first_frame_image returns.
    EXPECT_EQ(first < 0 ? -1 : g_frames[first].image, sprite_first_frame_image(name)) << name;
  }
  struct Case {
    const char* sprite;
    std::vector<int> images;
  } cases[] = {{"a", {100, 101}}, {"b", {200, 201, 202}}, {"", {300}}, {"c", {}}};
  for (const Case& c : cases) {
    std::vector<int> images;
    // next walks one sprite's frames in list order, so "b" visits indexes 0, 2 and 5, giving
    // images 200, 201 and 202.
    for (int f = frames.first(c.sprite); f >= 0; f = frames.next(f)) images.push_back(g_frames[f].image);
    EXPECT_EQ(images, c.images) << c.sprite;
  }
  // next gives -1 for an index outside the list, whether it is below 0 or at the count.
  EXPECT_EQ(frames.next(-1), -1);
  EXPECT_EQ(frames.next(g_frames.count()), -1);
}

TEST_F(Records, TileGroupNeedsAllThreeToMatch) {
  Tile t;
  t.scene_name = "s";
  t.background_name = "b";
  t.depth = 10;
  g_tiles.append(t);
  // A tile group is found only when the scene, the background and the depth all match one tile.
  EXPECT_EQ(tile_group_exists("s", "b", 10), 1);
  EXPECT_EQ(tile_group_exists("s", "b", 11), 0);
  EXPECT_EQ(tile_group_exists("s", "c", 10), 0);
  EXPECT_EQ(tile_group_exists("t", "b", 10), 0);
}

TEST_F(Records, ClearEmptiesTheProjectAndFreesOwnedImages) {
  new_sprite();
  int frame = imaging::create_image(imaging::kAnyImage, 4, 4);
  int thumb = imaging::create_image(imaging::kAnyImage, 4, 4);
  // The scene thumbnail is made with a first argument other than kAnyImage, and it is the only
  // image expected to outlive the clear.
  int card = imaging::create_image(91, 150, 100);
  g_sprites[0].thumbnail_image = thumb;
  g_frames.append({"0", "sprite_2", frame});
  new_scene();
  g_scenes[0].thumbnail_image = card;
  add_event_script("o", "Step", "");
  g_game_settings[0].title = "Game";
  g_game_settings[0].advanced_mode = 1;
  g_keywords.append({"x", "Var", "", ""});
  g_project_names.append("kept");

  // Clearing empties the resource lists, frees the frame and sprite thumbnail images, and resets
  // game settings to one default record.
  clear_resource_lists();
  for (int n : {g_sprites.count(), g_frames.count(), g_scenes.count(), g_layers.count(),
                g_scripts.count()})
    EXPECT_EQ(n, 0);
  EXPECT_EQ(g_game_settings.count(), 1);
  EXPECT_EQ(g_game_settings[0].title, "");
  EXPECT_EQ(g_game_settings[0].advanced_mode, 0);
  EXPECT_FALSE(imaging::image_exists(frame));
  EXPECT_FALSE(imaging::image_exists(thumb));
  EXPECT_TRUE(imaging::image_exists(card));
  // Keywords and project names are kept through the clear.
  EXPECT_EQ(g_keywords.count(), 1);
  EXPECT_EQ(g_project_names.count(), 1);
  // Because clear_resource_lists keeps them, the test empties these lists itself.
  g_keywords.clear();
  g_project_names.clear();
}

// Pins the values the globals hold at the start of each test, which the counts in the tests above
// depend on.
TEST_F(Records, StartValues) {
  EXPECT_EQ(g_file_version, 127);
  EXPECT_EQ(g_project_uid, 1);
  EXPECT_EQ(g_project_modified, 0);
  EXPECT_EQ(pref_color_selection_back, 4194304);
  EXPECT_EQ(pref_color_command, 14888246);
  EXPECT_EQ(pref_color_caret, 15790335);
  EXPECT_EQ(pref_font_family, "Consolas");
  EXPECT_EQ(pref_code_window_maximized, -1);
  EXPECT_EQ(g_sprite_preview_speed, 30);
  EXPECT_EQ(g_scene_grid_size, 20);
  EXPECT_EQ(pref_confirm_exit, 1);
}

}  // namespace
