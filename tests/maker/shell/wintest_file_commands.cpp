// The File commands as the main loop runs them: Save and Save as export
// only a named project, Open shows the comments afterwards, Run game needs
// a name.
#include <gtk/gtk.h>

#include <chrono>
#include <map>

#include "shell_fixture.h"

namespace {

int window_with_title(const std::string& title) {
  for (int w = tk::kFirstDynamicNumber; w < tk::kFirstDynamicNumber + 1000; ++w)
    if (tk::window_exists(w) && tk::window_title(w) == title) return w;
  return -1;
}

// Answers the project name dialog with `name`, or cancels it for "".
void answer_project_name(const std::string& name) {
  tk::test::when_idle([name] {
    int dialog = window_with_title("Enter the project name");
    ASSERT_NE(dialog, -1);
    if (name.empty()) {
      tk::test::click(tk::test::find_widget(dialog, "Cancel"));
      return;
    }
    for (int w : tk::test::widgets_of_window(dialog))
      if (tk::widget_kind(w) == tk::WidgetKind::Input) {
        tk::set_text(w, "");
        tk::test::type_text(w, name);
      }
    tk::test::click(tk::test::find_widget(dialog, "OK"));
  });
}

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

TEST_F(ShellTest, SaveWithTheNameRequestCancelledExportsNothing) {
  new_scene();
  answer_project_name("");
  tk::test::press_key(kMainWindow, 'S', tk::kControl);
  run_loop();
  EXPECT_EQ(g_project_name, "");
  EXPECT_TRUE(std::filesystem::is_empty("Projects"));
  EXPECT_EQ(g_project_modified, 1);
}

TEST_F(ShellTest, SaveAndSaveAsWriteAndExportTheNamedProject) {
  new_scene();
  answer_project_name("first");
  tk::test::click(g_toolbar_buttons[2]);  // Save game
  run_loop();
  EXPECT_EQ(g_project_name, "first");
  EXPECT_TRUE(exists("Projects/first.qgp"));
  EXPECT_TRUE(exists("Projects/first/game.js"));
  EXPECT_TRUE(exists("Projects/first/index.html"));
  EXPECT_EQ(tk::window_title(kMainWindow), "Quillop Game Maker v1.2.7 - first");
  EXPECT_EQ(g_project_modified, 0);
  EXPECT_TRUE(ask_->messages().empty()) << ask_->messages()[0];

  answer_project_name("second");
  tk::test::choose_menu_item(kItemSaveAs);
  run_loop();
  EXPECT_TRUE(exists("Projects/second.qgp"));
  EXPECT_TRUE(exists("Projects/second/game.js"));
  EXPECT_EQ(tk::window_title(kMainWindow), "Quillop Game Maker v1.2.7 - second");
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
  // "SAVING PROJECT...", then the export's two windows.
  ASSERT_EQ(watch.shown.size(), 3u);
  const std::vector<std::string> written[] = {{project}, {project, game}, {project, game}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(watch.shown[i].seconds, 1.0);
    EXPECT_EQ(watch.shown[i].files_then, written[i]);
  }
}

TEST_F(ShellTest, RunGameNeedsASavedProject) {
  tk::test::press_key(kMainWindow, tk::kKeyF1 + 4);  // F5
  run_loop();
  ASSERT_EQ(ask_->messages().size(), 1u);
  EXPECT_EQ(ask_->messages()[0], "Please save your game.");
}

TEST_F(ShellTest, CancelledOpenStillShowsTheCommentsOfTheProjectThatStays) {
  g_game_settings[0].comments = "kept\r\ncomments";
  std::string shown;
  tk::test::when_idle([] {
    int dialog = window_with_title("Open a project...");
    ASSERT_NE(dialog, -1);
    tk::test::click(tk::test::find_widget(dialog, "Cancel"));
  });
  tk::test::when_idle([&] {
    ASSERT_TRUE(tk::window_exists(136));
    shown = tk::window_title(136);
    tk::test::click(tk::test::find_widget(136, "OK"));
  });
  tk::test::press_key(kMainWindow, 'O', tk::kControl);
  run_loop();
  EXPECT_EQ(shown, "Game comments");
  EXPECT_EQ(g_game_settings[0].comments, "kept\r\ncomments");
  EXPECT_EQ(tk::test::idle_actions_left(), 0);

  // Without comments nothing is shown after the dialog.
  g_game_settings[0].comments = "";
  tk::test::when_idle([] {
    tk::test::click(tk::test::find_widget(window_with_title("Open a project..."), "Cancel"));
  });
  tk::test::choose_menu_item(kItemOpen);
  run_loop();
  EXPECT_FALSE(tk::window_exists(136));
}
