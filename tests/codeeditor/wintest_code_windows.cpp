// The code windows, driven as a user would through the toolkit's test
// drivers: what OK stores, what Cancel and the close box leave alone, the help
// lines and the remembered geometry.
#include "maker/codewindows/code_windows.h"

#include <functional>

#include "tests/codeeditor/editor_fixture.h"
#include "toolkit/testing.h"

namespace editor_test {
namespace {

// Window number shared by two roles. The global-variables and custom-functions windows open as
// this number, which is why their titles are read from it. The event and scene tests first open
// their own parent dialog under it, then check that it is disabled and that the help timer sits on
// it.
constexpr int kDialog = 63;

// Each test starts from an empty project and reset game settings, with the toolkit in test mode so
// requesters take their answers from ask_. Actions queued with when_idle run while the opened code
// window waits for the user. A test therefore queues its actions first and then calls the opening
// function. It checks what was stored after that call returns, and by then the window is gone.
class CodeWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    clear_project();
    reset_game_settings();
    tk::set_test_mode(true);
    // Toolkit-reported problems become non-fatal gtest failures, so a test keeps running far
    // enough to close its window.
    tk::set_failure_handler([](const std::string& reason) { ADD_FAILURE() << reason; });
    // Bounds the idle timer; with no when_idle actions left, no scripted window can wait here for
    // ever.
    tk::set_idle_timer_budget(1000);
  }
  void TearDown() override {
    // A leftover scripted answer means a question the test counted on was never asked.
    EXPECT_EQ(ask_.unanswered(), 0) << "answers left over";
    tk::set_test_mode(false);
    tk::set_failure_handler(nullptr);
    // Removes any window a failed test left open, so the next test starts with none.
    tk::close_all_windows();
  }

  // The window holding the code editor.
  static int code_window() { return tk::widget_window(kCodeEditorWidget); }
  // Finds a widget of the code window by its text; find_widget gives -1 when no widget matches.
  static int button(const char* text) { return tk::test::find_widget(code_window(), text); }
  static void type_into_editor(const std::string& text) {
    // Moving the caret to the end first makes the replace an append. For example, "var a = 1;\r\n"
    // followed by "var b = 2;\n" becomes "var a = 1;\r\nvar b = 2;\n".
    editor_send(kCodeEditorWidget, SCI_DOCUMENTEND);
    // The pointer refers to the caller's string, which outlives this synchronous send.
    editor_send(kCodeEditorWidget, SCI_REPLACESEL, 0, reinterpret_cast<sptr_t>(text.c_str()));
  }
  static void click(const char* text) { tk::test::click(button(text)); }
  // The size the window really has, once the window manager has answered.
  static bool real_size_is(int width, int height) {
    // This always measures window kDialog, so it suits only tests where the code window itself has
    // that number.
    GtkAllocation a;
    gtk_widget_get_allocation(tk::gtk_window_of(kDialog), &a);
    return a.width == width && a.height == height;
  }
  // Keeps the code window's widgets of one kind, in the order widgets_of_window lists them.
  static std::vector<int> widgets_of_kind(tk::WidgetKind kind) {
    std::vector<int> found;
    for (int w : tk::test::widgets_of_window(code_window()))
      if (tk::widget_kind(w) == kind) found.push_back(w);
    return found;
  }
  // The two help lines: the two empty labels below the editor.
  static std::pair<int, int> help_lines() {
    std::vector<int> labels;
    // Help labels are recognised by width alone: the window width less 20. In a 640-wide window
    // that is 620, the same width the editor takes.
    for (int w : widgets_of_kind(tk::WidgetKind::Label))
      if (tk::widget_width(w) == tk::window_width(code_window()) - 20) labels.push_back(w);
    EXPECT_EQ(labels.size(), 2u);
    // With anything other than two matches, {-1, -1} still lets the caller unpack a pair; the
    // checks that follow then fail instead of reading past the vector.
    return labels.size() == 2 ? std::pair{labels[0], labels[1]} : std::pair{-1, -1};
  }
  // Posts the timer event the help-line timer would send, so the help lines update without waiting
  // for the real timer. The event goes to kDialog, which for the custom-functions window is the
  // code window itself.
  static void tick_help_timer() { tk::post_event(tk::kEventTimer, kDialog, kHelpLineTimer); }

  // Answers queued here are consumed in order by the requesters the windows raise; asked records
  // every question in order.
  tk::test::ScriptedRequesters ask_;
};

TEST_F(CodeWindowTest, GlobalVariablesCancelAndCloseBoxStoreNothing) {
  g_game_settings[0].global_variables = "var a = 1;\r\n";
  // Runs twice, leaving by Cancel and then by the close box. Each pass must leave the stored text,
  // the modified flag and the window as they were.
  for (bool use_close_box : {false, true}) {
    tk::test::when_idle([&] {
      EXPECT_EQ(tk::window_title(kDialog), "Global variables");
      EXPECT_EQ(editor_get_text(kCodeEditorWidget), "var a = 1;\r\n");
      type_into_editor("var b = 2;\n");
      if (use_close_box) {
        // The answer is queued before the close request because typed code makes the close box ask
        // first. Yes drops the typed text.
        ask_.answer_yes_no(1);
        tk::test::request_close(kDialog);
      } else {
        click("Cancel");
      }
    });
    // This returns only after the idle action has closed the window.
    edit_global_variables();
    EXPECT_EQ(g_game_settings[0].global_variables, "var a = 1;\r\n");
    EXPECT_EQ(g_project_modified, 0);
    EXPECT_FALSE(tk::window_exists(kDialog));
  }
}

TEST_F(CodeWindowTest, CustomFunctionsOkStoresWithCrLfAndMarksModified) {
  g_game_settings[0].global_functions = "function f() {\r\n}\r\n";
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::window_title(kDialog), "Custom functions");
    EXPECT_TRUE(tk::test::find_widget(kDialog, "Custom functions") != -1);
    // The typed text mixes a lone LF and a lone CR. OK turns both into CRLF, giving "function g()
    // {\r\n\treturn 1;\r\n}" appended after the existing code.
    type_into_editor("function g() {\n\treturn 1;\r}");
    click("OK");
  });
  edit_custom_functions();
  EXPECT_EQ(g_game_settings[0].global_functions,
            "function f() {\r\n}\r\nfunction g() {\r\n\treturn 1;\r\n}");
  // OK on custom functions marks the project modified; the event window's OK leaves the flag at 0.
  EXPECT_EQ(g_project_modified, 1);
  EXPECT_FALSE(tk::widget_exists(kCodeEditorWidget));
}

TEST_F(CodeWindowTest, WidgetsStartClearOfEachOther) {
  tk::test::when_idle([&] {
    int editor_bottom = tk::widget_y(kCodeEditorWidget) + tk::widget_height(kCodeEditorWidget);
    auto [help1, help2] = help_lines();
    // The editor may touch the first help line; the later gaps must be strictly positive.
    EXPECT_LE(editor_bottom, tk::widget_y(help1));
    EXPECT_LT(tk::widget_y(help1), tk::widget_y(help2));
    EXPECT_LT(tk::widget_y(help2) + tk::widget_height(help2), tk::widget_y(button("OK")));
    click("Cancel");
  });
  edit_custom_functions();
}

TEST_F(CodeWindowTest, HelpLinesShowNotApplicableInCustomFunctions) {
  // Each keyword has two help strings. "score" has the literal "n/a" for both, and the
  // custom-functions window shows it as it stands.
  add_keyword("draw", "Fn", "draw(x)", "Draws.");
  add_keyword("score", "Var", "n/a", "n/a");
  g_game_settings[0].global_functions = "draw\nscore";
  tk::test::when_idle([&] {
    // Position 1 lies inside "draw", which takes bytes 0 to 3.
    editor_send(kCodeEditorWidget, SCI_GOTOPOS, 1);
    // A fresh when_idle follows each tick, so the check runs only after the timer event has been
    // handled.
    tick_help_timer();
  });
  tk::test::when_idle([&] {
    auto [help1, help2] = help_lines();
    EXPECT_EQ(tk::text(help1), "draw(x)");
    EXPECT_EQ(tk::text(help2), "Draws.");
    // Position 6 lies inside "score": byte 4 is the LF and "score" starts at 5.
    editor_send(kCodeEditorWidget, SCI_GOTOPOS, 6);
    tick_help_timer();
  });
  tk::test::when_idle([&] {
    auto [help1, help2] = help_lines();
    EXPECT_EQ(tk::text(help1), "n/a");
    EXPECT_EQ(tk::text(help2), "n/a");
    // The appended LF leaves the caret on an empty last line, and both help lines are cleared.
    type_into_editor("\n");  // the caret on an empty last line: no word
    tick_help_timer();
  });
  tk::test::when_idle([&] {
    auto [help1, help2] = help_lines();
    EXPECT_EQ(tk::text(help1), "");
    EXPECT_EQ(tk::text(help2), "");
    click("Cancel");
  });
  edit_custom_functions();
}

TEST_F(CodeWindowTest, GeometryIsRestoredAndStored) {
  pref_code_window_x = 120;
  pref_code_window_y = 90;
  pref_code_window_width = 700;
  pref_code_window_height = 500;
  // Opening on these stored values is checked against the real window size; -1 stays -1 when the
  // window closes unmaximised.
  pref_code_window_maximized = -1;
  int x_at_close = 0, y_at_close = 0;
  tk::test::when_idle([&] {
    // wait_until polls, because the requested size reaches the real window only once the window
    // manager has applied it.
    EXPECT_TRUE(tk::test::wait_until([] { return real_size_is(700, 500); }));
    // The arguments are x, y, width and height.
    tk::resize_window(kDialog, 60, 50, 640, 480);
    EXPECT_TRUE(tk::test::wait_until([] { return real_size_is(640, 480); }));
  });
  // A separate idle action lets the size event be handled before the layout is read.
  tk::test::when_idle([&] {
    // The size event has been handled: the widgets follow the window.
    EXPECT_EQ(tk::widget_width(kCodeEditorWidget), 620);
    EXPECT_EQ(tk::widget_height(kCodeEditorWidget), 480 - 155);
    EXPECT_EQ(tk::widget_x(button("OK")), 640 - 75);
    EXPECT_EQ(tk::widget_y(button("Cancel")), 480 - 35);
    // The position is read back here rather than assumed to be the requested 60,50. The stored
    // preferences are then compared with where the window really was.
    x_at_close = tk::window_x(kDialog);
    y_at_close = tk::window_y(kDialog);
    click("Cancel");
  });
  edit_custom_functions();
  EXPECT_EQ(pref_code_window_width, 640);
  EXPECT_EQ(pref_code_window_height, 480);
  EXPECT_EQ(pref_code_window_maximized, -1);
  EXPECT_EQ(pref_code_window_x, x_at_close);
  EXPECT_EQ(pref_code_window_y, y_at_close);
}

TEST_F(CodeWindowTest, MaximisedStateIsRemembered) {
  tk::test::when_idle([&] {
    EXPECT_FALSE(tk::window_maximized(kDialog));
    tk::maximize_window(kDialog);
    EXPECT_TRUE(tk::test::wait_until([] { return tk::window_maximized(kDialog); }));
  });
  tk::test::when_idle([&] { click("OK"); });
  // OK on a maximised window stores 1 in the shared preference.
  edit_global_variables();
  EXPECT_EQ(pref_code_window_maximized, 1);

  // The custom-functions window then opens maximised too: all these windows share a single set of
  // geometry preferences.
  tk::test::when_idle([&] {
    EXPECT_TRUE(tk::test::wait_until([] { return tk::window_maximized(kDialog); }));
    click("Cancel");
  });
  edit_custom_functions();
}

// Adds an object window scenario. obj_a and obj_b, added with 1, are the ones listed for
// Collision; inst_1, added with 0, is not. obj_a's Step script starts as "x = 1;\r\n". kDialog is
// opened as the parent "object dialog" that the event code window disables.
class EventCodeWindowTest : public CodeWindowTest {
 protected:
  int script = -1;
  void SetUp() override {
    CodeWindowTest::SetUp();
    add_object("obj_a", 1);
    add_object("obj_b", 1);
    add_object("inst_1", 0);
    script = add_event_script("obj_a", "Step", "");
    g_scripts[script].code = "x = 1;\r\n";
    tk::open_window(kDialog, 0, 0, 300, 200, "object dialog");
  }
  static int event_combo() {
    // The event drop-down is told apart by its x of 70.
    for (int w : widgets_of_kind(tk::WidgetKind::DropDown))
      if (tk::widget_x(w) == 70) return w;
    return -1;
  }
  // The "with" field or combo and its label.
  static int with_field() {
    // The "with" widget is an Input for most events and a DropDown for Collision. It is taken to
    // be the first of either kind that is not the event drop-down.
    for (int w : tk::test::widgets_of_window(code_window()))
      if ((tk::widget_kind(w) == tk::WidgetKind::Input ||
           tk::widget_kind(w) == tk::WidgetKind::DropDown) &&
          w != event_combo())
        return w;
    return -1;
  }
  static int with_label() { return tk::test::find_widget(code_window(), "with"); }
};

TEST_F(EventCodeWindowTest, OkStoresTypeParameterAndCodeWithoutMarkingModified) {
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::window_title(code_window()), "Code editor - Step event of obj_a");
    EXPECT_TRUE(tk::window_disabled(kDialog));
    EXPECT_EQ(tk::text(event_combo()), "Step");
    // The event drop-down offers nine events.
    EXPECT_EQ(tk::item_count(event_combo()), 9);
    // When an event needs no "with" value, the field is parked at a negative x instead of being
    // removed.
    EXPECT_LT(tk::widget_x(with_field()), 0);  // out of sight for a Step event
    // Item 4 is Collision, as the stored event type shows afterwards.
    tk::test::choose_item(event_combo(), 4);
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_x(with_field()), 240);
    EXPECT_EQ(tk::widget_x(with_label()), 180);
    tk::set_text(with_field(), "obj_b");
    type_into_editor("y = 2;\n");
    click("OK");
  });
  // Opens the window and returns once the queued OK has closed it.
  open_event_code_editor(script);
  EXPECT_EQ(g_scripts[script].event_type, "Collision");
  EXPECT_EQ(g_scripts[script].parameter, "obj_b");
  // "y = 2;\n" is appended to the loaded "x = 1;\r\n", and the stored copy has CRLF line ends.
  EXPECT_EQ(g_scripts[script].code, "x = 1;\r\ny = 2;\r\n");
  // Event code stores into the script without raising g_project_modified.
  EXPECT_EQ(g_project_modified, 0);
  // Closing the code window re-enables the object dialog, which stays open.
  EXPECT_FALSE(tk::window_disabled(kDialog));
  EXPECT_TRUE(tk::window_exists(kDialog));
}

// Every code window opens with the keyboard in its editor: keys typed at
// once go into the code (here the event window's parked "with" field is made
// before the editor).
TEST_F(EventCodeWindowTest, KeysTypedAtOnceGoIntoTheEditor) {
  // Each case pairs a way to open a code window with a way to read what it stored.
  struct Case {
    std::function<void()> open;
    std::function<std::string()> code;
  } cases[] = {
      {edit_global_variables, [] { return g_game_settings[0].global_variables; }},
      {[this] { open_event_code_editor(script); }, [this] { return g_scripts[script].code; }},
  };
  for (const Case& c : cases) {
    tk::test::when_idle([&] {
      EXPECT_TRUE(tk::widget_focused(kCodeEditorWidget));
      // Keys are pressed on the window, not aimed at a widget, so they reach whichever widget has
      // the keyboard. The plain capital key codes come out as "var ".
      for (int key : {'V', 'A', 'R', ' '}) tk::test::press_key(code_window(), key);
      click("OK");
    });
    c.open();
    // Only the first four characters are compared, since the typed keys land in front of the
    // loaded code.
    EXPECT_EQ(c.code().substr(0, 4), "var ");
  }
  // The "with" field, made before the editor, received none of the keys.
  EXPECT_EQ(g_scripts[script].parameter, "");
}

// The close box of a window whose code was typed in asks first; No goes back
// to the typed code, Yes drops it. Unchanged code closes without a question.
TEST_F(EventCodeWindowTest, CloseBoxAsksBeforeDroppingTypedCode) {
  struct Case {
    const char* window;
    std::function<void()> open;
    std::function<std::string()> stored;
  } cases[] = {
      {"Global variables", [] { edit_global_variables(); },
       [] { return g_game_settings[0].global_variables; }},
      {"Custom functions", [] { edit_custom_functions(); },
       [] { return g_game_settings[0].global_functions; }},
      {"event code", [this] { open_event_code_editor(script); },
       [this] { return g_scripts[script].code; }},
  };
  const std::string kCode = "x = 1;\r\n";
  // All three windows start on the same kCode; obj_a's Step script already holds that text from
  // SetUp.
  g_game_settings[0].global_variables = g_game_settings[0].global_functions = kCode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The number is kept because the window has to be checked after it may have closed.
    int window = -1;

    // No, then Yes.
    ask_.asked.clear();
    tk::test::when_idle([&] {
      window = code_window();
      type_into_editor("lost();");
      // No is queued before the close request, so the question is answered as soon as it is
      // raised.
      ask_.answer_yes_no(0);
      tk::test::request_close(window);
    });
    tk::test::when_idle([&] {
      // The second idle action runs only after the refused close, with the window still waiting.
      ASSERT_EQ(ask_.asked.size(), 1u);
      EXPECT_EQ(ask_.asked[0].what, tk::test::Asked::YesNo);
      EXPECT_EQ(ask_.asked[0].title, "Confirm");
      EXPECT_EQ(ask_.asked[0].text, "Discard the changes?");
      EXPECT_TRUE(tk::window_exists(window));
      EXPECT_EQ(editor_get_text(kCodeEditorWidget), kCode + "lost();");
      ask_.answer_yes_no(1);
      tk::test::request_close(window);
    });
    c.open();
    // Two questions were asked in total: one answered No, then one answered Yes.
    EXPECT_EQ(ask_.asked.size(), 2u);
    EXPECT_FALSE(tk::window_exists(window));
    EXPECT_EQ(c.stored(), kCode);

    // No, then OK keeps what was typed.
    tk::test::when_idle([&] {
      type_into_editor("kept();");
      ask_.answer_yes_no(0);
      tk::test::request_close(code_window());
    });
    tk::test::when_idle([&] { click("OK"); });
    c.open();
    // The No brought back the typed code, and OK stored it right after kCode.
    EXPECT_EQ(c.stored(), kCode + "kept();");

    // Typed and undone, or never touched: no question.
    ask_.asked.clear();
    // Typing and then undoing counts as unchanged, just like never typing.
    for (bool type_and_undo : {true, false}) {
      tk::test::when_idle([&] {
        window = code_window();
        if (type_and_undo) {
          type_into_editor("undone();");
          editor_send(kCodeEditorWidget, SCI_UNDO);
        }
        tk::test::request_close(window);
      });
      c.open();
      EXPECT_FALSE(tk::window_exists(window));
    }
    EXPECT_TRUE(ask_.asked.empty());
    // Closing without a question stores nothing, so the text kept earlier is still in place.
    EXPECT_EQ(c.stored(), kCode + "kept();");
  }
}

TEST_F(EventCodeWindowTest, ChoosingAnotherEventHidesTheWithField) {
  tk::test::when_idle([&] { tk::test::choose_item(event_combo(), 4); });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_x(with_field()), 240);
    // Item 8 is Draw; leaving Collision moves both the field and its label out of sight again.
    tk::test::choose_item(event_combo(), 8);  // "Draw"
  });
  tk::test::when_idle([&] {
    EXPECT_EQ(tk::widget_x(with_field()), -1800);
    EXPECT_EQ(tk::widget_x(with_label()), -1800);
    // No code was typed, so the close box closes without asking and with no answer queued.
    tk::test::request_close(code_window());
  });
  open_event_code_editor(script);
  // The close box drops the newly chosen event as well as any code.
  EXPECT_EQ(g_scripts[script].event_type, "Step");
  EXPECT_EQ(g_scripts[script].code, "x = 1;\r\n");
}

TEST_F(EventCodeWindowTest, CollisionListsObjectDefinitions) {
  g_scripts[script].event_type = "Collision";
  g_scripts[script].parameter = "obj_b";
  tk::test::when_idle([&] {
    int with = with_field();
    ASSERT_EQ(tk::widget_kind(with), tk::WidgetKind::DropDown);
    EXPECT_EQ(tk::widget_x(with), 240);
    // Lists an empty first entry followed by the object definitions only; inst_1 is left out.
    ASSERT_EQ(tk::item_count(with), 3);
    EXPECT_EQ(tk::item_text(with, 0), "");
    EXPECT_EQ(tk::item_text(with, 1), "obj_a");
    EXPECT_EQ(tk::item_text(with, 2), "obj_b");
    EXPECT_EQ(tk::text(with), "obj_b");
    click("Cancel");
  });
  open_event_code_editor(script);
  EXPECT_EQ(g_scripts[script].parameter, "obj_b");
}

TEST_F(EventCodeWindowTest, NotApplicableHelpKeepsTheHelpLines) {
  add_keyword("draw", "Fn", "draw(x)", "Draws.");
  add_keyword("score", "Var", "n/a", "n/a");
  g_scripts[script].code = "draw\r\nscore";
  tk::test::when_idle([&] {
    // The event window's help timer runs on the parent dialog, not on the code window.
    EXPECT_TRUE(tk::timer_exists(kDialog, kHelpLineTimer));  // on the object dialog
    editor_send(kCodeEditorWidget, SCI_GOTOPOS, 1);
    tick_help_timer();
  });
  tk::test::when_idle([&] {
    // "draw\r\nscore" puts "score" at bytes 6 to 10, so position 7 lies inside it.
    editor_send(kCodeEditorWidget, SCI_GOTOPOS, 7);
    tick_help_timer();
  });
  tk::test::when_idle([&] {
    auto [help1, help2] = help_lines();
    // Unlike the custom-functions window, an "n/a" entry leaves the previous help lines in place.
    EXPECT_EQ(tk::text(help1), "draw(x)");
    EXPECT_EQ(tk::text(help2), "Draws.");
    click("Cancel");
  });
  open_event_code_editor(script);
}

// Loading the code is not undoable: Ctrl+Z straight after opening leaves it,
// and the user's own edit still undoes.
TEST_F(EventCodeWindowTest, UndoRightAfterOpeningKeepsTheLoadedCode) {
  add_named(g_scenes, "scn_one");
  const std::string kCode = "keep();\r\n";
  g_game_settings[0].global_variables = g_game_settings[0].global_functions = kCode;
  g_scripts[script].code = g_scenes[0].code = kCode;
  struct Case {
    const char* window;
    std::function<void()> open;
    std::function<std::string()> stored;
  } cases[] = {
      {"Global variables", [] { edit_global_variables(); },
       [] { return g_game_settings[0].global_variables; }},
      {"Custom functions", [] { edit_custom_functions(); },
       [] { return g_game_settings[0].global_functions; }},
      {"event code", [this] { open_event_code_editor(script); },
       [this] { return g_scripts[script].code; }},
      {"Scene code editor", [] { open_scene_code_editor(0); }, [] { return g_scenes[0].code; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    tk::test::when_idle([&] {
      // Focus goes to the editor so that Ctrl+Z reaches it.
      tk::test::focus(kCodeEditorWidget);
      // Nothing is undoable yet, so the loaded code stays.
      tk::test::press_key(code_window(), 'Z', tk::kControl);
      EXPECT_EQ(editor_get_text(kCodeEditorWidget), kCode);
      type_into_editor("lose();");
      // Undoes only the typed insertion, back to the loaded text.
      tk::test::press_key(code_window(), 'Z', tk::kControl);
      EXPECT_EQ(editor_get_text(kCodeEditorWidget), kCode);
      click("OK");
    });
    c.open();
    EXPECT_EQ(c.stored(), kCode);
  }
}

TEST_F(CodeWindowTest, SceneCodeEditorIgnoresTheCloseBox) {
  add_named(g_scenes, "scn_one");
  g_scenes[0].code = "a();\r\n";
  // Opens the parent as the scene editor, which the scene code window disables.
  tk::open_window(kDialog, 0, 0, 300, 200, "scene editor");
  int window = -1;
  tk::test::when_idle([&] {
    window = code_window();
    EXPECT_EQ(tk::window_title(window), "Scene code editor");
    EXPECT_TRUE(tk::window_disabled(kDialog));
    type_into_editor("b();");
    // The close box is ignored: the window stays open and nothing is asked, so no answer is
    // queued.
    tk::test::request_close(window);
  });
  tk::test::when_idle([&] {
    EXPECT_TRUE(tk::window_exists(window));
    click("Cancel");
  });
  open_scene_code_editor(0);
  EXPECT_EQ(g_scenes[0].code, "a();\r\n");
  EXPECT_EQ(g_project_modified, 0);

  tk::test::when_idle([&] {
    type_into_editor("b();\n");
    click("OK");
  });
  open_scene_code_editor(0);
  // The typed LF becomes CRLF, and OK marks the project modified.
  EXPECT_EQ(g_scenes[0].code, "a();\r\nb();\r\n");
  EXPECT_EQ(g_project_modified, 1);
  EXPECT_FALSE(tk::window_disabled(kDialog));
}

// What sets the "Scene code editor" apart from the three other code windows,
// read back from the open window: its fixed size, its editor at the top, no
// help lines, no help timer, and code-window geometry left as it was.
TEST_F(EventCodeWindowTest, SceneCodeEditorDiffersFromTheOtherCodeWindows) {
  add_named(g_scenes, "scn_one");
  struct Case {
    const char* window;
    bool under_dialog;  // opened over window 63, as from the object or scene editor
    std::function<void()> open;
    bool resizable;
    int editor_y;
    int help_lines;
    bool timer;
    bool stores_geometry;
  } cases[] = {
      {"Custom functions", false, edit_custom_functions, true, 45, 2, true, true},
      {"Global variables", false, edit_global_variables, true, 45, 2, true, true},
      {"event code", true, [this] { open_event_code_editor(script); }, true, 45, 2, true, true},
      {"Scene code editor", true, [] { open_scene_code_editor(0); }, false, 10, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Every geometry preference is reset to -1, so the checks below can tell whether closing wrote
    // any of them.
    pref_code_window_x = pref_code_window_y = -1;
    pref_code_window_width = pref_code_window_height = -1;
    pref_code_window_maximized = -1;
    // The global windows open as kDialog themselves, so the parent must not hold that number.
    if (!c.under_dialog) tk::close_window(kDialog);
    tk::test::when_idle([&] {
      int window = code_window();
      EXPECT_EQ(gtk_window_get_resizable(GTK_WINDOW(tk::gtk_window_of(window))) != FALSE,
                c.resizable);
      EXPECT_EQ(tk::widget_y(kCodeEditorWidget), c.editor_y);
      int help_lines = 0;
      // Counts labels with the help-line width rule instead of calling help_lines, because the
      // scene case expects none.
      for (int w : widgets_of_kind(tk::WidgetKind::Label))
        if (tk::widget_width(w) == tk::window_width(window) - 20) ++help_lines;
      EXPECT_EQ(help_lines, c.help_lines);
      // Looks for the timer on either the parent or the window itself.
      EXPECT_EQ(tk::timer_exists(kDialog, kHelpLineTimer) ||
                    tk::timer_exists(window, kHelpLineTimer),
                c.timer);
      click("Cancel");
    });
    c.open();
    if (c.stores_geometry) {
      EXPECT_NE(pref_code_window_x, -1);
      EXPECT_NE(pref_code_window_y, -1);
    } else {
      EXPECT_EQ(pref_code_window_x, -1);
      EXPECT_EQ(pref_code_window_y, -1);
      EXPECT_EQ(pref_code_window_width, -1);
      EXPECT_EQ(pref_code_window_height, -1);
      EXPECT_EQ(pref_code_window_maximized, -1);
    }
    // Prepares the next case: drops the timer left on the parent, or reopens the parent that was
    // closed above.
    if (c.under_dialog)
      tk::remove_timer(kDialog, kHelpLineTimer);
    else
      tk::open_window(kDialog, 0, 0, 300, 200, "object dialog");
  }
}

TEST(CrLfLineEnds, EveryLineBreakBecomesCrLf) {
  // Each of LF, CR and CRLF becomes CRLF. For example, "\r\r\n\n" becomes a lone CR to CRLF, the
  // CRLF kept and the LF to CRLF, giving three CRLFs. Empty input stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a", "a"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"\r\r\n\n", "\r\n\r\n\r\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(with_crlf_line_ends(in), out) << in;
}

}  // namespace
}  // namespace editor_test
