// Opening each kind of window on the large project, with the main window and
// its resource browser behind: the time from the command to the window shown
// (built, its first events handled, and mapped, as a round trip through the X
// server and the window manager proves), pauses off. The window is then left
// by its own button, untimed. Needs a display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/large_project.h"
#include "imaging/codec.h"
#include "imaging/image.h"
#include "maker/common/window_numbers.h"
#include "maker/graphics/frame_editor.h"
#include "maker/graphics/image_effects.h"
#include "maker/graphics/scene_editor.h"
#include "maker/graphics/sprite_dialog.h"
#include "maker/project/records.h"
#include "maker/resource_editors.h"
#include "maker/shell/background_dialog.h"
#include "maker/shell/builtin_pictures.h"
#include "maker/shell/main_window.h"
#include "maker/shell/object_dialog.h"
#include "maker/shell/preferences_dialog.h"
#include "maker/shell/project_dialogs.h"
#include "maker/shell/resource_browser.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int kFramesInLongSprite = 64, kProjectsToChoose = 200;

// The large project with its largest scene, a sprite of 64 frames, 200
// projects to choose from and the main window showing the browser; made once.
struct World {
  ScratchDirectory scratch;
  std::string long_sprite;
  int long_sprite_frame = -1;
};

std::unique_ptr<World> make_world() {
  auto world = std::make_unique<World>();
  tk::set_instant_pause(true);
  reset_program_values();
  load_main_fonts();
  load_builtin_pictures();
  connect_resource_editors();
  LargeProject project = build_large_project({.frame_images = true, .tile_images = false});
  build_large_scene(project);
  g_project_folder = world->scratch.dir;
  g_project_name = "large";
  // The pictures of the first background and of the largest scene's.
  for (int i = 0; i < g_backgrounds.count(); ++i)
    if (i == 0 || g_backgrounds[i].name == g_scenes[0].background_name)
      imaging::save_image_png(project.background_images[size_t(i)], g_project_folder + "/" + g_backgrounds[i].image_file);
  for (int image : project.background_images) imaging::free_image(image);

  world->long_sprite = new_sprite();
  for (int k = 0; k < kFramesInLongSprite; ++k) {
    int image = imaging::copy_image(g_frames[k].image, imaging::kAnyImage);
    int at = g_frames.append({std::to_string(k), world->long_sprite, image});
    if (k == 0) world->long_sprite_frame = at;
  }
  std::filesystem::create_directories("Projects");
  for (int k = 0; k < kProjectsToChoose; ++k) std::ofstream("Projects/project " + std::to_string(k) + ".qgp") << "x";

  build_main_window();
  tk::resize_window(kMainWindow, tk::kKeep, tk::kKeep, 1280, 1000);
  rebuild_resource_panel();
  tk::process_pending();
  tk::set_test_mode(true);
  return world;
}

World* world(benchmark::State& state) {
  static std::unique_ptr<World> made;
  if (!made && start_toolkit(state)) made = make_world();
  return made.get();
}

// Times `open` until its window is shown, then leaves it by the first of
// `leave_by`; seconds.
double seconds_to_shown(const std::function<void()>& open, const std::vector<std::string>& leave_by) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point shown = start;
  tk::test::when_idle([&] {
    for (int w : tk::test::open_windows())
      if (w != kMainWindow) tk::test::settle(w);
    shown = Clock::now();
    tk::test::leave_window(leave_by);
  });
  open();
  return std::chrono::duration<double>(shown - start).count();
}

void open_window_benchmark(benchmark::State& state, const std::function<void(World&)>& open,
                           const std::vector<std::string>& leave_by) {
  World* w = world(state);
  if (!w) return;
  for (auto _ : state) state.SetIterationTime(seconds_to_shown([&] { open(*w); }, leave_by));
}

void BM_OpenSpriteDialog(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { edit_sprite(g_sprites[0].name); }, {" Done "});
}
void BM_OpenObjectDialog(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { object_properties_dialog(g_objects[0].name); }, {"Done"});
}
void BM_OpenBackgroundDialog(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { open_background_properties(g_backgrounds[0].name); }, {"Done"});
}
void BM_OpenSceneEditorOnLargestScene(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { edit_scene(g_scenes[0].name); }, {"Done"});
}
void BM_OpenPreferences(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { preferences_dialog(); }, {"Cancel"});
}
void BM_OpenEffectDialog(benchmark::State& state) {
  open_window_benchmark(
      state, [](World& w) { effect_colorize(-1, w.long_sprite, w.long_sprite_frame); }, {"Cancel"});
}
void BM_OpenFrameEditorOf64Frames(benchmark::State& state) {
  open_window_benchmark(state, [](World& w) { open_sprite_frame_editor(w.long_sprite); }, {"Done"});
}
void BM_OpenProjectDialogOf200(benchmark::State& state) {
  open_window_benchmark(state, [](World&) { open_project_dialog(); }, {"Cancel"});
}

#define OPEN_BENCHMARK(name) \
  BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
OPEN_BENCHMARK(BM_OpenSpriteDialog);
OPEN_BENCHMARK(BM_OpenObjectDialog);
OPEN_BENCHMARK(BM_OpenBackgroundDialog);
OPEN_BENCHMARK(BM_OpenSceneEditorOnLargestScene);
OPEN_BENCHMARK(BM_OpenPreferences);
OPEN_BENCHMARK(BM_OpenEffectDialog);
OPEN_BENCHMARK(BM_OpenFrameEditorOf64Frames);
OPEN_BENCHMARK(BM_OpenProjectDialogOf200);

}  // namespace

BENCHMARK_MAIN();
