/*
 * Builds a synthetic large project into the program-wide resource lists, plus helpers that report
 * its size to benchmarks. build_large_project empties the lists and resets g_project_uid, then
 * adds sprites with patterned frames, sounds, musics, fonts, tile-set backgrounds whose pictures
 * it returns in LargeProject, object definitions with event scripts, and scenes with layers,
 * placed instances copied from definitions, and tiles. It ends by marking the project unmodified.
 * build_large_scene must run after it with the same LargeProject, since it copies scene 0's
 * instances and tiles and reads background pictures by background index.
 */
#include "bench/large_project.h"

#include <algorithm>
#include <cstring>

#include <benchmark/benchmark.h>

#include "imaging/image.h"
#include "maker/project/records.h"

namespace {

constexpr int kFramesPerSprite = 4, kFrameSide = 64;
// A 512 background cut into 32-pixel tiles has 16 cells per side, so 256 distinct tile sources.
constexpr int kBackgroundSide = 512, kTileSide = 32;
constexpr int kScriptsPerEvent = 2;
constexpr int kInstancesPerScene = 200, kTilesPerScene = 2000;
constexpr int kLayersPerScene = 4, kBackgroundsPerScene = 5;
// Nine events times kScriptsPerEvent gives each object 18 scripts.
const char* const kEvents[] = {"Creation", "Destroy",  "Step",          "End step", "Collision",
                               "Room start", "Room end", "Animation end", "Draw"};

// Fills an image with a pattern that differs per seed, so that picture
// encoders meet something other than one flat colour.
void fill_pattern(int image, int seed) {
  imaging::Image* p = imaging::image_ptr(image);
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x) {
      // Each pixel is four bytes, and the values wrap through uint8_t; for seed 1 at x 10, y 3 the
      // bytes are 41, 10, 22, and the fourth byte alternates 255 and 128 in 8 x 8 checks.
      uint8_t* px = p->at(x, y);
      px[0] = uint8_t(x * 4 + seed);
      px[1] = uint8_t(y * 4 + seed * 7);
      px[2] = uint8_t((x ^ y) + seed * 13);
      px[3] = ((x / 8 + y / 8) & 1) ? 255 : 128;
    }
}

// Ten lines, each assigning k * 10 + line (k 1 gives 10 to 19), with the owner in a trailing
// comment and CRLF line ends.
std::string script_code(const std::string& owner, int k) {
  std::string code;
  for (int line = 0; line < 10; ++line)
    code += "this.v" + std::to_string(line) + " = " + std::to_string(k * 10 + line) +
            "; // " + owner + "\r\n";
  return code;
}

}  // namespace

int make_large_background_image(int i) {
  int image = imaging::create_image(imaging::kAnyImage, kBackgroundSide, kBackgroundSide);
  fill_pattern(image, i);
  return image;
}

LargeProject build_large_project(const LargeProjectOptions& options) {
  clear_resource_lists();
  g_project_uid = 1;
  LargeProject project;
  // A scale below 1 is raised to 1.
  const int scale = std::max(1, options.scale);
  const int kSprites = 1000 * scale, kSounds = 200 * scale, kMusics = 100 * scale;
  const int kFonts = 50 * scale, kBackgrounds = 100 * scale, kObjects = 500 * scale;
  const int kScenes = 50 * scale;

  for (int s = 0; s < kSprites; ++s) {
    std::string name = new_sprite();
    for (int f = 0; f < kFramesPerSprite; ++f) {
      int image = -1;
      if (options.frame_images) {
        image = imaging::create_image(imaging::kAnyImage, kFrameSide, kFrameSide);
        fill_pattern(image, s * kFramesPerSprite + f);
      }
      // Frames are named by their index within the sprite.
      g_frames.append({std::to_string(f), name, image});
    }
  }

  for (int i = 0; i < kSounds; ++i) new_sound();
  // The lists were emptied, so every sound here is one just added.
  for (Sound& s : g_sounds) {
    s.wav_file = s.name + ".wav";
    s.mp3_file = s.name + ".mp3";
    s.ogg_file = s.name + ".ogg";
  }
  for (int i = 0; i < kMusics; ++i) new_music();
  for (Music& m : g_musics) {
    m.wav_file = m.name + ".wav";
    m.mp3_file = m.name + ".mp3";
    m.ogg_file = m.name + ".ogg";
  }
  for (int i = 0; i < kFonts; ++i) new_font();

  for (int i = 0; i < kBackgrounds; ++i) {
    new_background();
    // Indexing by i relies on each new background being appended to the emptied list.
    Background& b = g_backgrounds[i];
    b.image_file = b.name + ".png";
    b.use_as_tileset = 1;
    project.background_images.push_back(make_large_background_image(i));
  }

  for (int i = 0; i < kObjects; ++i) {
    new_object();
    GameObject& o = g_objects[i];
    // The modulo wraps only when there are more objects than sprites; at these counts objects use
    // the first 500 sprites.
    o.sprite_name = g_sprites[i % kSprites].name;
    o.sprite_image = sprite_first_frame_image(o.sprite_name);
    o.image_width = o.image_height = kFrameSide;
    o.depth = i % 10;
  }
  // Scripts come after every object exists, so a Collision event can name object (i + k + 1) %
  // kObjects; object 499 with k 0 collides with object 0.
  for (int i = 0; i < kObjects; ++i) {
    const std::string owner = g_objects[i].name;
    for (const char* event : kEvents)
      for (int k = 0; k < kScriptsPerEvent; ++k) {
        bool collision = std::strcmp(event, "Collision") == 0;
        int n = add_event_script(owner, event,
                                 collision ? g_objects[(i + k + 1) % kObjects].name : "");
        g_scripts[n].code = script_code(owner, k);
      }
  }

  for (int sc = 0; sc < kScenes; ++sc) {
    std::string scene = new_scene();
    int depths[kLayersPerScene] = {1000000, 1000100, 1000200, 1000300};
    // The scene's first layer is taken as the newest entry in g_layers and gets the first depth.
    g_layers[g_layers.count() - 1].depth = depths[0];
    for (int l = 1; l < kLayersPerScene; ++l) {
      new_layer(scene);
      g_layers[g_layers.count() - 1].depth = depths[l];
    }
    g_scenes[sc].background_name = g_backgrounds[sc % kBackgrounds].name;

    for (int k = 0; k < kInstancesPerScene; ++k) {
      // Definitions rotate across scenes: scene 1 starts at object 200, wrapping modulo kObjects.
      const GameObject& def = g_objects[(sc * kInstancesPerScene + k) % kObjects];
      GameObject o = def;
      o.is_prototype = 0;
      o.template_name = def.name;
      o.name = "SceneObject" + std::to_string(next_resource_uid());
      o.scene_name = scene;
      // Twenty per row at 32 pixels, so 200 instances fill 10 rows, 640 x 320.
      o.x = (k % 20) * 32;
      o.y = (k / 20) * 32;
      g_objects.append(o);
    }

    for (int k = 0; k < kTilesPerScene; ++k) {
      // Each scene uses five consecutive backgrounds; scene 3, tile 7 takes (15 + 2) % 100 = 17.
      int bg = (sc * kBackgroundsPerScene + k % kBackgroundsPerScene) % kBackgrounds;
      int cells = kBackgroundSide / kTileSide;
      Tile t;
      t.name = "tile_" + std::to_string(next_resource_uid());
      t.background_name = g_backgrounds[bg].name;
      t.source_left = (k % cells) * kTileSide;
      // Tile 300 takes left 12 * 32 = 384 and top (18 % 16) * 32 = 64.
      t.source_top = (k / cells % cells) * kTileSide;
      t.width = t.height = kTileSide;
      // Forty tiles per row, so 2,000 tiles make 50 rows.
      t.x = (k % 40) * kTileSide;
      t.y = (k / 40) * kTileSide;
      t.depth = depths[k % kLayersPerScene];
      t.scene_name = scene;
      t.image = -1;
      if (options.tile_images) {
        t.image = imaging::create_image(imaging::kAnyImage, kTileSide, kTileSide);
        const imaging::Image* from = imaging::image_ptr(project.background_images[size_t(bg)]);
        imaging::Image* to = imaging::image_ptr(t.image);
        // Copies 32 rows of 32 four-byte pixels out of the background picture.
        for (int y = 0; y < kTileSide; ++y)
          std::memcpy(to->at(0, y), from->at(t.source_left, t.source_top + y), kTileSide * 4);
      }
      g_tiles.append(std::move(t));
    }
  }
  set_project_modified(0);
  return project;
}

int resource_count() {
  int objects = 0;
  // Placed instances have is_prototype 0, so only definitions count.
  for (const GameObject& o : g_objects) objects += o.is_prototype == 1;
  return g_sprites.count() + g_sounds.count() + g_musics.count() + g_backgrounds.count() + g_fonts.count() +
         objects + g_scenes.count();
}

void count_resources(benchmark::State& state, int resources) {
  state.counters["resources"] = resources;
  // Resources times iterations over elapsed time, inverted, reads as time per resource.
  state.counters["time_per_resource"] = benchmark::Counter(
      resources, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void build_large_scene(const LargeProject& project) {
  constexpr int kItems = 10000, kWidth = 4000, kHeight = 3000;
  Scene& scene = g_scenes[0];
  scene.width = kWidth, scene.height = kHeight;
  scene.tile_horizontal = scene.tile_vertical = 1;
  int depths[kLayersPerScene];
  int n = 0;
  for (const Layer& l : g_layers)
    if (l.scene_name == scene.name && n < kLayersPerScene) depths[n++] = l.depth;
  std::vector<int> instances, tiles;
  for (int i = 0; i < g_objects.count(); ++i)
    if (g_objects[i].is_prototype == 0 && g_objects[i].scene_name == scene.name) instances.push_back(i);
  for (int i = 0; i < g_tiles.count(); ++i)
    if (g_tiles[i].scene_name == scene.name) tiles.push_back(i);
  // Tops instances, then tiles, up to kItems by copying existing ones under fresh names; append
  // returns the new index, which is kept.
  for (int k = int(instances.size()); k < kItems; ++k) {
    GameObject o = g_objects[instances[size_t(k) % instances.size()]];
    o.name = "SceneObject" + std::to_string(next_resource_uid());
    instances.push_back(g_objects.append(std::move(o)));
  }
  for (int k = int(tiles.size()); k < kItems; ++k) {
    Tile t = g_tiles[tiles[size_t(k) % tiles.size()]];
    t.name = "tile_" + std::to_string(next_resource_uid());
    tiles.push_back(g_tiles.append(std::move(t)));
  }
  // Spread over the scene: instances on a 100 x 100 grid, tiles in rows.
  for (int k = 0; k < kItems; ++k) {
    GameObject& o = g_objects[instances[size_t(k)]];
    // Steps of 40 and 30 pixels; item 250 lands at 2000, 60.
    o.x = (k % 100) * (kWidth / 100), o.y = (k / 100) * (kHeight / 100);
    Tile& t = g_tiles[tiles[size_t(k)]];
    // 125 tiles of 32 pixels span 4000; rows are 3000 / 80 = 37 pixels apart.
    t.x = (k % 125) * kTileSide, t.y = (k / 125) * (kHeight / 80);
    t.depth = depths[k % kLayersPerScene];
    int b = 0;
    while (g_backgrounds[b].name != t.background_name) ++b;
    // Each tile gets a fresh picture, so copies made above do not share their source's image.
    t.image = imaging::create_image(imaging::kAnyImage, kTileSide, kTileSide);
    const imaging::Image* from = imaging::image_ptr(project.background_images[size_t(b)]);
    imaging::Image* to = imaging::image_ptr(t.image);
    for (int y = 0; y < kTileSide; ++y)
      std::memcpy(to->at(0, y), from->at(t.source_left, t.source_top + y), kTileSide * 4);
  }
}
