/*
 * Fills the global resource lists with a synthetic heavy project and can save it: sprites with
 * eight generated 64 x 64 frames each, sounds with filler files, backgrounds saved as 256 x 256
 * PNG tilesets, and objects with four event scripts each, one Step script made very long. Scenes
 * get three added layers and placed instances; the first scene is 4000 x 3000 with its tiles.
 * Every count grows linearly with the scale. Building writes files into g_project_folder, so
 * write_heavy_project sets the folder and name before building, then saves.
 */
#include "bench/heavy_project.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <unordered_map>

#include "imaging/codec.h"
#include "imaging/image.h"
#include "maker/project/records.h"
#include "maker/project/save_project.h"
#include "toolkit/system.h"

namespace {

constexpr int kFrameSide = 64, kFramesPerSprite = 8, kBackgroundSide = 256, kTileSide = 32;
constexpr int kBigWidth = 4000, kBigHeight = 3000;
const char* const kEvents[] = {"Creation", "Step", "Draw", "Collision"};

// Xorshift generator; a zero state would stay zero forever, so every seed given here is nonzero.
struct Random {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // n must be above zero; the result lies in 0..n-1.
  int below(int n) { return int(next() % uint32_t(n)); }
};

// One of three kinds of picture by seed: noise, a gradient, or shapes on a
// clear field, so that the encoders meet what real sprites hold.
void fill_frame(imaging::Image& p, int seed) {
  // Seeds are mixed so that neighbouring frames draw different values.
  Random r{uint32_t(seed) * 2654435761u + 1};
  // Seed 17 gives kind 2 (shapes); backgrounds pass i * 3 + 1, so they are always kind 1
  // (gradients).
  const int kind = seed % 3;
  const int cx = r.below(p.width), cy = r.below(p.height), radius = 8 + r.below(20);
  const uint8_t red = uint8_t(r.next()), green = uint8_t(r.next()), blue = uint8_t(r.next());
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.at(x, y);
      if (kind == 0) {
        uint32_t v = r.next();
        px[0] = uint8_t(v), px[1] = uint8_t(v >> 8), px[2] = uint8_t(v >> 16), px[3] = 255;
      } else if (kind == 1) {
        // Channels wrap as uint8_t: on a 256-wide background, x * 4 repeats every 64 pixels.
        px[0] = uint8_t(x * 4 + seed), px[1] = uint8_t(y * 4), px[2] = uint8_t((x + y) * 2), px[3] = 255;
      } else {
        const bool in_circle = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
        // A fixed box, pixels 5..27 across and 37..59 down, inside a 64 x 64 frame.
        const bool in_box = x > 4 && x < 28 && y > 36 && y < 60;
        px[0] = in_circle ? red : in_box ? blue : 0;
        px[1] = in_circle ? green : in_box ? red : 0;
        px[2] = in_circle ? blue : in_box ? green : 0;
        px[3] = in_circle || in_box ? 255 : 0;
      }
    }
}

// Each line ends in "\r\n", so the script's length grows with `lines`.
std::string code_lines(const std::string& owner, int lines) {
  std::string code;
  for (int line = 0; line < lines; ++line)
    code += "if (this.x > " + std::to_string(line) + ") { this.speed = " + std::to_string(line % 7) +
            "; } // " + owner + "\r\n";
  return code;
}

}  // namespace

HeavyProject build_heavy_project(int scale) {
  clear_resource_lists();
  g_project_uid = 1;
  HeavyProject made;
  // Scales below 1 become 1, and the result records the scale actually used.
  made.scale = scale = scale < 1 ? 1 : scale;
  const int sprites = 500 * scale, objects = 300 * scale, sounds = 50 * scale;
  const int backgrounds = 50 * scale, scenes = 30 * scale;
  const int big_instances = 20000 * scale, big_tiles = 5000 * scale, small_instances = 50;
  mkdir(g_project_folder.c_str(), 0755);

  // Maps each sprite to its frame-0 image so that objects can point at it below.
  std::unordered_map<std::string, int> first_frame;
  for (int s = 0; s < sprites; ++s) {
    const std::string name = new_sprite();
    for (int f = 0; f < kFramesPerSprite; ++f) {
      int image = imaging::create_image(imaging::kAnyImage, kFrameSide, kFrameSide);
      fill_frame(*imaging::image_ptr(image), s * kFramesPerSprite + f);
      g_frames.append({std::to_string(f), name, image});
      if (f == 0) first_frame[name] = image;
    }
  }

  for (int i = 0; i < sounds; ++i) {
    new_sound();
    Sound& s = g_sounds[i];
    s.wav_file = s.name + ".wav";
    std::ofstream(g_project_folder + "/" + s.wav_file) << std::string(4096, 's');
  }
  for (int i = 0; i < backgrounds; ++i) {
    new_background();
    Background& b = g_backgrounds[i];
    b.image_file = b.name + ".png";
    b.use_as_tileset = 1;
    int image = imaging::create_image(imaging::kAnyImage, kBackgroundSide, kBackgroundSide);
    fill_frame(*imaging::image_ptr(image), i * 3 + 1);
    imaging::save_image_png(image, g_project_folder + "/" + b.image_file);
    imaging::free_image(image);
  }

  for (int i = 0; i < objects; ++i) {
    new_object();
    GameObject& o = g_objects[i];
    // There are fewer objects than sprites (300 against 500 per scale), so each object gets a
    // different sprite.
    o.sprite_name = g_sprites[i % sprites].name;
    o.sprite_image = first_frame[o.sprite_name];
    o.image_width = o.image_height = kFrameSide;
    o.depth = i % 10;
  }
  for (int i = 0; i < objects; ++i) {
    const std::string owner = g_objects[i].name;
    for (const char* event : kEvents) {
      const bool collision = std::string(event) == "Collision";
      // The collision partner is the next object, wrapping around so that the last object pairs
      // with object 0.
      int n = add_event_script(owner, event, collision ? g_objects[(i + 1) % objects].name : "");
      g_scripts[n].code = code_lines(owner, 12);
    }
  }
  made.long_code_object = g_objects[0].name;
  // Object 0 has exactly one Step script; it gets 10,000 lines per scale, and its index is kept
  // for the caller.
  for (int n = 0; n < g_scripts.count(); ++n)
    if (g_scripts[n].owner_object == made.long_code_object && g_scripts[n].event_type == "Step") {
      g_scripts[n].code = code_lines(made.long_code_object, 10000 * scale);
      made.long_code_script = n;
    }

  // A fixed seed places instances and tiles identically on every run.
  Random r{12345};
  for (int sc = 0; sc < scenes; ++sc) {
    const std::string scene = new_scene();
    Scene& record = g_scenes[sc];
    const bool big = sc == 0;
    if (big) record.width = kBigWidth, record.height = kBigHeight, made.big_scene = scene;
    record.background_name = g_backgrounds[sc % backgrounds].name;
    int depths[4] = {1000000, 1000100, 1000200, 1000300};
    for (int l = 1; l < 4; ++l) {
      new_layer(scene);
      g_layers[g_layers.count() - 1].depth = depths[l];
    }
    const int instances = big ? big_instances : small_instances;
    g_objects.reserve(g_objects.count() + instances);
    for (int k = 0; k < instances; ++k) {
      // Only the first `objects` entries are prototypes; instances are appended after them, so
      // they are never picked as templates.
      const GameObject& def = g_objects[r.below(objects)];
      GameObject o = def;
      o.is_prototype = 0;
      o.template_name = def.name;
      o.name = "SceneObject" + std::to_string(next_resource_uid());
      o.scene_name = scene;
      // Keeps each 64 x 64 instance inside the scene: at width 4000, x falls in 0..3935.
      o.x = r.below(record.width - kFrameSide);
      o.y = r.below(record.height - kFrameSide);
      g_objects.append(std::move(o));
    }
    if (!big) continue;
    // 256 / 32 gives 8 cells, so source corners are multiples of 32 from 0 to 224.
    const int cells = kBackgroundSide / kTileSide;
    g_tiles.reserve(big_tiles);
    for (int k = 0; k < big_tiles; ++k) {
      Tile t;
      t.name = "tile_" + std::to_string(next_resource_uid());
      t.background_name = g_backgrounds[k % backgrounds].name;
      t.source_left = r.below(cells) * kTileSide;
      t.source_top = r.below(cells) * kTileSide;
      t.width = t.height = kTileSide;
      // Snapped to the 32-pixel grid: 125 columns give x up to 3968, and 93 rows give y up to
      // 2944.
      t.x = r.below(kBigWidth / kTileSide) * kTileSide;
      t.y = r.below(kBigHeight / kTileSide) * kTileSide;
      // Tiles cycle through all four depths, one tile in four at each.
      t.depth = depths[k % 4];
      t.scene_name = scene;
      t.image = -1;
      g_tiles.append(std::move(t));
    }
  }
  set_project_modified(0);
  return made;
}

bool write_heavy_project(const std::string& name, int scale, HeavyProject* made) {
  // Set before building, because building writes sound and background files into this folder.
  g_project_folder = "_temp_000000";
  g_project_name = name;
  HeavyProject built = build_heavy_project(scale);
  if (made) *made = built;
  // Returns write_project's result; `made` is filled only when it is given.
  return write_project(name);
}
