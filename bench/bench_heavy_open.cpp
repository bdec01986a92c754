// Opening the heavy project and the code window of its long event, at 1x
// and 4x, pauses off, each beside its floor in the same run:
// - the open itself (open_project_file, the browser left empty), and the
//   open as File > Open runs it after the project is chosen (the browser of
//   the project open before rebuilt for the new one, and everything drawn),
//   beside reading the project file and decoding every picture of the
//   project folder on every core, as opening does;
// - the code window of the long event until it is shown and drawn, beside
//   a window of the same size holding a bare editor given the same text.
// Needs a display for the windows (the open shows its wait window too).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/heavy_project.h"
#include "codeeditor/code_editor.h"
#include "imaging/codec.h"
#include "maker/codewindows/code_windows.h"
#include "maker/common/window_numbers.h"
#include "maker/project/jobs.h"
#include "maker/project/records.h"
#include "maker/shell/builtin_pictures.h"
#include "maker/shell/main_window.h"
#include "maker/shell/open_project.h"
#include "maker/shell/resource_browser.h"
#include "toolkit/files.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

namespace {

namespace fs = std::filesystem;

// A working directory holding the heavy project of one scale saved as
// "heavy", with the pictures opening decodes.
struct Heavy {
  ScratchDirectory scratch;
  HeavyProject made;
  std::vector<std::string> pictures;
  explicit Heavy(int scale) {
    write_heavy_project("heavy", scale, &made);
    for (const fs::directory_entry& e : fs::directory_iterator("Projects/heavy"))
      if (e.path().extension() == ".png") pictures.push_back(e.path().string());
  }
};

// The heavy project of the scale, open in the program (the lists hold the
// project of the scale last asked for).
Heavy& heavy(int scale) {
  static std::map<int, std::unique_ptr<Heavy>> made;
  static int current = 0;
  if (!made.count(scale)) made[scale] = std::make_unique<Heavy>(scale);
  Heavy& h = *made[scale];
  if (current != scale) {
    fs::current_path(h.scratch.dir);
    open_project_file("heavy");
    current = scale;
  }
  return h;
}

// The toolkit with the main window, as the program has it.
bool with_display(benchmark::State& state) {
  static bool started = false;
  if (!started && start_toolkit(state)) {
    started = true;
    tk::set_instant_pause(true);
    reset_program_values();
    load_main_fonts();
    load_builtin_pictures();
    build_main_window();
    tk::resize_window(kMainWindow, tk::kKeep, tk::kKeep, 1280, 1000);
    tk::process_pending();
  }
  return started;
}

// Frees the browser's widgets (untimed), so that it is empty.
void empty_browser() {
  for (const ResourceEntry& e : g_resource_entries) tk::free_widget(e.widget);
  g_resource_entries.clear();
  tk::process_pending();
}

void BM_OpenHeavyProject(benchmark::State& state) {
  if (!with_display(state)) return;
  heavy(int(state.range(0)));
  empty_browser();
  for (auto _ : state) open_project_file("heavy");
  state.counters["objects"] = g_objects.count();
}

void BM_FileOpenHeavyProject(benchmark::State& state) {
  if (!with_display(state)) return;
  heavy(int(state.range(0)));
  rebuild_resource_panel();
  tk::process_pending();
  for (auto _ : state) {
    open_project_file("heavy");
    rebuild_resource_panel();
    tk::process_pending();
  }
  state.counters["entries"] = g_resource_entries.count();
  empty_browser();
}

void BM_OpenHeavyProjectFloor(benchmark::State& state) {
  if (!with_display(state)) return;
  Heavy& h = heavy(int(state.range(0)));
  for (auto _ : state) {
    std::string bytes;
    tk::read_small_file("Projects/heavy.qgp", size_t(1) << 30, bytes);
    benchmark::DoNotOptimize(bytes.data());
    run_jobs(h.pictures.size(), [&](size_t k) { benchmark::DoNotOptimize(imaging::decode_image_file(h.pictures[k])); });
  }
  state.counters["pictures"] = double(h.pictures.size());
}

// Runs `open` (which waits in its window) until every window but the main
// one is shown and drawn, then leaves by "Cancel"; seconds to drawn.
double seconds_to_drawn(const std::function<void()>& open) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point drawn = start;
  tk::test::when_idle([&] {
    for (int w : tk::test::open_windows())
      if (w != kMainWindow) tk::test::settle(w);
    drawn = Clock::now();
    tk::test::leave_window({"Cancel"});
  });
  open();
  return std::chrono::duration<double>(drawn - start).count();
}

void BM_OpenLongEventCode(benchmark::State& state) {
  if (!with_display(state)) return;
  const int script = heavy(int(state.range(0))).made.long_code_script;
  tk::set_test_mode(true);
  for (auto _ : state) state.SetIterationTime(seconds_to_drawn([&] { open_event_code_editor(script); }));
  tk::set_test_mode(false);
  state.counters["lines"] = 10000 * double(state.range(0));
}

void BM_OpenLongEventCodeFloor(benchmark::State& state) {
  if (!with_display(state)) return;
  const std::string code = g_scripts[heavy(int(state.range(0))).made.long_code_script].code;
  tk::set_test_mode(true);
  for (auto _ : state)
    state.SetIterationTime(seconds_to_drawn([&] {
      int window = tk::open_window(tk::kAny, 0, 0, 800, 600, "floor", tk::kWindowResizable | tk::kWindowCentred);
      int cancel = tk::button(tk::kAny, 10, 565, 65, 25, "Cancel");
      int editor = codeeditor::create_code_editor(tk::kAny, 10, 45, 780, 510, nullptr, 0);
      codeeditor::editor_send(editor, SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(code.c_str()));
      while (tk::wait_event().object != cancel) {
      }
      tk::close_window(window);
    }));
  tk::set_test_mode(false);
}

// Each beside its floor, scale by scale.
#define HEAVY_BENCHMARK(name, time) \
  BENCHMARK(name)->Arg(1)->Arg(4)->ArgName("scale")->time()->Unit(benchmark::kMillisecond)->Iterations(5)
HEAVY_BENCHMARK(BM_OpenHeavyProject, UseRealTime);
HEAVY_BENCHMARK(BM_FileOpenHeavyProject, UseRealTime);
HEAVY_BENCHMARK(BM_OpenHeavyProjectFloor, UseRealTime);
HEAVY_BENCHMARK(BM_OpenLongEventCode, UseManualTime);
HEAVY_BENCHMARK(BM_OpenLongEventCodeFloor, UseManualTime);

}  // namespace

BENCHMARK_MAIN();
