// Whole actions on the heavy project's big scene (4000 x 3000; 20,000
// instances and 5,000 tiles at 1x, four times as many at 4x), each beside
// its floor in the same run:
// - EditorInputUntilDrawn: the scene editor runs its own loop with its 33 ms
//   redraw timer; the time runs from the input given to the editor (a click
//   with Select, Remove or Place, an arrow key) until the canvas is painted
//   again and the X server is through with it. Inputs come at every phase of
//   the timer, so these include its wait (16 ms on average; slowest_ms is
//   the slowest input of a run). The floor, Nothing, is an event of the
//   window that changes nothing, which the editor redraws whole all the same.
// - EditorOpen: from the call until the scene shows in the canvas on screen;
//   the floor is opening the editor on one of the project's small scenes.
// - WorkThenTick: the same inputs without a window: the canvas rule, then
//   what a timer tick after it does (the status, and what it changed painted
//   where it is in sight). The floor, Nothing, is a tick after a change it
//   cannot bound: draw list, status and all in sight painted.
// - CanvasRule: the rule alone (with the draw list following the records it
//   changed); its floor is one pass over the instances that reads where each
//   is. DrawList is the list built anew.
// Needs a display for the Editor ones.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/heavy_project.h"
#include "imaging/codec.h"
#include "imaging/draw.h"
#include "imaging/image.h"
#include "maker/graphics/scene_canvas.h"
#include "maker/graphics/scene_editor.h"
#include "maker/project/records.h"
#include "maker/resource_editors.h"
#include "maker/shell/builtin_pictures.h"
#include "toolkit/gtk_access.h"
#include "toolkit/menu.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDialogWindow = 63, kDoneButton = 65;
constexpr int kSightW = 678, kSightH = 524;  // the editor's scroll area less its scroll bars
constexpr int kActionsPerRun = 8;
constexpr int kNoWidget = -2;  // an event of the window from no widget

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The k-th point clicked: spread over the part of the scene in sight.
int point_x(int k) { return 20 + (k * 97) % (kSightW - 40); }
int point_y(int k) { return 20 + (k * 61) % (kSightH - 40); }

// In the editor only what an input changes is painted again, so a click
// there must hit: a point of one of the instances in sight, another for each k.
std::pair<int, int> hitting_point(const std::string& scene, int k) {
  const NameIndex sprites = sprites_by_name(), frames = frames_by_sprite();
  std::vector<const GameObject*> in_sight;
  for (const GameObject& o : g_objects)
    if (o.is_prototype == 0 && o.scene_name == scene && o.x >= 20 && o.x < kSightW - 20 && o.y >= 20 &&
        o.y < kSightH - 20)
      in_sight.push_back(&o);
  for (size_t n = 0; n < in_sight.size(); ++n) {
    const GameObject& o = *in_sight[(size_t(k) * 7919 + n) % in_sight.size()];
    for (int dy = -16; dy <= 16; dy += 2)
      for (int dx = -16; dx <= 16; dx += 2)
        if (instance_hit(o, sprites, frames, o.x + dx, o.y + dy)) return {o.x + dx, o.y + dy};
  }
  return {point_x(k), point_y(k)};
}

// The heavy project at one scale, in a scratch working directory, its tiles
// with their pictures cut from their backgrounds as opening cuts them.
struct World {
  ScratchDirectory scratch;
  HeavyProject project;
  int big = -1, small = -1;  // indices in g_scenes
  bool warm = false;

  explicit World(int scale) {
    g_project_folder = scratch.dir + "/_temp_heavy";
    g_project_name = "";
    project = build_heavy_project(scale);
    std::map<std::string, int> pictures;
    for (Tile& t : g_tiles) {
      auto [at, fresh] = pictures.emplace(t.background_name, -1);
      if (fresh)
        for (const Background& b : g_backgrounds)
          if (b.name == t.background_name) {
            at->second = imaging::load_image_file(imaging::kAnyImage, g_project_folder + "/" + b.image_file);
            break;
          }
      t.image = imaging::grab_image(at->second, t.source_left, t.source_top, t.width, t.height);
    }
    for (auto& [name, picture] : pictures) imaging::free_image(picture);
    for (int i = 0; i < g_scenes.count(); ++i) {
      if (g_scenes[i].name == project.big_scene) big = i;
      else if (small < 0) small = i;
    }
    g_scene_show_grid = 1;
  }
  ~World() {
    clear_resource_lists();
    imaging::free_all_images();
  }
};

std::unique_ptr<World> g_world;

World& world(int scale) {
  if (!g_world || g_world->project.scale != scale) {
    g_world.reset();
    g_world = std::make_unique<World>(scale);
  }
  return *g_world;
}

// ---- the actions without a window ----

enum Action { kSelect, kRemove, kPlace, kArrow, kNothing };
const char* const kActionNames[] = {"Select", "Remove", "Place", "Arrow", "Nothing"};

struct Work {
  SceneCanvasState st;
  imaging::Image target;
  explicit Work(World& w) : target(g_scenes[w.big].width, g_scenes[w.big].height) {
    st.scene = w.big;
    st.tab = kSceneTabObjects;
    load_background_picture(st.background_picture, g_scenes[w.big].background_name);
    for (const GameObject& o : g_objects)
      if (o.is_prototype == 1) {
        st.object_to_place = o.name;
        break;
      }
  }
  ~Work() {
    free_scene_canvas_pictures(st);
    for (GameObject& o : g_objects) o.selected = 0;
  }
  // What the editor's timer does after a change of any kind: the draw list
  // and status, then all in sight painted.
  void tick() {
    update_scene_status(st);
    draw_scene(st, target, 0, 0, kSightW, kSightH);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  // What it does after events of the canvas: the status, then what they
  // changed painted where it is in sight.
  void canvas_tick() {
    const SceneRect part = take_changed_part(st);
    set_scene_status(st);
    const int x0 = std::max(part.x0, 0), y0 = std::max(part.y0, 0);
    const int x1 = std::min(part.x1, kSightW), y1 = std::min(part.y1, kSightH);
    if (x0 < x1 && y0 < y1) draw_scene(st, target, x0, y0, x1 - x0, y1 - y0);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  void event(int subtype, int x, int y, int key = 0) {
    scene_canvas_event(st, tk::Event{tk::kEventWidget, kDialogWindow, 1, subtype, x, y, 0, key, 0});
  }
};

void BM_Work(benchmark::State& state, Action action) {
  const int scale = int(state.range(0));
  World& w = world(scale);
  Work work(w);
  work.st.object_action = action == kRemove ? kSceneRemove : action == kPlace ? kScenePlace : kSceneSelect;
  if (action == kArrow) work.event(tk::kLeftClick, point_x(0), point_y(0));  // what the arrows move
  work.tick();
  int k = 1;
  for (auto _ : state) {
    if (action == kArrow)
      work.event(tk::kCanvasKeyDown, 0, 0, k % 2 ? tk::kKeyRight : tk::kKeyLeft);
    else if (action != kNothing)
      work.event(tk::kLeftClick, point_x(k), point_y(k));
    if (action == kNothing)
      work.tick();
    else
      work.canvas_tick();
    ++k;
  }
  state.counters["items"] = double(g_scene_draw_list.size());
}

// The rule alone; Nothing here is the floor: one pass over the instances
// of the scene, reading where each is.
void BM_CanvasRule(benchmark::State& state, Action action) {
  World& w = world(int(state.range(0)));
  Work work(w);
  work.st.object_action = action == kRemove ? kSceneRemove : action == kPlace ? kScenePlace : kSceneSelect;
  if (action == kArrow) work.event(tk::kLeftClick, point_x(0), point_y(0));
  const std::string& scene = g_scenes[w.big].name;
  int k = 1;
  for (auto _ : state) {
    if (action == kNothing) {
      int near = 0;
      for (const GameObject& o : g_objects)
        near += o.is_prototype == 0 && o.scene_name == scene && o.x <= point_x(k) && point_x(k) < o.x + 64 &&
                o.y <= point_y(k) && point_y(k) < o.y + 64;
      benchmark::DoNotOptimize(near);
    } else if (action == kArrow) {
      work.event(tk::kCanvasKeyDown, 0, 0, k % 2 ? tk::kKeyRight : tk::kKeyLeft);
    } else {
      work.event(tk::kLeftClick, point_x(k), point_y(k));
    }
    ++k;
  }
}

void BM_DrawList(benchmark::State& state) {
  World& w = world(int(state.range(0)));
  for (auto _ : state) build_scene_draw_list(g_scenes[w.big].name);
  state.counters["items"] = double(g_scene_draw_list.size());
}

// ---- the actions in the editor ----

// Watches the exposes of the editor's scene canvas: GTK's own handling of
// each runs first, then the X server is waited for.
struct ExposeWatch {
  GtkWidget* canvas = nullptr;
  std::function<void()> on_drawn;  // called once per expose of the canvas

  ExposeWatch() { gdk_event_handler_set(&ExposeWatch::handle, this, nullptr); }
  ~ExposeWatch() { gdk_event_handler_set(&ExposeWatch::gtk_only, nullptr, nullptr); }
  ExposeWatch(const ExposeWatch&) = delete;
  ExposeWatch& operator=(const ExposeWatch&) = delete;

  static void gtk_only(GdkEvent* e, gpointer) { gtk_main_do_event(e); }
  static void handle(GdkEvent* e, gpointer data) {
    auto* self = static_cast<ExposeWatch*>(data);
    gtk_main_do_event(e);
    if (e->type != GDK_EXPOSE) return;
    if (!self->canvas) self->canvas = scene_canvas_widget();
    if (!self->canvas || gtk_get_event_widget(e) != self->canvas || !self->on_drawn) return;
    gdk_flush();
    self->on_drawn();
  }
  static int scene_canvas() {
    int seen = 0;
    for (int w : tk::test::widgets_of_window(kDialogWindow))
      if (tk::widget_kind(w) == tk::WidgetKind::Canvas && seen++ == 1) return w;
    return -1;
  }
  static GtkWidget* scene_canvas_widget() {
    const int w = scene_canvas();
    return w < 0 ? nullptr : tk::gtk_widget_of(w);
  }
};

int nth_widget(tk::WidgetKind kind, int n) {
  for (int w : tk::test::widgets_of_window(kDialogWindow))
    if (tk::widget_kind(w) == kind && n-- == 0) return w;
  return -1;
}

void after_ms(int ms, std::function<void()> step) {
  auto* held = new std::function<void()>(std::move(step));
  g_timeout_add(guint(ms), [](gpointer p) -> gboolean {
    std::unique_ptr<std::function<void()>> step(static_cast<std::function<void()>*>(p));
    (*step)();
    return FALSE;
  }, held);
}

// One run of the editor on the big scene: the tab and action are set up,
// then kActionsPerRun inputs are each timed until drawn; the editor is then
// left with "Done". The pause before each input moves it through the phases
// of the redraw timer.
std::vector<double> run_editor(const World& w, Action action) {
  std::vector<double> times;
  ExposeWatch watch;
  Clock::time_point given;
  bool waiting = false;
  std::function<void(int)> input;
  auto next = [&](int k) {
    if (k == kActionsPerRun) return tk::post_event(tk::kEventWidget, kDialogWindow, kDoneButton, tk::kLeftClick);
    after_ms(100 + k * 33 / kActionsPerRun, [&, k] { input(k); });
  };
  input = [&](int k) {
    const int canvas = ExposeWatch::scene_canvas();
    const std::pair<int, int> aim = action == kPlace ? std::pair{point_x(k + 1), point_y(k + 1)}
                                                     : hitting_point(g_scenes[w.big].name, k + 1);
    watch.on_drawn = [&, k] {
      if (!waiting) return;
      waiting = false;
      times.push_back(seconds_since(given));
      next(k + 1);
    };
    waiting = true;
    given = Clock::now();
    if (action == kArrow)
      tk::test::press_key(kDialogWindow, k % 2 ? tk::kKeyLeft : tk::kKeyRight);
    else if (action == kNothing)
      tk::post_event(tk::kEventWidget, kDialogWindow, kNoWidget, tk::kChange);
    else
      tk::test::click_at(canvas, aim.first, aim.second);
  };
  after_ms(300, [&] {
    tk::test::choose_item(nth_widget(tk::WidgetKind::Panel, 0), kSceneTabObjects);
    // The canvas takes the keyboard with a click; for the arrows the click
    // selects what they move.
    tk::test::choose_item(nth_widget(tk::WidgetKind::DropDown, 1), kSceneSelect);
    const auto [x, y] = hitting_point(g_scenes[w.big].name, 0);
    tk::test::click_at(ExposeWatch::scene_canvas(), x, y);
    const int chosen = action == kRemove ? kSceneRemove : action == kPlace ? kScenePlace : kSceneSelect;
    tk::test::choose_item(nth_widget(tk::WidgetKind::DropDown, 1), chosen);
    after_ms(300, [&] { next(0); });
  });
  edit_scene(g_scenes[w.big].name);
  for (GameObject& o : g_objects) o.selected = 0;
  return times;
}

// Whether the scene shows on screen in the canvas: the canvas is black
// until its first paint, and the grid line down its left edge is drawn
// with XOR, which turns any black of the scene under it white.
bool scene_on_screen(GtkWidget* canvas) {
  bool shown = false;
  for (auto [x, y] : {std::pair{0, 5}, std::pair{5, 0}}) {
    GdkImage* pixel = gdk_drawable_get_image(canvas->window, x, y, 1, 1);
    if (!pixel) continue;
    shown = shown || gdk_image_get_pixel(pixel, 0, 0) != 0;
    g_object_unref(pixel);
  }
  return shown;
}

// Seconds from the call until the scene shows in the canvas on screen; the
// editor is then left with "Done".
double open_editor(int scene) {
  ExposeWatch watch;
  double seconds = -1;
  const Clock::time_point start = Clock::now();
  watch.on_drawn = [&] {
    if (seconds >= 0 || !scene_on_screen(watch.canvas)) return;
    seconds = seconds_since(start);
    tk::post_event(tk::kEventWidget, kDialogWindow, kDoneButton, tk::kLeftClick);
  };
  edit_scene(g_scenes[scene].name);
  return seconds;
}

bool start_editor(benchmark::State& state) {
  static bool started = false;
  if (!started && start_toolkit(state)) {
    tk::set_instant_pause(true);
    load_builtin_pictures();
    connect_resource_editors();
    started = true;
  }
  return started;
}

// The first opening in a process pays for what GTK sets up once.
World& warm_world(int scale) {
  World& w = world(scale);
  if (!w.warm) open_editor(w.small);
  w.warm = true;
  return w;
}

void BM_Editor(benchmark::State& state, Action action) {
  if (!start_editor(state)) return;
  World& w = warm_world(int(state.range(0)));
  std::vector<double> times = run_editor(w, action);
  if (times.size() != size_t(kActionsPerRun)) {
    state.SkipWithError("the canvas was not drawn");
    return;
  }
  state.counters["slowest_ms"] = 1000 * *std::max_element(times.begin(), times.end());
  for (auto _ : state) {
    state.SetIterationTime(times.back());
    times.pop_back();
  }
}

void BM_EditorOpen(benchmark::State& state, bool big) {
  if (!start_editor(state)) return;
  World& w = warm_world(int(state.range(0)));
  for (auto _ : state) state.SetIterationTime(open_editor(big ? w.big : w.small));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Scale by scale, so that each heavy project is built once.
  for (int scale : {1, 4}) {
    auto add = [&](const std::string& name, auto fn) {
      return benchmark::RegisterBenchmark(name.c_str(), fn)->Arg(scale)->Unit(benchmark::kMillisecond);
    };
    for (Action a : {kNothing, kSelect, kRemove, kPlace, kArrow})
      add(std::string("BM_WorkThenTick/") + kActionNames[a], [a](benchmark::State& s) { BM_Work(s, a); })
          ->Iterations(10)
          ->Repetitions(5);
    for (Action a : {kNothing, kSelect, kRemove, kPlace, kArrow})
      add(std::string("BM_CanvasRule/") + kActionNames[a], [a](benchmark::State& s) { BM_CanvasRule(s, a); })
          ->Iterations(20)
          ->Repetitions(5);
    add("BM_CanvasRule/DrawList", BM_DrawList)->Iterations(20)->Repetitions(5);
    add("BM_EditorOpen/SmallScene", [](benchmark::State& s) { BM_EditorOpen(s, false); })
        ->UseManualTime()->Iterations(1)->Repetitions(5);
    add("BM_EditorOpen/BigScene", [](benchmark::State& s) { BM_EditorOpen(s, true); })
        ->UseManualTime()->Iterations(1)->Repetitions(5);
    for (Action a : {kNothing, kSelect, kRemove, kPlace, kArrow})
      add(std::string("BM_EditorInputUntilDrawn/") + kActionNames[a], [a](benchmark::State& s) { BM_Editor(s, a); })
          ->UseManualTime()
          ->Iterations(kActionsPerRun)
          ->Repetitions(5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();
  return 0;
}
