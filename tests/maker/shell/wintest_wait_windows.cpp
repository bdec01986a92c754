// The "Please wait..." windows of Save, its export and Open: drawn before
// their work, and timed on screen with the real clock.
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>

#include "maker/project/save_project.h"
#include "maker/shell/startup.h"
#include "shell_fixture.h"

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Each "Please wait..." window's time on screen, from the X server's word
// that it is shown (the map event comes after it) to the moment the program
// takes it down: never more than the time a person could see it.
class WaitWindowWatch {
 public:
  struct Shown {
    double seconds;
    std::vector<std::string> files_then;  // of the watched ones, those written by the close
  };
  explicit WaitWindowWatch(std::vector<std::string> files) : files_(std::move(files)) {
    map_ = g_signal_lookup("map-event", GTK_TYPE_WIDGET);
    unmap_ = g_signal_lookup("unmap", GTK_TYPE_WIDGET);
    map_hook_ = g_signal_add_emission_hook(map_, 0, on_map, this, nullptr);
    unmap_hook_ = g_signal_add_emission_hook(unmap_, 0, on_unmap, this, nullptr);
  }
  ~WaitWindowWatch() {
    g_signal_remove_emission_hook(map_, map_hook_);
    g_signal_remove_emission_hook(unmap_, unmap_hook_);
  }
  std::vector<Shown> shown;

 private:
  using Clock = std::chrono::steady_clock;
  static GtkWidget* wait_window(const GValue* values) {
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    const char* title = GTK_IS_WINDOW(widget) ? gtk_window_get_title(GTK_WINDOW(widget)) : nullptr;
    return title && std::string(title) == "Please wait..." ? widget : nullptr;
  }
  static gboolean on_map(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
    if (GtkWidget* w = wait_window(values)) static_cast<WaitWindowWatch*>(self)->mapped_[w] = Clock::now();
    return TRUE;
  }
  static gboolean on_unmap(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
    auto* watch = static_cast<WaitWindowWatch*>(self);
    auto found = watch->mapped_.find(wait_window(values));
    if (found == watch->mapped_.end()) return TRUE;
    Shown s{std::chrono::duration<double>(Clock::now() - found->second).count(), {}};
    for (const std::string& f : watch->files_)
      if (exists(f)) s.files_then.push_back(f);
    watch->shown.push_back(s);
    watch->mapped_.erase(found);
    return TRUE;
  }

  std::vector<std::string> files_;
  guint map_, unmap_;
  gulong map_hook_, unmap_hook_;
  std::map<GtkWidget*, Clock::time_point> mapped_;
};

// Notes, when the first "Please wait..." window is first drawn, what
// `done_then` says of the work.
class FirstWaitWindowDrawn {
 public:
  explicit FirstWaitWindowDrawn(std::function<std::string()> done_then) : done_then_(std::move(done_then)) {
    expose_ = g_signal_lookup("expose-event", GTK_TYPE_WIDGET);
    hook_ = g_signal_add_emission_hook(expose_, 0, on_expose, this, nullptr);
  }
  ~FirstWaitWindowDrawn() { g_signal_remove_emission_hook(expose_, hook_); }
  bool drawn = false;
  std::string work_done;  // by then

 private:
  static gboolean on_expose(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* self = static_cast<FirstWaitWindowDrawn*>(data);
    GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(g_value_get_object(&values[0])));
    const char* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
    if (!self->drawn && title && std::string(title) == "Please wait...") {
      self->drawn = true;
      self->work_done = self->done_then_();
    }
    return TRUE;
  }
  std::function<std::string()> done_then_;
  guint expose_;
  gulong hook_;
};

int window_titled(const std::string& title) {
  for (int w : tk::test::open_windows())
    if (tk::window_title(w) == title) return w;
  return -1;
}

}  // namespace

// Save and Open draw their wait window before their work, which holds up
// the loop for as long as it runs: a window drawn only afterwards would
// leave the user looking at a frozen main window meanwhile.
TEST_F(ShellTest, WaitWindowsAreDrawnBeforeTheWork) {
  new_sprite();
  g_project_name = "drawn";
  struct Case {
    const char* command;
    std::function<void()> start;
    std::function<std::string()> work_done;  // "" while nothing is done
  } cases[] = {
      {"Save", [] { tk::test::press_key(kMainWindow, 'S', tk::kControl); },
       [] { return exists("Projects/drawn.qgp") || exists("Projects/drawn") ? "files written" : ""; }},
      {"Open",
       [] {
         // The load log shows how far the reading has gone.
         g_debug_log = 1;
         open_debug_window();
         tk::test::when_idle([] {
           int dialog = window_titled("Open a project...");
           ASSERT_NE(dialog, -1);
           for (int w : tk::test::widgets_of_window(dialog))
             if (tk::widget_kind(w) == tk::WidgetKind::ListView) {
               tk::test::choose_item(w, 0);
               tk::test::click(tk::test::find_widget(dialog, "Open"));
             }
         });
         tk::test::press_key(kMainWindow, 'O', tk::kControl);
       },
       [] { return tk::text(kDebugText).find("File version") != std::string::npos ? "file read" : ""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    FirstWaitWindowDrawn watch(c.work_done);
    c.start();
    run_loop();
    EXPECT_TRUE(watch.drawn);
    EXPECT_EQ(watch.work_done, "");
  }
  EXPECT_EQ(g_project_name, "drawn");
  EXPECT_EQ(g_sprites.count(), 1);
}

// With the real clock: each wait window of Save stays on screen for its full
// second after its work, however late the window manager shows it.
TEST_F(ShellTest, SaveAndExportWaitWindowsStayAFullSecondOnScreen) {
  new_scene();
  g_project_name = "timed";
  const std::string project = "Projects/timed.qgp", game = "Projects/timed/game.js";
  WaitWindowWatch watch({project, game});
  tk::set_instant_pause(false);
  tk::test::press_key(kMainWindow, 'S', tk::kControl);
  run_loop();
  tk::set_instant_pause(true);
  // "SAVING PROJECT...", then the export's: its first window, the
  // extension scan's over it (closed without a pause) and its second.
  struct Expected {
    double least_seconds;
    std::vector<std::string> written;
  } expected[] = {{1.0, {project}}, {0.0, {project}}, {1.0, {project, game}}, {1.0, {project, game}}};
  ASSERT_EQ(watch.shown.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(watch.shown[i].seconds, expected[i].least_seconds);
    EXPECT_EQ(watch.shown[i].files_then, expected[i].written);
  }
}
