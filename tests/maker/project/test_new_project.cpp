/*
 * Checks new_project: how it resets the project, when it asks before discarding changes, and how
 * it handles working folders and preferences. A fixed clock (tk::set_clock, 9:05:03) makes the
 * working folder name predictable as _temp_HHMMSS. One New empties the lists, frees the images
 * those records own and makes a private folder with mode 0700. It creates Extensions and Projects,
 * and reads preferences.dat or writes it if it is missing. The old folder is removed without
 * following links or leaving the directory. OtherCopy forks a second process that runs new_project
 * in the same directory, to show how copies running at once pick and release folders.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "imaging/image.h"
#include "maker/project/new_project.h"
#include "maker/project/preferences.h"
#include "maker/project/records.h"
#include "temp_dir_fixture.h"
#include "toolkit/system.h"
#include "toolkit/testing.h"

namespace {

namespace fs = std::filesystem;

class NewProject : public InTempDir {
 protected:
  // The clock reads clock_ on every call, so a test can move the time between calls to New.
  void SetUp() override {
    InTempDir::SetUp();
    tk::set_clock([this] { return clock_; });
  }
  void TearDown() override {
    // The hook is cleared before the fixture goes, so no later test calls a lambda that captured
    // this.
    tk::set_clock(nullptr);
    InTempDir::TearDown();
  }

  // A project with something in every kind of list and images owned by it.
  void fill_project() {
    // new_sprite returns the name it gave, which the frame and resource entry below refer to.
    std::string sprite = new_sprite();
    // The frame's own image; its id is kept to check that New frees it.
    frame_image_ = imaging::create_image(imaging::kAnyImage, 8, 8);
    g_frames.append({"0", sprite, frame_image_});
    g_sprites[0].thumbnail_image = imaging::create_image(imaging::kAnyImage, 150, 100);
    new_background();
    new_sound();
    new_object();
    new_scene();
    g_scenes[0].thumbnail_image = 91;  // the shared blank card
    // Makes image 91 exist, so the test can check it survives New.
    imaging::create_image(91, 150, 100);
    g_game_settings[0].title = "My game";
    g_resource_entries.append({"Sprites", sprite, 5000, -1, 0});
    // A name is set so that New clearing it is visible.
    g_project_name = "game";
  }

  // Gives the folder name _temp_090503: hours, minutes and seconds as two digits each.
  tk::TimeOfDay clock_{9, 5, 3};
  int frame_image_ = -1;
};

TEST_F(NewProject, UnmodifiedProjectIsReplacedWithoutAQuestion) {
  fill_project();
  // Not modified, so New must replace the project without asking.
  set_project_modified(0);
  tk::test::ScriptedRequesters requesters;
  EXPECT_EQ(new_project(), 0);

  EXPECT_TRUE(requesters.asked.empty());
  EXPECT_EQ(g_project_folder, "_temp_090503");
  struct stat st;
  // lstat so a symbolic link to a folder would not pass as a directory.
  ASSERT_EQ(lstat("_temp_090503", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Besides the working folder, New creates Extensions and Projects and writes preferences.dat.
  EXPECT_EQ(listing(), "Extensions/ Projects/ _temp_090503/ preferences.dat");

  EXPECT_EQ(g_project_name, "");
  EXPECT_EQ(g_project_modified, 0);
  EXPECT_EQ(g_project_uid, 1);
  EXPECT_EQ(new_sprite(), "sprite_2");  // the counter starts again
  // Drops the sprite just made, so the sum counts only what New left.
  g_sprites.clear();
  EXPECT_EQ(g_frames.count() + g_backgrounds.count() + g_sounds.count() + g_objects.count() +
                g_scenes.count() + g_layers.count() + g_resource_entries.count(),
            0);
  // The settings list keeps its one record, reset to empty values.
  EXPECT_EQ(g_game_settings.count(), 1);
  EXPECT_EQ(g_game_settings[0].title, "");

  // The dropped records' own images are freed; the shared card is not.
  EXPECT_FALSE(imaging::image_exists(frame_image_));
  EXPECT_TRUE(imaging::image_exists(91));
}

TEST_F(NewProject, ModifiedProjectAsksAndNoKeepsEverything) {
  g_project_folder = "_temp_080000";
  ASSERT_EQ(mkdir("_temp_080000", 0700), 0);
  write_file("_temp_080000/sound.wav", "RIFF");
  fill_project();
  // Filling the project marked it modified, so New must ask.
  ASSERT_EQ(g_project_modified, 1);
  int uid = g_project_uid;

  tk::test::ScriptedRequesters requesters;
  // Answering No must leave everything as it was, files and images included.
  requesters.answer_yes_no(0);
  EXPECT_EQ(new_project(), 0);

  ASSERT_EQ(requesters.asked.size(), 1u);
  EXPECT_EQ(requesters.asked[0].what, tk::test::Asked::YesNo);
  EXPECT_EQ(requesters.asked[0].title, "Confirm");
  EXPECT_EQ(requesters.asked[0].text, "Unsaved changes will be lost. New?");
  EXPECT_EQ(g_project_folder, "_temp_080000");
  EXPECT_EQ(read_file("_temp_080000/sound.wav"), "RIFF");
  EXPECT_EQ(listing(), "_temp_080000/");  // nothing created, no preferences read
  EXPECT_EQ(g_project_modified, 1);
  EXPECT_EQ(g_project_uid, uid);
  EXPECT_EQ(g_project_name, "game");
  EXPECT_EQ(g_sprites.count(), 1);
  EXPECT_EQ(g_frames.count(), 1);
  EXPECT_TRUE(imaging::image_exists(frame_image_));

  // Answering Yes replaces the project and removes the old working folder.
  requesters.answer_yes_no(1);
  new_project();
  EXPECT_EQ(g_sprites.count(), 0);
  EXPECT_EQ(g_project_folder, "_temp_090503");
  EXPECT_FALSE(fs::exists("_temp_080000"));
}

// Links inside the old folder point outside the directory and to Extensions. Deleting the folder
// must remove only the links, not what they point to.
TEST_F(NewProject, OldWorkingFolderIsDeletedWithoutFollowingLinks) {
  // Outside the working directory: a folder the links point at.
  std::string outside = dir_.string() + "-outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  write_file(outside + "/precious", "keep");

  ASSERT_EQ(mkdir("Extensions", 0755), 0);
  write_file("Extensions/my.qex", "ext");
  fs::create_directories("_temp_080000/a/b");
  write_file("_temp_080000/a/b/deep.png", "png");
  fs::create_directory_symlink(outside, "_temp_080000/link_to_outside");
  fs::create_directory_symlink("../Extensions", "_temp_080000/a/link_to_extensions");
  g_project_folder = "_temp_080000";

  new_project();
  // symlink_status, so even a dangling link left at the path would count as not deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status("_temp_080000")));
  EXPECT_EQ(read_file(outside + "/precious"), "keep");
  EXPECT_EQ(read_file("Extensions/my.qex"), "ext");
  fs::remove_all(outside);
}

// An absolute path, a path through "..", ".." and "." all name something outside the working
// folder. None may be deleted, and New still goes on, as preferences.dat shows.
TEST_F(NewProject, WorkingFolderNamedOutsideTheDirectoryIsNotDeleted) {
  std::string outside = dir_.string() + "-outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  write_file(outside + "/precious", "keep");
  for (const std::string& name : {outside, std::string("../") + fs::path(outside).filename().string(),
                                  std::string(".."), std::string(".")}) {
    g_project_folder = name;
    new_project();
    EXPECT_EQ(read_file(outside + "/precious"), "keep") << name;
  }
  EXPECT_TRUE(fs::exists("preferences.dat"));
  fs::remove_all(outside);
}

// Two News in the same clock second use the same folder name, and the second finds it emptied.
TEST_F(NewProject, TwoNewsInOneSecondShareAnEmptiedFolder) {
  new_project();
  write_file("_temp_090503/copied.wav", "RIFF");
  new_project();
  EXPECT_EQ(g_project_folder, "_temp_090503");
  EXPECT_EQ(listing("_temp_090503"), "");

  // A later time gives a new name. The listing shows the earlier folder was removed, not left
  // beside it.
  clock_ = {23, 59, 9};
  new_project();
  EXPECT_EQ(g_project_folder, "_temp_235909");
  EXPECT_EQ(listing(), "Extensions/ Projects/ _temp_235909/ preferences.dat");
}

// Another copy of the program running in the same working directory: a
// process of its own that starts as the program does (at the same clock
// time) and, when told, exits as the program does or ends without cleaning up.
class OtherCopy {
 public:
  // Forks a child that runs new_project on its own copy of the globals, writes a file into its
  // folder, sends the folder name and then waits for one command byte. 'x' makes it delete its
  // working folder; any other byte or a closed pipe makes it exit without doing so. _exit skips
  // destructors and exit handlers in the child.
  OtherCopy() {
    int to_child[2], from_child[2];
    // If a pipe cannot be made, pid_ stays -1 and folder stays empty, so the test's first check
    // fails and end does nothing.
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      g_project_folder = "";  // a fresh start: nothing of this process's project
      new_project();
      std::ofstream(g_project_folder + "/theirs.png") << "theirs";
      const std::string told = g_project_folder + "\n";
      char command = 0;
      if (write(from_child[1], told.data(), told.size()) == ssize_t(told.size()) &&
          read(to_child[0], &command, 1) == 1 && command == 'x')
        delete_working_folder();
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_child_ = to_child[1];
    // Blocks until the child has made its folder, so the parent's own New always runs after it.
    for (char c; read(from_child[0], &c, 1) == 1 && c != '\n';) folder += c;
    close(from_child[0]);
  }
  // A test that did not end the child still gets it reaped, without cleanup.
  ~OtherCopy() { end(false); }

  // Exits deleting its working folder, or (false) ends without cleaning up.
  void end(bool clean_exit) {
    if (pid_ <= 0) return;
    char command = clean_exit ? 'x' : 'k';
    EXPECT_EQ(write(to_child_, &command, 1), 1);
    // Closing after the command means a child still reading sees end of file, not a hang.
    close(to_child_);
    int status = -1;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    // The child must end by exiting with status 0, not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }

  std::string folder;

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
};

// The other copy already holds _temp_090503, so this copy's New in the same second gets
// _temp_090503_2.
TEST_F(NewProject, CopiesRunningAtOnceUseWorkingFoldersOfTheirOwn) {
  OtherCopy other;
  ASSERT_EQ(other.folder, "_temp_090503");
  new_project();  // started in the same second
  EXPECT_EQ(g_project_folder, "_temp_090503_2");
  EXPECT_EQ(read_file("_temp_090503/theirs.png"), "theirs");
  write_file(g_project_folder + "/mine.png", "mine");

  new_project();  // a New of this copy: its own folder emptied, the other's kept
  EXPECT_EQ(g_project_folder, "_temp_090503_2");
  EXPECT_EQ(listing(g_project_folder), "");
  EXPECT_EQ(read_file("_temp_090503/theirs.png"), "theirs");
  write_file(g_project_folder + "/mine.png", "mine");

  other.end(true);  // the other copy exits: only its own folder goes
  EXPECT_FALSE(fs::exists("_temp_090503"));
  EXPECT_EQ(read_file("_temp_090503_2/mine.png"), "mine");

  // A copy that ended without cleaning up holds nothing: its folder is
  // taken, emptied, by the next New.
  OtherCopy ended;
  ASSERT_EQ(ended.folder, "_temp_090503");
  ended.end(false);
  new_project();
  EXPECT_EQ(g_project_folder, "_temp_090503");
  EXPECT_EQ(listing(), "Extensions/ Projects/ _temp_090503/ preferences.dat");
  EXPECT_EQ(listing(g_project_folder), "");

  // This copy exits while another runs.
  OtherCopy third;
  EXPECT_EQ(third.folder, "_temp_090503_2");
  // Deleting this copy's working folder leaves the running copy's folder alone.
  delete_working_folder();
  EXPECT_FALSE(fs::exists("_temp_090503"));
  EXPECT_EQ(read_file("_temp_090503_2/theirs.png"), "theirs");
  third.end(true);
  EXPECT_EQ(listing(), "Extensions/ Projects/ preferences.dat");
}

// A file with the working folder's name gives way to a folder. A file named Projects stays, and
// Extensions is still created.
TEST_F(NewProject, WhatStandsInTheWayOfTheFoldersIsHandled) {
  write_file("_temp_090503", "a file of the working folder's name");
  write_file("Projects", "a plain file");
  new_project();
  EXPECT_TRUE(fs::is_directory("_temp_090503"));
  EXPECT_TRUE(fs::is_directory("Extensions"));
  EXPECT_EQ(read_file("Projects"), "a plain file");  // cannot become a folder: left as it is
}

TEST_F(NewProject, ExistingPreferencesAreReadAndNotRewritten) {
  // The key is upper case here, yet it is read (14) while the writer uses "sci_font_size", so key
  // names match regardless of case.
  const std::string file = "[Code editor]\nSCI_FONT_SIZE = 14\n";
  write_file(kPreferencesFile, file);
  new_project();
  EXPECT_EQ(pref_font_size, 14);
  EXPECT_EQ(pref_color_text, rgb(255, 255, 255));  // missing key: the reader's default
  EXPECT_EQ(read_file(kPreferencesFile), file);
}

// The first New writes the file. With it removed, the second New writes the values now in force:
// rgb(1, 0, 0) is stored as 1, under the key sci_color_fore.
TEST_F(NewProject, MissingPreferencesAreWrittenWithTheValuesInForce) {
  new_project();
  pref_font_size = 20;
  pref_color_text = rgb(1, 0, 0);
  fs::remove(kPreferencesFile);
  new_project();
  std::string file = read_file(kPreferencesFile);
  EXPECT_NE(file.find("\nsci_font_size = 20\n"), std::string::npos);
  EXPECT_NE(file.find("\nsci_color_fore = 1\n"), std::string::npos);
  EXPECT_EQ(pref_font_size, 20);
  EXPECT_EQ(pref_color_text, 1);
}

// A folder in place of the preferences file cannot be read: the reader's defaults apply (font size
// 11) and the folder stays.
TEST_F(NewProject, PreferencesFolderLeavesTheReaderDefaults) {
  ASSERT_EQ(mkdir(kPreferencesFile, 0755), 0);
  pref_font_size = 20;
  new_project();
  EXPECT_EQ(pref_font_size, 11);
  EXPECT_TRUE(fs::is_directory(kPreferencesFile));
}

}  // namespace
