// Exporting the large project (pauses off), beside the floors of writing a
// file of the same size as its game.js, and the two largest sections alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/large_project.h"
#include "imaging/image.h"
#include "maker/export/export.h"
#include "maker/export/generators.h"
#include "maker/project/state.h"
#include "toolkit/files.h"
#include "toolkit/system.h"

namespace {

namespace fs = std::filesystem;

// A working directory holding the large project (times the scale), named
// and with an engine template of about 100 KB around the eleven markers. One
// directory a scale; the lists hold the project of the scale last asked for.
void prepare(int scale = 1) {
  static std::map<int, std::unique_ptr<ScratchDirectory>> dirs;
  static int current = 0;
  if (current == scale) return;
  current = scale;
  if (!dirs.count(scale)) {
    dirs[scale] = std::make_unique<ScratchDirectory>();
    fs::create_directories("Projects/large");
    fs::create_directories("Extensions");
  }
  fs::current_path(dirs[scale]->dir);
  LargeProjectOptions options;
  options.tile_images = false;
  options.scale = scale;
  for (int image : build_large_project(options).background_images) imaging::free_image(image);
  g_project_name = "large";
  std::string filler;
  for (int i = 0; i < 2000; ++i) filler += "function engine_" + std::to_string(i) + "() { return 0; }\r\n";
  g_engine_template = filler;
  for (const std::string& marker : kSectionMarkers) g_engine_template += marker + "\r\n" + filler.substr(0, 4000);
  tk::set_instant_pause(true);
}

void BM_ExportGame(benchmark::State& state) {
  prepare();
  for (auto _ : state) export_game();
  state.counters["game.js bytes"] = double(fs::file_size("Projects/large/game.js"));
}
BENCHMARK(BM_ExportGame)->Unit(benchmark::kMillisecond);

// The floor: one file of game.js's size written and closed.
void BM_WriteFileOfGameJsSize(benchmark::State& state) {
  prepare();
  export_game();
  const std::string bytes(fs::file_size("Projects/large/game.js"), 'x');
  for (auto _ : state) {
    fs::remove("Projects/large/floor.js");
    FILE* f = std::fopen("Projects/large/floor.js", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}
BENCHMARK(BM_WriteFileOfGameJsSize)->Unit(benchmark::kMillisecond);

// The floor of a write that keeps the old file until the new one is whole,
// as export writes game.js: a file of its size takes the old one's place.
void BM_ReplaceFileOfGameJsSize(benchmark::State& state) {
  prepare();
  export_game();
  const std::string bytes(fs::file_size("Projects/large/game.js"), 'x');
  for (auto _ : state) tk::replace_file("Projects/large/floor.js", bytes.data(), bytes.size(), false);
}
BENCHMARK(BM_ReplaceFileOfGameJsSize)->Unit(benchmark::kMillisecond);

void BM_GenerateObjects(benchmark::State& state) {
  prepare();
  for (auto _ : state) benchmark::DoNotOptimize(gen_objects_js());
}
BENCHMARK(BM_GenerateObjects)->Unit(benchmark::kMillisecond);

void BM_GenerateScenes(benchmark::State& state) {
  prepare();
  for (auto _ : state) benchmark::DoNotOptimize(gen_scenes_js());
}
BENCHMARK(BM_GenerateScenes)->Unit(benchmark::kMillisecond);

// Growth: exporting the large project times the scale.
void BM_ExportGameAtScale(benchmark::State& state) {
  prepare(int(state.range(0)));
  for (auto _ : state) export_game();
  count_resources(state, resource_count());
}
BENCHMARK(BM_ExportGameAtScale)->Arg(1)->Arg(2)->Arg(4)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
