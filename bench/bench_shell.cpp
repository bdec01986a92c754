// Start-up to the first event of the main loop, and rebuilding the resource
// browser, which runs on every resize of the main window. Both need a
// display; without one they are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/large_project.h"
#include "imaging/image.h"
#include "maker/project/records.h"
#include "maker/shell/main_loop.h"
#include "maker/shell/main_window.h"
#include "maker/shell/resource_browser.h"
#include "maker/shell/startup.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

namespace {

void BM_StartUpToFirstEvent(benchmark::State& state) {
  if (!have_display()) {
    state.SkipWithError("needs a display");
    return;
  }
  ScratchDirectory scratch;
  tk::set_instant_pause(true);
  // The start-up version check goes out to the network; not timed here.
  std::ofstream("preferences.dat") << "[Misc]\nCheckProgramVersion = 0\n";
  char name[] = "quillop-maker";
  char* args[] = {name, nullptr};
  for (auto _ : state) {
    int argc = 1;
    char** argv = args;
    if (!start_up(argc, argv)) {
      state.SkipWithError("no display");
      break;
    }
    tk::Event event = tk::wait_event();
    handle_main_event(event);
    state.PauseTiming();
    tk::close_all_windows();
    tk::clear_events();
    clear_resource_lists();
    g_keywords.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstEvent)->Unit(benchmark::kMillisecond)->Iterations(10);

// 1,000 resources over the seven tabs, half the sprites with a thumbnail and
// the objects pointing at them.
// show_work: also time the toolkit's handling of the new widgets (realising,
// sizing) that follows on the next loop iteration. cold: every widget is
// made anew, as after New or Open (which free the browser's widgets).
void rebuild_benchmark(benchmark::State& state, bool show_work, bool cold = false) {
  if (!start_toolkit(state)) return;
  reset_program_values();
  clear_resource_lists();
  load_main_fonts();
  build_main_window();
  tk::resize_window(kMainWindow, tk::kKeep, tk::kKeep, 1280, 1000);
  tk::process_pending();
  int thumbnail = imaging::create_image(imaging::kAnyImage, 150, 100);
  for (int i = 0; i < 1000; ++i) {
    switch (i % 7) {
      case 0: {
        new_sprite();
        if (i % 2) g_sprites[g_sprites.count() - 1].thumbnail_image = imaging::copy_image(thumbnail, imaging::kAnyImage);
        break;
      }
      case 1: new_sound(); break;
      case 2: new_music(); break;
      case 3: new_background(); break;
      case 4: new_font(); break;
      case 5: {
        new_object();
        g_objects[g_objects.count() - 1].sprite_name = g_sprites[g_sprites.count() - 1].name;
        break;
      }
      case 6: new_scene(); break;
    }
  }
  rebuild_resource_panel();
  tk::process_pending();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (const ResourceEntry& e : g_resource_entries) tk::free_widget(e.widget);
      g_resource_entries.clear();
      tk::process_pending();
      state.ResumeTiming();
    }
    rebuild_resource_panel();
    if (!show_work) state.PauseTiming();
    tk::process_pending();
    if (!show_work) state.ResumeTiming();
  }
  state.counters["entries"] = g_resource_entries.count();
  tk::close_all_windows();
  tk::clear_events();
  clear_resource_lists();
  imaging::free_image(thumbnail);
}
void BM_RebuildResourcePanel(benchmark::State& state) { rebuild_benchmark(state, false); }
void BM_RebuildResourcePanelAndShow(benchmark::State& state) { rebuild_benchmark(state, true); }
void BM_RebuildResourcePanelColdAndShow(benchmark::State& state) {
  rebuild_benchmark(state, true, true);
}
BENCHMARK(BM_RebuildResourcePanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildResourcePanelAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildResourcePanelColdAndShow)->Unit(benchmark::kMillisecond);

// Growth: the browser rebuilt and shown (as after a dialog closes) for the
// large project's resources times the scale (2,000 at 1x), half the sprites
// with a thumbnail.
void BM_RebuildResourcePanelAtScale(benchmark::State& state) {
  if (!start_toolkit(state)) return;
  reset_program_values();
  build_large_project({.frame_images = false, .tile_images = false, .scale = int(state.range(0))});
  const int thumbnail = imaging::create_image(imaging::kAnyImage, 150, 100);
  for (int i = 0; i < g_sprites.count(); i += 2)
    g_sprites[i].thumbnail_image = imaging::copy_image(thumbnail, imaging::kAnyImage);
  const int resources = resource_count();
  load_main_fonts();
  build_main_window();
  tk::resize_window(kMainWindow, tk::kKeep, tk::kKeep, 1280, 1000);
  tk::process_pending();
  rebuild_resource_panel();
  tk::process_pending();
  for (auto _ : state) {
    rebuild_resource_panel();
    tk::process_pending();
  }
  count_resources(state, resources);
  tk::close_all_windows();
  tk::clear_events();
  clear_resource_lists();
  imaging::free_all_images();
}
BENCHMARK(BM_RebuildResourcePanelAtScale)->Arg(1)->Arg(2)->Arg(4)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);

// The browser rebuilt and shown after the project is replaced by another of
// the same size, every name and picture new and every widget made anew (as
// after File > Open of a project like the last), beside the floor: the same rebuild with nothing
// changed. Large project times the scale, every sprite with a thumbnail.
void replaced_benchmark(benchmark::State& state, bool replaced) {
  if (!start_toolkit(state)) return;
  reset_program_values();
  build_large_project({.frame_images = false, .tile_images = false, .scale = int(state.range(0))});
  // Two sets of pictures that differ in every pixel, one for each project.
  int pictures[2] = {imaging::create_image(imaging::kAnyImage, 150, 100),
                     imaging::create_image(imaging::kAnyImage, 150, 100)};
  std::fill(imaging::image_ptr(pictures[1])->pixels.begin(), imaging::image_ptr(pictures[1])->pixels.end(), 0xff);
  for (int i = 0; i < g_sprites.count(); ++i)
    g_sprites[i].thumbnail_image = imaging::copy_image(pictures[0], imaging::kAnyImage);
  const int resources = resource_count();
  load_main_fonts();
  build_main_window();
  tk::resize_window(kMainWindow, tk::kKeep, tk::kKeep, 1280, 1000);
  tk::show_window(kMainWindow);  // on screen, as after Open
  tk::process_pending();
  rebuild_resource_panel();
  tk::process_pending();
  int round = 0;
  for (auto _ : state) {
    if (replaced) {
      state.PauseTiming();
      ++round;
      const std::string tail = "_" + std::to_string(round % 2);
      auto rename = [&](auto& list) {
        for (int i = 0; i < list.count(); ++i) {
          std::string& name = list[i].name;
          if (round > 1) name.resize(name.size() - tail.size());
          name += tail;
        }
      };
      rename(g_sprites), rename(g_sounds), rename(g_musics), rename(g_backgrounds);
      rename(g_fonts), rename(g_objects), rename(g_scenes);
      for (int i = 0; i < g_objects.count(); ++i) {
        std::string& name = g_objects[i].sprite_name;
        if (name.empty()) continue;
        if (round > 1) name.resize(name.size() - tail.size());
        name += tail;
      }
      // Open frees the browser's widgets with the old project.
      for (const ResourceEntry& e : g_resource_entries) tk::free_widget(e.widget);
      g_resource_entries.clear();
      tk::process_pending();
      for (int i = 0; i < g_sprites.count(); ++i) {
        imaging::free_image(g_sprites[i].thumbnail_image);
        g_sprites[i].thumbnail_image = imaging::copy_image(pictures[round % 2], imaging::kAnyImage);
      }
      state.ResumeTiming();
    }
    rebuild_resource_panel();
    tk::process_pending();
  }
  count_resources(state, resources);
  tk::close_all_windows();
  tk::clear_events();
  clear_resource_lists();
  imaging::free_all_images();
}
void BM_RebuildResourcePanelReplacedAtScale(benchmark::State& state) { replaced_benchmark(state, true); }
void BM_RebuildResourcePanelUnchangedAtScale(benchmark::State& state) { replaced_benchmark(state, false); }
BENCHMARK(BM_RebuildResourcePanelReplacedAtScale)->Arg(1)->Arg(4)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildResourcePanelUnchangedAtScale)->Arg(1)->Arg(4)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
