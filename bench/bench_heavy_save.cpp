// Saving the heavy project (the wait's pause left out) at 1x and 4x, beside
// its floor: the same files with the same bytes written the way the save
// writes them, each to a ".part" file renamed over its name and the project
// file synced with its folder. And the frame pictures' encoding alone.
// "cpu_ms" is the processor time of all threads for one iteration. Each
// iteration starts with the data of the one before on disk, as a person's
// save meets the last save's files long written.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/heavy_project.h"
#include "imaging/codec.h"
#include "maker/project/jobs.h"
#include "maker/project/records.h"
#include "maker/project/save_project.h"
#include "toolkit/files.h"
#include "toolkit/system.h"

namespace {

namespace fs = std::filesystem;

double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The heavy project of one scale in the lists and a scratch working
// directory, saved once; the folder goes when another scale is asked for.
struct Heavy {
  int scale;
  ScratchDirectory dir;
  explicit Heavy(int s) : scale(s) {
    tk::set_instant_pause(true);
    g_project_folder = "_temp_000000";
    g_project_name = "heavy";
    build_heavy_project(scale);
    save_project();
  }
};

Heavy& heavy(int scale) {
  static std::unique_ptr<Heavy> made;
  if (!made || made->scale != scale) {
    made.reset();  // its folder first, so that two never fill the disk
    made = std::make_unique<Heavy>(scale);
  }
  return *made;
}

// Outside the timing: the files of the iteration before reach the disk.
void settle(benchmark::State& state) {
  state.PauseTiming();
  sync();
  state.ResumeTiming();
}

void count_cpu(benchmark::State& state, double spent) {
  state.counters["cpu_ms"] = spent / double(state.iterations());
}

void BM_SaveHeavyProject(benchmark::State& state) {
  heavy(int(state.range(0)));
  double spent = 0;
  for (auto _ : state) {
    settle(state);
    const double start = cpu_ms();
    save_project();
    spent += cpu_ms() - start;
  }
  count_cpu(state, spent);
  state.counters["files"] = double(std::distance(fs::directory_iterator("Projects/heavy"), {}) + 1);
}

// The floor: what the save wrote, read back, then written again under the
// same names in a folder of its own as the save writes.
void BM_WriteSavedFilesFloor(benchmark::State& state) {
  heavy(int(state.range(0)));
  struct File {
    std::string path, bytes;
  };
  std::vector<File> files;
  double bytes = 0;
  fs::create_directories("Projects/floor");
  for (const auto& e : fs::directory_iterator("Projects/heavy")) {
    std::ifstream in(e.path(), std::ios::binary);
    files.push_back({"Projects/floor/" + e.path().filename().string(), {std::istreambuf_iterator<char>(in), {}}});
    bytes += double(files.back().bytes.size());
  }
  std::ifstream in("Projects/heavy.qgp", std::ios::binary);
  const std::string project_file{std::istreambuf_iterator<char>(in), {}};
  bytes += double(project_file.size());
  auto write_all = [&] {
    for (const File& f : files) tk::replace_file(f.path, f.bytes.data(), f.bytes.size(), false);
    tk::replace_file("Projects/floor.qgp", project_file.data(), project_file.size(), true);
  };
  write_all();  // as the save, each timed write replaces files that are there
  double spent = 0;
  for (auto _ : state) {
    settle(state);
    const double start = cpu_ms();
    write_all();
    spent += cpu_ms() - start;
  }
  count_cpu(state, spent);
  state.counters["files"] = double(files.size() + 1);
  state.counters["MB"] = bytes / 1e6;
}

// The frame pictures encoded as the save encodes them, on every core.
void BM_EncodeHeavyFrames(benchmark::State& state) {
  heavy(int(state.range(0)));
  double bytes = 0;
  const double start = cpu_ms();
  for (auto _ : state) {
    std::vector<size_t> sizes(size_t(g_frames.count()));
    run_jobs(sizes.size(), [&](size_t i) {
      if (auto png = imaging::encode_png(*imaging::image_ptr(g_frames[int(i)].image))) sizes[i] = png->size();
    });
    bytes = 0;
    for (size_t n : sizes) bytes += double(n);
  }
  count_cpu(state, cpu_ms() - start);
  state.counters["frames"] = g_frames.count();
  state.counters["png_MB"] = bytes / 1e6;
}

// Each scale's runs side by side, so that the floor meets the same disk.
void scale_args(benchmark::internal::Benchmark* b, int scale) {
  b->Arg(scale)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SaveHeavyProject)->Apply([](auto* b) { scale_args(b, 1); });
BENCHMARK(BM_WriteSavedFilesFloor)->Apply([](auto* b) { scale_args(b, 1); });
BENCHMARK(BM_EncodeHeavyFrames)->Apply([](auto* b) { scale_args(b, 1); });
BENCHMARK(BM_SaveHeavyProject)->Apply([](auto* b) { scale_args(b, 4); });
BENCHMARK(BM_WriteSavedFilesFloor)->Apply([](auto* b) { scale_args(b, 4); });
BENCHMARK(BM_EncodeHeavyFrames)->Apply([](auto* b) { scale_args(b, 4); });

}  // namespace

BENCHMARK_MAIN();
