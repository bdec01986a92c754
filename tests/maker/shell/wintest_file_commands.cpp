// The File commands as the main loop runs them: Save and Save as export
// only a named project, Open shows the comments afterwards, Run game needs
// a name.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "maker/export/export.h"
#include "shell_fixture.h"

namespace {

// Scans a thousand window numbers from tk::kFirstDynamicNumber for an existing window whose title
// matches exactly, and returns the first one found.
int window_with_title(const std::string& title) {
  for (int w = tk::kFirstDynamicNumber; w < tk::kFirstDynamicNumber + 1000; ++w)
    if (tk::window_exists(w) && tk::window_title(w) == title) return w;
  // -1 means no window has that title; callers assert against it.
  return -1;
}

// Answers the project name dialog with `name`, or cancels it for "".
void answer_project_name(const std::string& name) {
  // The name is captured by value because the action runs later, when the loop goes idle with the
  // dialog shown, after this function has returned; so it must be queued before the click or key
  // press that opens the dialog.
  tk::test::when_idle([name] {
    int dialog = window_with_title("Enter the project name");
    ASSERT_NE(dialog, -1);
    // An empty name picks Cancel, which leaves the project unnamed.
    if (name.empty()) {
      tk::test::click(tk::test::find_widget(dialog, "Cancel"));
      return;
    }
    // Each input of the dialog is cleared first, so the typed name replaces any text already in it
    // instead of being added to it.
    for (int w : tk::test::widgets_of_window(dialog))
      if (tk::widget_kind(w) == tk::WidgetKind::Input) {
        tk::set_text(w, "");
        tk::test::type_text(w, name);
      }
    tk::test::click(tk::test::find_widget(dialog, "OK"));
  });
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

// new_scene marks the project modified; cancelling the name request leaves the project unnamed,
// writes nothing under Projects and keeps the flag at 1.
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
  // One save writes the project file next to a folder of the same name, which holds the exported
  // game.
  EXPECT_TRUE(exists("Projects/first.qgp"));
  EXPECT_TRUE(exists("Projects/first/game.js"));
  EXPECT_TRUE(exists("Projects/first/index.html"));
  EXPECT_EQ(tk::window_title(kMainWindow), "Quillop Game Maker v1.2.7 - first");
  // A save that succeeds clears the modified flag.
  EXPECT_EQ(g_project_modified, 0);
  // The streamed message is evaluated only when the check fails, which means at least one message
  // exists, so index 0 is valid.
  EXPECT_TRUE(ask_->messages().empty()) << ask_->messages()[0];

  // Save as asks for a name again, then writes and exports under it and puts the new name in the
  // window title.
  answer_project_name("second");
  tk::test::choose_menu_item(kItemSaveAs);
  run_loop();
  EXPECT_TRUE(exists("Projects/second.qgp"));
  EXPECT_TRUE(exists("Projects/second/game.js"));
  EXPECT_EQ(tk::window_title(kMainWindow), "Quillop Game Maker v1.2.7 - second");
}

TEST_F(ShellTest, SaveAsTakesTheExtensionsAndThePictureToTheNewName) {
  // With the template reduced to the extensions' section, finding jump_high(); in game.js shows
  // whether the extension's code was exported.
  g_engine_template = "[" + kSectionMarkers[1] + "]";  // the extensions' code alone
  std::filesystem::create_directories("Extensions");
  std::ofstream("Extensions/jump.qex") << "[EXTENSION]\nJump\n[CODE]\njump_high();\n";
  new_scene();
  answer_project_name("first");
  tk::test::choose_menu_item(kItemSave);
  run_loop();
  // Written by hand after the first save, as the project's list of chosen extensions and its scene
  // picture.
  std::ofstream("Projects/first/extensions.dat") << "jump\n";
  std::ofstream("Projects/first.png") << "the scene's picture";

  answer_project_name("second");
  tk::test::choose_menu_item(kItemSaveAs);
  run_loop();
  EXPECT_EQ(read_file("Projects/second/extensions.dat"), "jump\n");
  EXPECT_EQ(read_file("Projects/second.png"), "the scene's picture");
  EXPECT_NE(read_file("Projects/second/game.js").find("jump_high();"), std::string::npos);
  // Copying to a new name leaves the old project's list where it was.
  EXPECT_EQ(read_file("Projects/first/extensions.dat"), "jump\n");  // the old project keeps them

  // A project without them saved over one with them: the replaced
  // project's extensions and picture do not become the new one's.
  std::filesystem::remove("Projects/second/extensions.dat");
  std::filesystem::remove("Projects/second.png");
  answer_project_name("first");
  // The queued Yes answers the replace question, which Save as asks because a project named
  // "first" already exists.
  ask_->answer_yes_no(1);  // replace the existing project
  tk::test::choose_menu_item(kItemSaveAs);
  run_loop();
  EXPECT_EQ(ask_->asked.back().text, "The project 'first' already exists. Replace it?");
  // The saved project has no list or picture, so replacing "first" removes the old project's ones
  // instead of keeping them.
  EXPECT_FALSE(exists("Projects/first/extensions.dat"));
  EXPECT_FALSE(exists("Projects/first.png"));
  EXPECT_EQ(read_file("Projects/first/game.js").find("jump_high();"), std::string::npos);
  EXPECT_TRUE(ask_->messages().empty()) << ask_->messages()[0];
}

// A folder where the project file goes: the save fails, and the game of
// the last good save stays.
TEST_F(ShellTest, SaveThatCannotWriteExportsNothing) {
  // The name is set directly, so Save asks for no name.
  new_scene();
  g_project_name = "first";
  // A folder at the project file's path makes writing the project file fail.
  std::filesystem::create_directories("Projects/first.qgp");
  std::filesystem::create_directories("Projects/first");
  // Stands in for the game exported by an earlier save that succeeded.
  std::ofstream("Projects/first/game.js") << "old game";
  tk::test::click(g_toolbar_buttons[2]);  // Save game
  run_loop();
  ASSERT_EQ(ask_->messages().size(), 1u);
  EXPECT_EQ(ask_->messages()[0], "The project could not be saved as Projects/first.qgp.");
  std::ifstream in("Projects/first/game.js");
  // Reads the whole file; the braces give the end-of-stream iterator.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old game");
  // A failed save never goes on to export.
  EXPECT_FALSE(exists("Projects/first/index.html"));
}

TEST_F(ShellTest, RunGameNeedsASavedProject) {
  // No project name is set here, so Run game stops at a message.
  tk::test::press_key(kMainWindow, tk::kKeyF1 + 4);  // F5
  run_loop();
  ASSERT_EQ(ask_->messages().size(), 1u);
  EXPECT_EQ(ask_->messages()[0], "Please save your game.");
}

TEST_F(ShellTest, CancelledOpenStillShowsTheCommentsOfTheProjectThatStays) {
  g_game_settings[0].comments = "kept\r\ncomments";
  std::string shown;
  // Two actions are queued in this order: the first cancels the open dialog, and the second
  // handles the window numbered 136 that is expected to open next.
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
  // Cancelling leaves the comments as they were.
  EXPECT_EQ(g_game_settings[0].comments, "kept\r\ncomments");
  // Both queued actions ran, which shows that the comments window did open after the cancelled
  // dialog.
  EXPECT_EQ(tk::test::idle_actions_left(), 0);

  // Without comments nothing is shown after the dialog.
  g_game_settings[0].comments = "";
  tk::test::when_idle([] {
    tk::test::click(tk::test::find_widget(window_with_title("Open a project..."), "Cancel"));
  });
  // The menu item replaces Ctrl+O, and the dialog is cancelled again.
  tk::test::choose_menu_item(kItemOpen);
  run_loop();
  // The comments are now empty, so window 136 never opens.
  EXPECT_FALSE(tk::window_exists(136));
}
