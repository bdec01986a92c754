/*
 * Checks how deleting, renaming and duplicating records cascades through the project's global
 * lists: sprites, frames, objects, scripts, scenes, layers, tiles and backgrounds. It also checks
 * that only images owned by a removed record are freed. The small builders below make prototypes,
 * scene instances and tiles with fixed defaults. Each test fills the lists on the fixture, calls
 * one project operation, then compares lists through `column`, so the order of the survivors is
 * checked as well as which ones survive.
 */
#include <functional>
#include <vector>

#include "records_fixture.h"

namespace {

using imaging::create_image;
using imaging::image_exists;
using imaging::kAnyImage;

// Maps every record to one string in list order, so a comparison against `Names` also shows that
// deletions keep the remaining records in their original order.
template <class T, class F>
std::vector<std::string> column(const RecordList<T>& list, F field) {
  std::vector<std::string> out;
  for (const T& r : list) out.push_back(field(r));
  return out;
}
std::vector<std::string> names_of(const auto& list) {
  return column(list, [](const auto& r) { return r.name; });
}
using Names = std::vector<std::string>;

// Builds a visible, colliding prototype. A `sprite_image` of -1 is the value the deletions below
// leave when an object shows no image, so a fresh object starts without one.
GameObject object(const std::string& name, const std::string& sprite = "") {
  GameObject o;
  o.is_prototype = 1;
  o.name = name;
  o.sprite_name = sprite;
  o.sprite_image = -1;
  o.visible = 1;
  o.collision = 1;
  return o;
}

// Starts from `object` so visibility and collision match a prototype. It then marks the record as
// an instance tied to its template and scene, with no sprite set.
GameObject instance(const std::string& name, const std::string& of, const std::string& scene) {
  GameObject o = object(name);
  o.is_prototype = 0;
  o.template_name = of;
  o.scene_name = scene;
  return o;
}

// `image` defaults to -1 for tests that never check whether a tile's picture is freed.
Tile tile(const std::string& name, const std::string& background, const std::string& scene,
          int image = -1) {
  Tile t;
  t.name = name;
  t.background_name = background;
  t.scene_name = scene;
  t.image = image;
  return t;
}

using Cascades = EmptyProject;

// Deleting sprite "a" must drop both of its frames and free their images and its thumbnail. It
// must clear the sprite on the prototype and on the placed instance, and still refresh objects of
// other sprites.
TEST_F(Cascades, DeleteSpriteRemovesItsFramesAndClearsObjects) {
  int a0 = create_image(kAnyImage, 8, 8), b0 = create_image(kAnyImage, 16, 12);
  int a1 = create_image(kAnyImage, 8, 8), b1 = create_image(kAnyImage, 16, 12);
  int thumb_a = create_image(kAnyImage, 150, 100), thumb_b = create_image(kAnyImage, 150, 100);
  Sprite a, b;
  a.name = "a";
  a.thumbnail_image = thumb_a;
  b.name = "b";
  b.thumbnail_image = thumb_b;
  g_sprites.append(a);
  g_sprites.append(b);
  g_frames.append({"0", "a", a0});
  g_frames.append({"0", "b", b0});
  g_frames.append({"1", "a", a1});
  g_frames.append({"1", "b", b1});
  GameObject shows_a = object("shows_a", "a");
  shows_a.sprite_image = a0;
  shows_a.image_width = shows_a.image_height = 8;
  GameObject shows_b = object("shows_b", "b");  // stale size, refreshed from b's first frame
  shows_b.sprite_image = 12345;
  GameObject none = object("none");
  none.sprite_image = 777;
  g_objects.append(shows_a);
  g_objects.append(instance("placed_a", "shows_a", "s"));
  g_objects[1].sprite_name = "a";
  g_objects[1].sprite_image = a0;
  g_objects.append(shows_b);
  g_objects.append(none);

  // Captured so the test can show that a cascade delete leaves the project's modified counter
  // unchanged.
  int modified = g_project_modified;
  delete_sprite("a");

  EXPECT_EQ(names_of(g_sprites), Names{"b"});
  EXPECT_EQ(column(g_frames, [](const Frame& f) { return f.sprite_name + f.file_counter; }),
            (Names{"b0", "b1"}));
  EXPECT_FALSE(image_exists(a0));
  EXPECT_FALSE(image_exists(a1));
  EXPECT_FALSE(image_exists(thumb_a));
  EXPECT_TRUE(image_exists(b0) && image_exists(b1) && image_exists(thumb_b));
  for (int i : {0, 1}) {
    EXPECT_EQ(g_objects[i].sprite_name, "");
    EXPECT_EQ(g_objects[i].sprite_image, -1);
  }
  // b's first frame in `g_frames` order is b0, which is 16 by 12. The stale 12345 and the unset
  // size of `shows_b` are replaced from it even though b was not deleted.
  EXPECT_EQ(g_objects[2].sprite_image, b0);
  EXPECT_EQ(g_objects[2].image_width, 16);
  EXPECT_EQ(g_objects[2].image_height, 12);
  // An object with no `sprite_name` ends at -1 whatever image it held, here 777.
  EXPECT_EQ(g_objects[3].sprite_image, -1);
  EXPECT_EQ(g_project_modified, modified);
}

// Even deleting an unknown sprite re-syncs every object. "empty" has no frames, so the image falls
// to -1 while the 30 by 40 size stays.
TEST_F(Cascades, ObjectOfASpriteWithoutFramesKeepsItsSize) {
  Sprite s;
  s.name = "empty";
  g_sprites.append(s);
  GameObject o = object("o", "empty");
  o.sprite_image = 5;
  o.image_width = 30;
  o.image_height = 40;
  g_objects.append(o);
  delete_sprite("other");
  EXPECT_EQ(g_objects[0].sprite_image, -1);
  EXPECT_EQ(g_objects[0].image_width, 30);
  EXPECT_EQ(g_objects[0].image_height, 40);
}

// Removing a prototype removes its instances in every scene and the scripts it owns. Plain string
// references elsewhere stay: the child's parent, the scene's followed object, and the child's
// collision parameter.
TEST_F(Cascades, DeleteObjectRemovesInstancesAndScriptsButNotChildren) {
  g_objects.append(object("parent"));
  g_objects.append(object("child"));
  g_objects[1].parent_name = "parent";
  g_objects.append(instance("SceneObject1", "parent", "s1"));
  g_objects.append(instance("SceneObject2", "child", "s1"));
  g_objects.append(instance("SceneObject3", "parent", "s2"));
  add_event_script("parent", "Step", "");
  add_event_script("child", "Collision", "parent");
  add_event_script("parent", "Draw", "");

  Scene follows;
  follows.name = "s1";
  follows.follow_object = "parent";
  g_scenes.append(follows);

  delete_object("parent");

  EXPECT_EQ(names_of(g_objects), (Names{"child", "SceneObject2"}));
  EXPECT_EQ(g_scenes[0].follow_object, "parent");
  EXPECT_EQ(g_objects[0].parent_name, "parent");
  ASSERT_EQ(g_scripts.count(), 1);
  EXPECT_EQ(g_scripts[0].owner_object, "child");
  EXPECT_EQ(g_scripts[0].parameter, "parent");
}

// The references to one object, and look-alikes that must stay: another
// object, a name differing in case, and the empty "none".
class RenameObject : public EmptyProject {
 protected:
  // "hero" is referenced as parent, instance template, script owner, collision parameter and
  // followed object. "Hero" and the empty name sit beside it to prove that matching is exact.
  void SetUp() override {
    EmptyProject::SetUp();
    g_objects.append(object("hero"));
    g_objects.append(object("other"));
    g_objects.append(object("child"));
    g_objects[2].parent_name = "hero";
    g_objects.append(object("orphan"));  // no parent
    g_objects.append(instance("SceneObject1", "hero", "s1"));
    g_objects.append(instance("SceneObject2", "other", "s1"));
    add_event_script("hero", "Step", "");
    add_event_script("other", "Collision", "hero");
    add_event_script("other", "Collision", "Hero");
    add_event_script("other", "Step", "");
    for (const char* follows : {"hero", "other", "Hero", ""}) {
      Scene s;
      s.name = std::string("follows_") + follows;
      s.follow_object = follows;
      g_scenes.append(s);
    }
  }
  static Names parents() { return column(g_objects, [](const GameObject& o) { return o.parent_name; }); }
  static Names templates() {
    return column(g_objects, [](const GameObject& o) { return o.template_name; });
  }
  static Names owners() { return column(g_scripts, [](const Script& s) { return s.owner_object; }); }
  static Names parameters() { return column(g_scripts, [](const Script& s) { return s.parameter; }); }
  static Names followed() { return column(g_scenes, [](const Scene& s) { return s.follow_object; }); }
};

// Only references change. The record still named "hero" keeps its name, so renaming the object
// itself is left to the caller.
TEST_F(RenameObject, RewritesEveryReferenceIncludingTheObjectScenesFollow) {
  rename_object_references("hero", "knight");

  EXPECT_EQ(names_of(g_objects),
            (Names{"hero", "other", "child", "orphan", "SceneObject1", "SceneObject2"}));
  EXPECT_EQ(parents(), (Names{"", "", "knight", "", "", ""}));
  EXPECT_EQ(templates(), (Names{"", "", "", "", "knight", "other"}));
  EXPECT_EQ(owners(), (Names{"knight", "other", "other", "other"}));
  EXPECT_EQ(parameters(), (Names{"", "knight", "Hero", ""}));
  EXPECT_EQ(followed(), (Names{"knight", "other", "Hero", ""}));
}

// With an empty old name, the empty parent, template, parameter and follow fields must stay empty
// rather than all turning into "found".
TEST_F(RenameObject, AnEmptyOldNameRewritesNoNone) {
  g_objects.append(object(""));
  rename_object_references("", "found");

  EXPECT_EQ(parents(), (Names{"", "", "hero", "", "", "", ""}));
  EXPECT_EQ(templates(), (Names{"", "", "", "", "hero", "other", ""}));
  EXPECT_EQ(parameters(), (Names{"", "hero", "Hero", ""}));
  EXPECT_EQ(followed(), (Names{"hero", "other", "Hero", ""}));
}

// Each scene gets one layer. Deleting "doomed" removes its layer, the instance placed in it and
// its tile, and frees only that tile's image. The prototype "def" and its single script survive.
TEST_F(Cascades, DeleteSceneRemovesWhatIsInItOnly) {
  for (const char* name : {"first", "doomed", "last"}) {
    Scene s;
    s.name = name;
    g_scenes.append(s);
    new_layer(name);
  }
  g_objects.append(object("def"));
  add_event_script("def", "Step", "");
  g_objects.append(instance("in_doomed", "def", "doomed"));
  g_objects.append(instance("in_last", "def", "last"));
  int doomed_tile = create_image(kAnyImage, 2, 2), kept_tile = create_image(kAnyImage, 2, 2);
  g_tiles.append(tile("t1", "bg", "doomed", doomed_tile));
  g_tiles.append(tile("t2", "bg", "last", kept_tile));

  delete_scene("doomed");

  EXPECT_EQ(names_of(g_scenes), (Names{"first", "last"}));
  EXPECT_EQ(column(g_layers, [](const Layer& l) { return l.scene_name; }),
            (Names{"first", "last"}));
  EXPECT_EQ(names_of(g_objects), (Names{"def", "in_last"}));
  EXPECT_EQ(g_scripts.count(), 1);
  EXPECT_EQ(names_of(g_tiles), Names{"t2"});
  EXPECT_FALSE(image_exists(doomed_tile));
  EXPECT_TRUE(image_exists(kept_tile));
}

// Deleting "bg" clears the background on scenes that used it. It removes its tiles in every scene
// (t1 in s1, t3 in s2), freeing their images and the background's thumbnail, while t2 of "other"
// stays.
TEST_F(Cascades, DeleteBackgroundClearsScenesAndRemovesItsTilesEverywhere) {
  int thumb = create_image(kAnyImage, 150, 100);
  Background used, other;
  used.name = "bg";
  used.thumbnail_image = thumb;
  other.name = "other";
  g_backgrounds.append(used);
  g_backgrounds.append(other);
  Scene s1, s2;
  s1.name = "s1";
  s1.background_name = "bg";
  s2.name = "s2";
  s2.background_name = "other";
  g_scenes.append(s1);
  g_scenes.append(s2);
  int i1 = create_image(kAnyImage, 2, 2), i2 = create_image(kAnyImage, 2, 2),
      i3 = create_image(kAnyImage, 2, 2);
  g_tiles.append(tile("t1", "bg", "s1", i1));
  g_tiles.append(tile("t2", "other", "s1", i2));
  g_tiles.append(tile("t3", "bg", "s2", i3));

  delete_background("bg");

  EXPECT_EQ(names_of(g_backgrounds), Names{"other"});
  EXPECT_EQ(g_scenes[0].background_name, "");
  EXPECT_EQ(g_scenes[1].background_name, "other");
  EXPECT_EQ(names_of(g_tiles), Names{"t2"});
  EXPECT_FALSE(image_exists(i1) || image_exists(i3) || image_exists(thumb));
  EXPECT_TRUE(image_exists(i2));
}

// The tile is placed far from either layer's depth. Removing a layer removes only the layer
// record, and the tile count stays 1.
TEST_F(Cascades, DeleteLayerLeavesItsTiles) {
  new_scene();  // scene_2 with layer_3
  new_layer("scene_2");
  Tile t = tile("tile_9", "bg", "scene_2");
  t.depth = 1000000;
  g_tiles.append(t);
  delete_layer("layer_3");
  EXPECT_EQ(names_of(g_layers), Names{"layer_4"});
  EXPECT_EQ(g_tiles.count(), 1);
}

// Each kind is filled with "x", "X" and "y". An unknown name must remove nothing, and "x" must
// remove only the exact, case-sensitive match. The return value of `remove` is not checked.
TEST_F(Cascades, DeletesByNameRemoveExactMatchesOnly) {
  struct Case {
    const char* what;
    std::function<void()> fill;
    std::function<int(const std::string&)> remove;
    std::function<Names()> names;
  };
  const Case cases[] = {
      {"sound", [] { for (auto n : {"x", "X", "y"}) g_sounds.append({n, "", "", ""}); },
       delete_sound, [] { return names_of(g_sounds); }},
      {"music", [] { for (auto n : {"x", "X", "y"}) g_musics.append({n, "", "", ""}); },
       delete_music, [] { return names_of(g_musics); }},
      {"font", [] { for (auto n : {"x", "X", "y"}) g_fonts.append({n, "Arial", 12, 0, 0}); },
       delete_font, [] { return names_of(g_fonts); }},
      {"layer", [] { for (auto n : {"x", "X", "y"}) g_layers.append({n, 0, "s"}); },
       delete_layer, [] { return names_of(g_layers); }},
      {"tile", [] { for (auto n : {"x", "X", "y"}) g_tiles.append(tile(n, "b", "s")); },
       delete_tile, [] { return names_of(g_tiles); }},
  };
  for (const Case& c : cases) {
    c.fill();
    c.remove("nothing");
    EXPECT_EQ(c.names(), (Names{"x", "X", "y"})) << c.what << ": unknown name";
    c.remove("x");
    EXPECT_EQ(c.names(), (Names{"X", "y"})) << c.what;
  }
}

// What the scene editor removes at once leaves the lists, and frees the
// pictures, as deleting the names in turn does.
TEST_F(Cascades, DeletingSeveralNamesAtOnceIsDeletingThemInTurn) {
  // Filled by `fill` on each run. Only the images of the last run, the batch deletion, are checked
  // at the end.
  std::vector<int> tile_images;
  // Rebuilds the same state from cleared lists, so the in-turn run and the batch run start alike.
  auto fill = [&] {
    clear_resource_lists();
    g_objects.append(object("def"));
    g_objects.append(object("other"));
    g_objects.append(instance("i1", "def", "s"));
    g_objects.append(instance("i2", "other", "s"));
    g_objects.append(instance("i3", "other", "t"));
    g_objects.append(instance("i2", "def", "t"));  // a name held twice
    for (const char* owner : {"def", "other", "i3"}) add_event_script(owner, "Step", "");
    tile_images.clear();
    for (const char* name : {"t1", "t2", "t3", "t1"}) {
      tile_images.push_back(create_image(kAnyImage, 2, 2));
      g_tiles.append(tile(name, "b", "s", tile_images.back()));
    }
  };
  // The object names hold "i2" twice and a missing "none". In turn, "i2" and "def" take i1, both
  // i2 records and def's script, leaving other and i3 with their scripts. The tiles "t3" and "t1"
  // take both t1 records and t3, leaving t2.
  const Names objects = {"i2", "def", "none", "i2"}, tiles = {"t3", "t1", "none"};
  auto lists = [] {
    return std::vector<Names>{names_of(g_objects), column(g_scripts, [](const Script& s) { return s.owner_object; }),
                              names_of(g_tiles)};
  };
  fill();
  for (const std::string& n : objects) delete_object(n);
  for (const std::string& n : tiles) delete_tile(n);
  const std::vector<Names> in_turn = lists();
  EXPECT_EQ(in_turn, (std::vector<Names>{{"other", "i3"}, {"other", "i3"}, {"t2"}}));

  fill();
  delete_objects(objects);
  delete_tiles(tiles);
  EXPECT_EQ(lists(), in_turn);
  std::vector<bool> kept;
  for (int image : tile_images) kept.push_back(image_exists(image));
  // Images follow the tile order t1, t2, t3, t1, so only t2's picture may survive the batch
  // deletion.
  EXPECT_EQ(kept, (std::vector<bool>{false, true, false, false}));
}

// The scene's thumbnail is created with a fixed id, and the instance shows a frame owned by a
// sprite. Deleting the scene removes the instance but must free neither image.
TEST_F(Cascades, BorrowedAndBuiltinImagesAreNeverFreed) {
  int card = create_image(91, 150, 100);
  int frame = create_image(kAnyImage, 4, 4);
  Scene s;
  s.name = "s";
  s.thumbnail_image = card;
  g_scenes.append(s);
  g_frames.append({"0", "spr", frame});
  GameObject o = instance("inst", "def", "s");
  o.sprite_name = "spr";
  o.sprite_image = frame;
  g_objects.append(o);

  delete_scene("s");
  EXPECT_TRUE(image_exists(card));
  EXPECT_TRUE(image_exists(frame));
  EXPECT_EQ(g_objects.count(), 0);
}

// The copy is appended as a prototype named with "_dup". It keeps the depth, flags, parent, sprite
// and even the stale image id. Instances of the source are not copied.
TEST_F(Cascades, DuplicateCopiesDefinitionAndScripts) {
  new_sprite();  // sprite_2
  std::string name = "object_5";
  GameObject src = object(name, "sprite_2");
  src.depth = -20;
  src.visible = 0;
  src.collision = 0;
  src.parent_name = "base";
  src.sprite_image = 4242;
  g_objects.append(src);
  g_objects.append(instance("SceneObject6", name, "scene_1"));
  g_objects.append(object("object_7"));
  int s1 = add_event_script(name, "Creation", "");
  add_event_script("object_7", "Step", "");
  int s2 = add_event_script(name, "Collision", "object_7");
  // Gives one script code with a CRLF ending, so the copy is shown to carry the text unchanged.
  g_scripts[s1].code = "x = 1;\r\n";
  // Duplication must touch neither the project uid nor the modified counter.
  int uid = g_project_uid, modified = g_project_modified;

  duplicate_object(name);

  EXPECT_EQ(names_of(g_objects), (Names{name, "SceneObject6", "object_7", "object_5_dup"}));
  const GameObject& copy = g_objects[3];
  EXPECT_EQ(copy.depth, -20);
  EXPECT_EQ(copy.sprite_name, "sprite_2");
  EXPECT_EQ(copy.sprite_image, 4242);
  EXPECT_EQ(copy.visible, 0);
  EXPECT_EQ(copy.collision, 0);
  EXPECT_EQ(copy.is_prototype, 1);
  EXPECT_EQ(copy.parent_name, "base");
  // The two copied scripts come after the three existing ones, at 3 and 4, in the order the
  // source's scripts appear. The script owned by object_7 is not copied.
  ASSERT_EQ(g_scripts.count(), 5);
  for (int k = 0; k < 2; ++k) {
    const Script& from = g_scripts[k == 0 ? s1 : s2];
    const Script& dup = g_scripts[3 + k];
    EXPECT_EQ(dup.owner_object, "object_5_dup");
    EXPECT_EQ(dup.name, from.name);
    EXPECT_EQ(dup.event_type, from.event_type);
    EXPECT_EQ(dup.parameter, from.parameter);
    EXPECT_EQ(dup.code, from.code);
  }
  EXPECT_EQ(g_project_uid, uid);
  EXPECT_EQ(g_project_modified, modified);
}

// The second copy of "o" finds "o_dup" taken and appends "_dup" again. Each script follows its
// object, so owners line up with the names.
TEST_F(Cascades, DuplicatingTwiceKeepsObjectNamesUnique) {
  g_objects.append(object("o"));
  add_event_script("o", "Step", "");
  duplicate_object("o");
  duplicate_object("o");
  EXPECT_EQ(names_of(g_objects), (Names{"o", "o_dup", "o_dup_dup"}));
  EXPECT_EQ(column(g_scripts, [](const Script& s) { return s.owner_object; }),
            (Names{"o", "o_dup", "o_dup_dup"}));
  duplicate_object("o_dup");  // o_dup_dup is taken by the second copy of o
  EXPECT_EQ(g_objects[3].name, "o_dup_dup_dup");
}

}  // namespace
