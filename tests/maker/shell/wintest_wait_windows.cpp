// The "Please wait..." windows of Save and its export, timed on screen with
// the real clock.
#include <gtk/gtk.h>

#include <chrono>
#include <map>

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

}  // namespace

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
  // "SAVING PROJECT...", then the export's two windows.
  ASSERT_EQ(watch.shown.size(), 3u);
  const std::vector<std::string> written[] = {{project}, {project, game}, {project, game}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(watch.shown[i].seconds, 1.0);
    EXPECT_EQ(watch.shown[i].files_then, written[i]);
  }
}
