// The keyboard as a person meets it, through real X input: a click into a
// window gives it the keyboard, and a window that opened another has it
// back, in the same field, once the other closes. Nothing here asks for a
// window to be activated; the window manager and the toolkit must do it.
#include <unistd.h>

#include <string>

#include "toolkit/gtk_access.h"
#include "toolkit/requester.h"
#include "wintest_fixture.h"

// After gtest: X11's headers define None.
#include <gdk/gdkx.h>

using namespace tk;

namespace {

class Focus : public RealInputTest {
 protected:
  void SetUp() override {
    RealInputTest::SetUp();
    gchar* xdotool = g_find_program_in_path("xdotool");
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
    g_free(xdotool);
    set_requesters(nullptr);  // the real GTK dialogs
    test::take_real_pointer();
  }
};

bool run(const std::string& command) { return system(command.c_str()) == 0; }

// The window that has the X keyboard focus.
bool has_keyboard(int window) {
  return eventually([window] { return gtk_window_is_active(GTK_WINDOW(gtk_window_of(window))); });
}

// A click with the real pointer at (5, 5) inside the widget.
void click(int widget) {
  GtkWidget* g = gtk_widget_of(widget);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_toplevel(g)->window, &x, &y);
  int dx = 0, dy = 0;
  gtk_widget_translate_coordinates(g, gtk_widget_get_toplevel(g), 5, 5, &dx, &dy);
  ASSERT_TRUE(run("xdotool mousemove --sync " + std::to_string(x + dx) + " " + std::to_string(y + dy) +
                  " click 1"));
}

void type(const std::string& keys) { ASSERT_TRUE(run("xdotool type --delay 20 '" + keys + "'")); }

bool text_becomes(int widget, const std::string& want) {
  return eventually([&] { return text(widget) == want; });
}

// In the background, as a person does once the window titled `title` is
// shown and has the keyboard: presses `keys`. The requester that runs
// meanwhile holds the loop.
void press_in(const std::string& title, const std::string& keys) {
  std::string script =
      "w=$(xdotool search --sync --onlyvisible --limit 1 --name '^" + title + "$') && "
      "until [ \"$(xdotool getwindowfocus)\" = \"$w\" ]; do sleep 0.02; done && "
      "xdotool key " + keys;
  const gchar* argv[] = {"sh", "-c", script.c_str(), nullptr};
  ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                            nullptr, nullptr));
}

// The window the newest visible GTK dialog belongs to.
GtkWindow* dialog_owner() {
  GtkWindow* owner = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w; w = w->next)
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      owner = gtk_window_get_transient_for(GTK_WINDOW(w->data));
  g_list_free(all);
  return owner;
}

// A requester whose key never came would hold its loop for ever: after a
// minute the test fails and the dialogs are closed instead.
class RequesterWatchdog {
 public:
  RequesterWatchdog() : source_(g_timeout_add_seconds(60, give_up, nullptr)) {}
  ~RequesterWatchdog() { g_source_remove(source_); }

 private:
  static gboolean give_up(gpointer) {
    ADD_FAILURE() << "a requester was not answered within a minute";
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    g_list_free(all);
    return TRUE;
  }
  guint source_;
};

}  // namespace

// Every kind of sub-window, closed as a person closes it: the window that
// opened it has the keyboard again, in the field that had it.
TEST_F(Focus, GoesBackToTheFieldThatHadItWhenASubWindowCloses) {
  open_window(15, 0, 0, 500, 400, "Main", kWindowResizable | kWindowMinimizeBox | kWindowMaximizeBox);
  disable_window(15, true);
  open_window(40, 100, 100, 300, 200, "Dialog");
  input(kAny, 10, 10, 200, 25, "");
  int second = input(kAny, 10, 50, 200, 25, "");
  ASSERT_TRUE(has_keyboard(40));
  click(second);
  ASSERT_TRUE(has_keyboard(40));
  type("a");
  ASSERT_TRUE(text_becomes(second, "a"));

  struct Case {
    const char* kind;
    std::function<void()> open_and_close;
  } cases[] = {
      {"message box closed with Return",
       [] {
         press_in("Error", "Return");
         message_box("Error", "The name is missing", MessageKind::Error);
       }},
      {"question answered No",
       [] {
         press_in("Confirm", "alt+n");
         EXPECT_EQ(yes_no("Confirm", "Delete it?"), 0);
       }},
      {"file chooser cancelled",
       [] {
         press_in("Select an image", "Escape");
         EXPECT_EQ(open_file("Select an image", "", "All files|*.*", 0).path, "");
       }},
      {"colour chooser cancelled",
       [] {
         // The colour chooser is untitled: found as an untitled window of
         // this program that has the keyboard, whenever the script starts.
         const std::string script =
             "until f=$(xdotool getwindowfocus) && [ \"$(xdotool getwindowpid \"$f\")\" = " +
             std::to_string(getpid()) + " ] && [ -z \"$(xdotool getwindowname \"$f\")\" ]; do sleep 0.02; done; "
             "xdotool key Escape";
         const gchar* argv[] = {"sh", "-c", script.c_str(), nullptr};
         ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                   nullptr, nullptr, nullptr));
         EXPECT_EQ(choose_colour(0x102030), -1);
       }},
      {"child window closed by its program",
       [] {
         disable_window(40, true);
         open_window(41, 150, 150, 200, 100, "Child");
         int field = input(kAny, 10, 10, 150, 25, "");
         ASSERT_TRUE(has_keyboard(41));
         type("c");
         ASSERT_TRUE(text_becomes(field, "c"));
         close_window(41);
         disable_window(40, false);
       }},
  };
  std::string want = "a";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    {
      const RequesterWatchdog watchdog;
      c.open_and_close();
    }
    ASSERT_TRUE(has_keyboard(40));
    type("b");
    want += "b";
    ASSERT_TRUE(text_becomes(second, want)) << text(second);
  }
}

// A message box or question stays above the window that asked it.
TEST_F(Focus, RequestersBelongToTheWindowThatAsked) {
  open_window(15, 0, 0, 500, 400, "Main", kWindowResizable | kWindowMinimizeBox | kWindowMaximizeBox);
  open_window(40, 100, 100, 300, 200, "Dialog");
  ASSERT_TRUE(has_keyboard(40));
  GtkWindow* owner = nullptr;
  g_timeout_add(10, +[](gpointer data) -> gboolean {
                  *static_cast<GtkWindow**>(data) = dialog_owner();
                  return *static_cast<GtkWindow**>(data) == nullptr;
                }, &owner);
  press_in("Error", "Return");
  message_box("Error", "The name is missing", MessageKind::Error);
  EXPECT_EQ(owner, GTK_WINDOW(gtk_window_of(40)));
  EXPECT_TRUE(has_keyboard(40));
}

// A click into a field of a window that does not have the keyboard gives it
// the window and the field, whatever the window's decorations.
TEST_F(Focus, AClickIntoAWindowGivesItTheKeyboard) {
  struct Case {
    const char* kind;
    unsigned flags;
  } cases[] = {{"fixed", 0}, {"minimise box", kWindowMinimizeBox}, {"resizable", kWindowResizable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    open_window(42, 0, 0, 300, 200, "Behind", c.flags);
    int behind = input(kAny, 10, 10, 200, 25, "");
    open_window(43, 400, 300, 300, 200, "Front");
    int front = input(kAny, 10, 10, 200, 25, "");
    ASSERT_TRUE(has_keyboard(43));
    click(behind);
    ASSERT_TRUE(has_keyboard(42));
    type("x");
    ASSERT_TRUE(text_becomes(behind, "x"));
    click(front);
    ASSERT_TRUE(has_keyboard(43));
    type("y");
    ASSERT_TRUE(text_becomes(front, "y"));
    EXPECT_EQ(text(behind), "x");
    close_window(43);
    close_window(42);
  }
}

// Return in a one-line input clicks the window's default button.
TEST_F(Focus, ReturnInAnInputClicksTheDefaultButton) {
  open_window(44, 0, 0, 400, 100, "Enter the project name");
  button(kAny, 10, 65, 100, 25, "Cancel");
  int ok = button(kAny, 290, 65, 100, 25, "OK");
  set_default_button(44, ok);
  int name = input(kAny, 10, 10, 380, 25, "");
  ASSERT_TRUE(has_keyboard(44));
  click(name);
  test::take_events();
  ASSERT_TRUE(run("xdotool type --delay 20 demo && xdotool key Return"));
  ASSERT_TRUE(eventually([&] { return !subtypes_of(ok).empty(); }));
  EXPECT_EQ(text(name), "demo");
}

// A click on a toolbar button runs it and leaves the keyboard where the
// person works: after the window the button opened closes, the arrows reach
// the canvas again, not the buttons.
TEST_F(Focus, AToolbarButtonLeavesTheKeyboardWithTheCanvas) {
  open_window(15, 0, 0, 500, 400, "Main", kWindowResizable | kWindowMinimizeBox | kWindowMaximizeBox);
  disable_window(15, true);
  open_window(40, 100, 100, 400, 300, "Editor");
  int drawing = canvas(kAny, 10, 50, 200, 200);
  struct Case {
    const char* kind;
    int button;
  } cases[] = {{"image button", image_button(kAny, 10, 10, 24, 24, -1)},
               {"toggle image button", image_button(kAny, 40, 10, 24, 24, -1, kImageButtonToggle)}};
  ASSERT_TRUE(has_keyboard(40));
  click(drawing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    click(c.button);
    ASSERT_TRUE(eventually([&] { return !subtypes_of(c.button).empty(); }));
    disable_window(40, true);
    open_window(41, 150, 150, 200, 100, "Shift objects");
    ASSERT_TRUE(has_keyboard(41));
    close_window(41);
    disable_window(40, false);
    ASSERT_TRUE(has_keyboard(40));
    ASSERT_TRUE(run("xdotool key Right"));
    ASSERT_TRUE(eventually([&] {
      for (const Event& e : test::take_events())
        if (e.object == drawing && e.subtype == kCanvasKeyDown) return e.key == kKeyRight;
      return false;
    }));
  }
}
