/*
 * Tests the game export. replace_section_markers fills the engine template's 11 section markers in
 * order; load_engine_template reads export.js; export_game writes game.js and index.html under
 * Projects/<project name>; run_game_in_browser saves, exports and opens the page. The fixtures
 * work under a directory set up by WorkingDirTest, count pauses without waiting, and collect every
 * message asked of the user, with its title and text, in asked_. The project globals and
 * preferences are shared state that each test sets before calling export.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "maker/export/export.h"
#include "maker/export/generators.h"
#include "maker/export/run_game.h"
#include "tests/maker/project/working_dir_fixture.h"
#include "toolkit/files.h"
#include "toolkit/system.h"
#include "toolkit/testing.h"

namespace {

namespace fs = std::filesystem;
using tk::test::Asked;
using tk::test::ScriptedRequesters;

// The generated index.html, expected byte for byte; it has 9 newlines.
const std::string kPage =
    "<!DOCTYPE html>\n<meta charset=\"UTF-8\">\n<html>\n<head></head>\n"
    "<body style=\"background-color:RGB(0,0,0);margin:0;padding:0;overflow:hidden;\">\n"
    "<div id=\"quillopgame\"></div>\n"
    "<script type=\"text/javascript\" src=\"game.js\"></script>\n</body>\n</html>\n";

// The exact text shown when the page is missing and not generated.
const std::string kMissingPage =
    "The INDEX.HTML file is missing. You can allow Quillop to create it (enable it in the "
    "Preferences) or you can copy your file in the project folder.";

// Section i becomes "<i>", so the output shows which marker was replaced where.
std::array<std::string, 11> numbered_sections() {
  std::array<std::string, 11> s;
  for (size_t i = 0; i < s.size(); ++i) s[i] = "<" + std::to_string(i) + ">";
  return s;
}

TEST(ReplaceSectionMarkers, MarkerByMarkerOnTheTextSoFar) {
  const auto& m = kSectionMarkers;
  // Markers are replaced in order 0 to 10, each pass over the text built so far. A later marker
  // brought in by an earlier section is therefore replaced, while an earlier one brought in by a
  // later section stays.
  auto numbered = numbered_sections();
  struct Case {
    const char* what;
    std::string text;
    std::array<std::string, 11> sections;
    std::string expected;
  } cases[] = {
      {"every marker once, in reverse order in the text",
       m[10] + m[9] + m[8] + m[7] + m[6] + m[5] + m[4] + m[3] + m[2] + m[1] + m[0], numbered,
       "<10><9><8><7><6><5><4><3><2><1><0>"},
      {"a marker twice is replaced at both places", "a" + m[4] + "b" + m[4] + "c", numbered,
       "a<4>b<4>c"},
      {"missing markers drop their sections; text outside stays byte for byte",
       "var x = 1;\r\n\t// " + m[2] + "\n", numbered, "var x = 1;\r\n\t// <2>\n"},
      {"empty template", "", numbered, ""},
      {"a later marker brought in by an earlier section is replaced",
       m[3],
       [&] {
         auto s = numbered;
         s[3] = "f();" + m[10] + m[3];  // its own marker is not replaced again
         return s;
       }(),
       "f();<10>" + m[3]},
      {"an earlier marker brought in by a later section stays",
       m[5],
       [&] {
         auto s = numbered;
         s[5] = m[0];
         return s;
       }(),
       m[0]},
      {"a marker formed across a replacement is found by the later pass",
       "//QUILLOP_" + m[2],
       [&] {
         // The template text followed by this section forms marker 10, which its own later pass
         // then replaces.
         auto s = numbered;
         s[2] = "SCENES";
         return s;
       }(),
       "<10>"},
      {"a marker completed by two short sections in a row",
       "//QUI" + m[2] + m[3],
       [&] {
         // Two sections in a row complete the text around them into marker 8.
         auto s = numbered;
         s[2] = "LLOP_";
         s[3] = "FONTS";
         return s;
       }(),
       "<8>"},
      {"empty sections remove the markers", m[2] + "x" + m[3], {}, "x"},
      {"markers are case-sensitive", "//quillop_sprites //QUILLOP_SPRITE", numbered,
       "//quillop_sprites //QUILLOP_SPRITE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replace_section_markers(c.text, c.sections), c.expected) << c.what;
}

// The replacement written the plain way: one whole-text pass per marker.
std::string replaced_the_plain_way(std::string text, const std::array<std::string, 11>& sections) {
  for (size_t m = 0; m < kSectionMarkers.size(); ++m) {
    std::string out;
    size_t from = 0;
    // The search resumes after the marker in text, not in out, so a section just put in is never
    // searched again in the same pass.
    for (size_t at; (at = text.find(kSectionMarkers[m], from)) != std::string::npos;
         from = at + kSectionMarkers[m].size())
      out.append(text, from, at - from).append(sections[m]);
    text = out.append(text, from);
  }
  return text;
}

TEST(ReplaceSectionMarkers, AgreesWithWholeTextPassesOnMarkerFragments) {
  // Texts made of markers, their beginnings and ends, and a little else, so
  // that markers are cut and completed across sections in every way.
  std::vector<std::string> fragments = {"x", "/", "//", "//QUILLOP_", "_", "S"};
  for (const std::string& marker : kSectionMarkers)
    for (size_t cut : {size_t(0), size_t(3), size_t(10), marker.size() - 2}) {
      fragments.push_back(marker.substr(0, cut));
      fragments.push_back(marker.substr(cut));
    }
  unsigned seed = 12345;
  // A fixed-seed linear congruential generator, dropping its low 16 bits, so each trial number
  // names the same text on every run.
  auto next = [&](size_t n) { return (seed = seed * 1103515245u + 12345u) / 65536 % n; };
  auto random_text = [&](size_t parts) {
    std::string t;
    // Between 0 and parts - 1 fragments.
    for (size_t k = next(parts); k > 0; --k) t += fragments[next(fragments.size())];
    return t;
  };
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text = random_text(12);
    std::array<std::string, 11> sections;
    for (std::string& section : sections) section = random_text(4);
    ASSERT_EQ(replace_section_markers(text, sections), replaced_the_plain_way(text, sections))
        << "trial " << trial << ": " << text;
  }
}

// Large sections are searched in slices: a marker one brings in is found
// wherever it lies, across any slice boundary.
TEST(ReplaceSectionMarkers, FindsAMarkerAnywhereInALargeSection) {
  // Only section 10 has content; section 4 carries marker 10 at shifting places.
  std::array<std::string, 11> sections;
  sections[10] = "<scenes>";
  for (size_t k = 1; k <= 8; ++k)
    for (size_t back : {9, 5, 1, 0}) {
      // Positions just before and at each multiple of 64 KiB; for example, k=1 and back=5 gives
      // 65531, so the marker spans the boundary at 65536.
      const size_t at = k * 65536 - back;
      sections[4] = std::string(at, 'x') + kSectionMarkers[10] + std::string(70000, 'y');
      const std::string out = replace_section_markers(kSectionMarkers[4], sections);
      // EXPECT_TRUE keeps a failure from printing strings of hundreds of kilobytes.
      EXPECT_TRUE(out == std::string(at, 'x') + "<scenes>" + std::string(70000, 'y')) << "marker at " << at;
    }
}

// The template filled marker by marker with every section of the project.
std::string filled_template(const std::string& engine) {
  // Listed in marker order 0 to 10, so each generator's output lands at its own marker.
  const std::array<std::string, 11> sections = {
      gen_version_js(),          gen_extensions_js(), gen_global_variables_js(),
      gen_global_functions_js(), gen_sprites_js(),    gen_sounds_js(),
      gen_musics_js(),           gen_backgrounds_js(), gen_fonts_js(),
      gen_objects_js(),          gen_scenes_js()};
  return replace_section_markers(engine, sections);
}

class Export : public WorkingDirTest {
 protected:
  // Creates Projects/game and Extensions, and names the project "game" so that export writes into
  // Projects/game.
  void SetUp() override {
    WorkingDirTest::SetUp();
    tk::set_instant_pause(true);
    fs::create_directories("Projects/game");
    fs::create_directories("Extensions");
    g_project_name = "game";
  }
  void TearDown() override {
    tk::set_instant_pause(false);
    WorkingDirTest::TearDown();
  }
  // One scene, so the no-scene warning does not appear.
  static void add_scene() {
    Scene s;
    s.name = "room";
    g_scenes.append(s);
  }
  ScriptedRequesters asked_;
};

TEST_F(Export, MissingTemplateIsCreatedEmpty) {
  // A missing export.js reads as empty and is created as an empty file.
  EXPECT_EQ(load_engine_template(), "");
  EXPECT_TRUE(fs::is_regular_file("export.js"));
  EXPECT_EQ(fs::file_size("export.js"), 0u);
}

TEST_F(Export, TemplateIsReadOneBytePerCharacter) {
  std::string ascii;
  for (int c = 1; c < 128; ++c) ascii += char(c);
  write("export.js", ascii + "\x80\xA9\xC3\xA9\xFF");
  // Bytes above 127 are the code points U+0080..U+00FF, held as UTF-8.
  EXPECT_EQ(load_engine_template(), ascii + "\xC2\x80\xC2\xA9\xC3\x83\xC2\xA9\xC3\xBF");
  fs::remove("export.js");
  // A directory named export.js reads as empty.
  fs::create_directory("export.js");
  EXPECT_EQ(load_engine_template(), "");
}

TEST_F(Export, WritesTheFilledTemplateAndThePage) {
  // Only markers 0, 3 and 5 appear, so the other sections are dropped.
  g_engine_template = "// engine \xC3\xA9\r\n" + kSectionMarkers[0] + "\n" + kSectionMarkers[3] +
                      "\n" + kSectionMarkers[5] + "\nend";
  g_game_settings[0].global_functions = "function f() {}";
  g_sounds.append({"snd", "a.wav", "", ""});
  add_scene();
  // The old game.js is longer than the new one, so a file not truncated would keep leftover bytes.
  write("Projects/game/game.js", "old game that is much longer than the new one");
  write("Projects/game/index.html", "hand-written");

  EXPECT_EQ(export_game(), 0);
  EXPECT_EQ(read("Projects/game/game.js"), "// engine \xC3\xA9\r\nv1.2.7\nfunction f() {}\n" +
                                               gen_sounds_js() + "\nend");
  EXPECT_EQ(read("Projects/game/index.html"), kPage);
  EXPECT_EQ(std::count(kPage.begin(), kPage.end(), '\n'), 9);
  EXPECT_TRUE(asked_.asked.empty());
}

// Enough tiles that the scenes are generated in slices, each written as a
// piece of its own: game.js is still the template filled with the sections.
TEST_F(Export, LargeGameIsTheTemplateFilledWithEverySection) {
  g_engine_template = "start\r\n";
  for (const std::string& marker : kSectionMarkers) g_engine_template += marker + "\r\n";
  for (int s = 0; s < 6; ++s) {
    Scene scene;
    scene.name = "room" + std::to_string(s);
    g_scenes.append(scene);
  }
  // 30000 tiles spread over 6 scenes, each with its own x, making game.js larger than 300000
  // bytes.
  for (int i = 0; i < 30000; ++i) {
    Tile t;
    t.scene_name = "room" + std::to_string(i % 6);
    t.background_name = "bg";
    t.x = i;
    g_tiles.append(t);
  }
  g_game_settings[0].global_variables = "var lives = 3;";
  export_game();
  EXPECT_TRUE(read("Projects/game/game.js") == filled_template(g_engine_template));
  EXPECT_GT(fs::file_size("Projects/game/game.js"), 30000u * 10);
}

// game.js is written while its sections are made, from where the markers
// stand in the template; sections that hold a marker, or help to form one
// with their neighbours, must still give the marker-by-marker result.
TEST_F(Export, SectionsThatHoldOrFormMarkersGiveTheMarkerByMarkerResult) {
  const auto& m = kSectionMarkers;
  std::string every_marker;
  for (const std::string& marker : m) every_marker += marker + "\r\n";
  struct Case {
    const char* what;
    std::string engine, variables, functions, script;
  } cases[] = {
      {"plain sections", every_marker, "var a;", "function f() {}", "step();"},
      {"a marker twice", every_marker + m[10] + m[4], "", "", ""},
      {"global functions hold a later marker", every_marker, "", "f();" + m[10], ""},
      {"global functions hold an earlier marker", every_marker, "", m[0] + m[1], ""},
      {"an object's script holds the scenes marker", every_marker, "", "", "// " + m[10]},
      {"a section completes a marker of the template", "//QUILLOP_" + m[2] + every_marker, "SCENES",
       "", ""},
      {"a section starts a marker the template completes", m[2] + "SPRITES" + every_marker,
       "//QUILLOP_", "", ""},
      {"an empty section joins two halves of a marker", "//QUILLOP_SCE" + m[2] + "NES" + every_marker,
       "", "", ""},
      {"two sections join into a marker", m[2] + m[3] + every_marker, "//QUILLOP_", "OBJECTS", ""},
  };
  // 40 sprites, objects, scripts and scenes per case, so that each section has many entries.
  for (const Case& c : cases) {
    // Cases share the global lists, so each starts from empty lists.
    clear_resource_lists();
    g_engine_template = c.engine;
    g_game_settings[0].global_variables = c.variables;
    g_game_settings[0].global_functions = c.functions;
    for (int i = 0; i < 40; ++i) {
      Sprite sprite;
      sprite.name = "spr" + std::to_string(i);
      g_sprites.append(sprite);
      GameObject o;
      o.name = "obj" + std::to_string(i);
      o.is_prototype = 1;
      g_objects.append(o);
      g_scripts.append({"scr" + std::to_string(i), o.name, "Step", "", c.script});
      Scene scene;
      scene.name = "room" + std::to_string(i);
      g_scenes.append(scene);
    }
    export_game();
    EXPECT_TRUE(read("Projects/game/game.js") == filled_template(c.engine)) << c.what;
  }
}

TEST_F(Export, WaitWindowsPauseOneSecondEach) {
  add_scene();
  long long before = tk::total_paused_ms();
  export_game();
  // Two wait windows of 1000 ms each, counted rather than slept.
  EXPECT_EQ(tk::total_paused_ms() - before, 2000);
}

TEST_F(Export, EmptyTemplateWritesAnEmptyFile) {
  add_scene();
  export_game();
  ASSERT_TRUE(fs::is_regular_file("Projects/game/game.js"));
  EXPECT_EQ(fs::file_size("Projects/game/game.js"), 0u);
}

TEST_F(Export, HandWrittenPageSurvivesWhenThePageIsNotGenerated) {
  // With page generation off, an existing page is left alone and a missing one is not created.
  pref_generate_index_html = 0;
  add_scene();
  write("Projects/game/index.html", "hand-written");
  export_game();
  EXPECT_EQ(read("Projects/game/index.html"), "hand-written");
  fs::remove("Projects/game/index.html");
  export_game();
  EXPECT_FALSE(fs::exists("Projects/game/index.html"));
  EXPECT_TRUE(fs::exists("Projects/game/game.js"));
}

TEST_F(Export, ProjectWithoutSceneIsExportedThenWarned) {
  // The game is written before the warning; section 10 is empty with no scenes.
  g_engine_template = kSectionMarkers[10] + "x";
  export_game();
  EXPECT_EQ(read("Projects/game/game.js"), "x");
  ASSERT_EQ(asked_.asked.size(), 1u);
  EXPECT_EQ(asked_.asked[0].title, "Warning");
  EXPECT_EQ(asked_.asked[0].text, "There is no scene added.");
}

TEST_F(Export, UnnamedProjectWritesNothing) {
  g_project_name = "";
  g_engine_template = "x";
  // An empty project name writes nothing, asks nothing, and still returns 0.
  EXPECT_EQ(export_game(), 0);
  EXPECT_FALSE(fs::exists("Projects/game.js"));
  EXPECT_FALSE(fs::exists("Projects/index.html"));
  EXPECT_TRUE(asked_.asked.empty());
}

TEST_F(Export, RescansExtensionsAndBuildsInOnlyTheEnabledOnes) {
  add_scene();
  g_engine_template = "[" + kSectionMarkers[1] + "]";
  // Packages with [EXTENSION], [AUTHOR] and [CODE] parts. None are enabled yet, so the section
  // holds only "\r\n".
  write("Extensions/a.qex", "[EXTENSION]\nA\n[AUTHOR]\nAnn\n[CODE]\na();\n");
  write("Extensions/b.qex", "[EXTENSION]\nB\n[CODE]\nb();\n");
  export_game();
  EXPECT_EQ(read("Projects/game/game.js"), "[\r\n\r\n]");

  // extensions.dat lists enabled package names one per line. Package b is rewritten before export,
  // which must read it again.
  write("Projects/game/extensions.dat", "b\n");
  write("Extensions/b.qex", "[EXTENSION]\nB2\n[AUTHOR]\nBo\n[CODE]\nb2();\n");
  export_game();
  EXPECT_EQ(read("Projects/game/game.js"), "[\r\n/* B2 by Bo */\r\n\rb2();\r\r\n]");

  write("Projects/game/extensions.dat", "");
  export_game();
  EXPECT_EQ(read("Projects/game/game.js"), "[\r\n\r\n]");
}

// Sparse, so that the size costs no disk.
void make_sparse(const std::string& path, const std::string& start, uintmax_t size) {
  // The start is written, then resize_file extends the file to size with a hole, which reads as
  // zeros.
  std::ofstream(path, std::ios::binary) << start;
  fs::resize_file(path, size);
}

// A template and a package far larger than any real one are read whole and
// built in.
TEST_F(Export, LargeTemplateAndPackageAreBuiltInWhole) {
  // 100 MiB each, for the template and the package.
  constexpr uintmax_t kSize = 100 << 20;
  add_scene();
  make_sparse("export.js", "[" + kSectionMarkers[1] + "]", kSize);
  g_engine_template = load_engine_template();
  EXPECT_EQ(g_engine_template.size(), kSize);
  EXPECT_EQ(g_engine_template_unreadable, 0);
  make_sparse("Extensions/big.qex", "[CODE]\nbig();", kSize);
  write("Projects/game/extensions.dat", "big\n");
  export_game();
  EXPECT_TRUE(asked_.asked.empty());
  // The section: the package's comment line, its code (a CR for the header
  // line, then one line of all but the first 7 bytes and a CR) and a CR LF.
  const std::string game = read("Projects/game/game.js");
  const std::string comment = "/*  by  */\r\n";
  const uintmax_t code_line = kSize - 7;
  EXPECT_EQ(game.size(), kSize - kSectionMarkers[1].size() + comment.size() + code_line + 4);
  // 1 + 12 + 8 = 21 bytes: "[", the comment line, then the code line's start, where the zero comes
  // from the hole.
  EXPECT_EQ(game.substr(0, 21), "[" + comment + std::string("\rbig();\0", 8));
  // After "[", the comment and the header CR comes the code line; it is followed by a CR, a CR LF
  // and the template's "]".
  EXPECT_EQ(game.substr(2 + comment.size() + code_line, 4), "\r\r\n]");
}

// game.js and index.html on a small file system. The test runs itself
// again in a mount namespace of its own, where it mounts one; it is
// skipped only where neither root nor a user namespace can have one.
TEST_F(Export, FullDiskKeepsTheLastGoodGameAndSaysSo) {
  // First run: this test starts the binary again under unshare, filtered to itself and with the
  // environment variable set. It passes if that run exits with 0, and the run's output is shown on
  // failure.
  if (!std::getenv("QUILLOP_SMALL_DISK")) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string log = (dir_ / "inner.log").string();
    // Tried first as is, which needs root, then in a new user namespace mapped to root.
    for (std::string unshare : {"unshare -m --propagation private", "unshare -Urm --propagation private"}) {
      // A trial run shows whether this form of unshare works here.
      if (std::system((unshare + " true >/dev/null 2>&1").c_str()) != 0) continue;
      const std::string command = "QUILLOP_SMALL_DISK=1 " + unshare + " " + self + " --gtest_filter=" +
                                  test->test_suite_name() + "." + test->name() + " >" + log + " 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << read(log);
      return;
    }
    GTEST_SKIP() << "no mount namespace for a small file system";
  }
  // Inside the private mount namespace, a 64 KiB tmpfs over Projects, which disappears with the
  // process.
  ASSERT_EQ(mount("quillop", "Projects", "tmpfs", 0, "size=64k"), 0) << strerror(errno);
  fs::create_directories("Projects/game");
  write("Projects/game/game.js", "old game");
  write("Projects/game/index.html", "old page");
  add_scene();
  g_engine_template = "new game";
  {
    SCOPED_TRACE("a full disk");
    const int fill = open("Projects/filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fill, 0);
    const std::string block(4096, 'x');
    // Writes 4096-byte blocks until one fails, then halves the size down to 1 byte, so the disk
    // ends full to the last byte.
    for (size_t size = block.size(); size > 0; size /= 2)
      while (::write(fill, block.data(), size) > 0) {
      }
    close(fill);
    export_game();
    EXPECT_EQ(read("Projects/game/game.js"), "old game");
    EXPECT_EQ(read("Projects/game/index.html"), "old page");
    ASSERT_EQ(asked_.asked.size(), 1u);
    EXPECT_EQ(asked_.asked[0].title, "Error");
    EXPECT_EQ(asked_.asked[0].text,
              "The game could not be exported: Projects/game/game.js could not be written.");
  }
  {
    SCOPED_TRACE("room for the page only");
    fs::remove("Projects/filler");
    // 128 KiB of global variables cannot fit on the 64 KiB disk, while the small page still can.
    g_game_settings[0].global_variables = std::string(128 << 10, 'v');
    g_engine_template = kSectionMarkers[2];
    asked_.asked.clear();
    export_game();
    EXPECT_EQ(read("Projects/game/game.js"), "old game");
    EXPECT_EQ(read("Projects/game/index.html"), kPage);
    ASSERT_EQ(asked_.asked.size(), 1u);
    EXPECT_EQ(asked_.asked[0].text,
              "The game could not be exported: Projects/game/game.js could not be written.");
  }
  {
    SCOPED_TRACE("room again");
    g_game_settings[0].global_variables = "var lives = 3;";
    asked_.asked.clear();
    export_game();
    EXPECT_EQ(read("Projects/game/game.js"), "var lives = 3;");
    EXPECT_TRUE(asked_.asked.empty());
  }
  // Only the two finished files remain; nothing else is left in the folder.
  EXPECT_EQ(listing("Projects/game"), "game.js index.html");
}

// What cannot be read is said, and the last good game stays.
TEST_F(Export, TemplateOrPackageThatCannotBeReadStopsTheExport) {
  // One byte past the largest size a whole read allows.
  const uintmax_t too_large = tk::largest_whole_read() + 1;
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"a template larger than memory allows",
       [&] { make_sparse("export.js", kSectionMarkers[0], too_large); },
       "The game could not be exported: export.js could not be read."},
      {"a folder named export.js", [] { fs::create_directory("export.js"); },
       "The game could not be exported: export.js could not be read."},
      {"an enabled package larger than memory allows",
       [&] {
         write("export.js", kSectionMarkers[1]);
         make_sparse("Extensions/huge.qex", "[CODE]\nhuge();\n", too_large);
         write("Projects/game/extensions.dat", "huge\n");
       },
       "The game could not be exported: the extension huge could not be read."},
  };
  add_scene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no template, no packages and no enabled list, over known old files.
    fs::remove_all("export.js");
    fs::remove_all("Extensions");
    fs::create_directory("Extensions");
    fs::remove("Projects/game/extensions.dat");
    write("Projects/game/game.js", "old game");
    write("Projects/game/index.html", "old page");
    asked_.asked.clear();
    c.make();
    g_engine_template = load_engine_template();
    EXPECT_EQ(export_game(), 0);
    EXPECT_EQ(read("Projects/game/game.js"), "old game");
    EXPECT_EQ(read("Projects/game/index.html"), "old page");
    ASSERT_EQ(asked_.asked.size(), 1u);
    EXPECT_EQ(asked_.asked[0].title, "Error");
    EXPECT_EQ(asked_.asked[0].text, c.message);
  }
  // A package the project does not use is no hindrance.
  write("Projects/game/extensions.dat", "");
  asked_.asked.clear();
  export_game();
  EXPECT_TRUE(asked_.asked.empty());
  // The template from the last case is marker 1, and with no package enabled that section is
  // "\r\n".
  EXPECT_EQ(read("Projects/game/game.js"), "\r\n");
}

class RunGame : public Export {
 protected:
  void SetUp() override {
    Export::SetUp();
    add_scene();
    // A browser that records its arguments, one a line.
    fs::create_directories("bin");
    // The script writes to args.part, then renames it to args, so the waiting reader never sees a
    // half-written file.
    write("bin/x-www-browser",
          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
              (dir_ / "args.part").string() + "\"\nmv \"" + (dir_ / "args.part").string() +
              "\" \"" + (dir_ / "args").string() + "\"\n");
    fs::permissions("bin/x-www-browser", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // The fake browser's directory goes first in PATH, so it is found before any real one.
    setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    Export::TearDown();
  }
  // The browser's arguments, waiting up to 10 s for it to run; "" when not.
  std::string browser_arguments(int wait_ms = 10000) {
    // Checks every 10 ms until args exists or wait_ms runs out.
    for (int waited = 0; waited < wait_ms && !fs::exists(dir_ / "args"); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return read(dir_ / "args");
  }
  // The save callback counts its calls; writes = false stands for a save that did not write.
  std::function<bool()> counting_save(bool writes = true) {
    return [this, writes] {
      ++saves_;
      return writes;
    };
  }
  std::string old_path_;
  int saves_ = 0;
};

TEST_F(RunGame, OpensTheFullPathOfThePage) {
  struct Case {
    int file_protocol;
    std::string prefix;
  } cases[] = {{0, ""}, {1, "file://"}};
  for (const Case& c : cases) {
    fs::remove(dir_ / "args");
    pref_add_file_protocol = c.file_protocol;
    EXPECT_EQ(run_game_in_browser(counting_save()), 0);
    EXPECT_EQ(browser_arguments(), c.prefix + (fs::current_path() / "Projects/game/index.html").string() + "\n")
        << c.file_protocol;
  }
  EXPECT_EQ(saves_, 2);
  EXPECT_TRUE(asked_.asked.empty());
  EXPECT_EQ(read("Projects/game/index.html"), kPage);
}

TEST_F(RunGame, SaveThatDidNotWriteIsNeitherExportedNorRun) {
  write("Projects/game/game.js", "old game");
  g_engine_template = "new game";
  run_game_in_browser(counting_save(false));
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(read("Projects/game/game.js"), "old game");
  EXPECT_FALSE(fs::exists("Projects/game/index.html"));
  EXPECT_TRUE(asked_.asked.empty());
  // A short wait is enough to show that no browser started.
  EXPECT_EQ(browser_arguments(300), "");
}

TEST_F(RunGame, PathWithBlanksStaysOneArgument) {
  fs::create_directories("with blank/Projects/game");
  // The working directory contains a blank, which must not split the browser's argument.
  fs::current_path("with blank");
  run_game_in_browser(counting_save());
  EXPECT_EQ(browser_arguments(), (dir_ / "with blank/Projects/game/index.html").string() + "\n");
}

TEST_F(RunGame, UnnamedProjectIsNeitherSavedNorRun) {
  g_project_name = "";
  run_game_in_browser(counting_save());
  EXPECT_EQ(saves_, 0);
  ASSERT_EQ(asked_.asked.size(), 1u);
  EXPECT_EQ(asked_.asked[0].title, "Message");
  EXPECT_EQ(asked_.asked[0].text, "Please save your game.");
  EXPECT_FALSE(fs::exists("Projects/game/game.js"));
  EXPECT_EQ(browser_arguments(300), "");
}

TEST_F(RunGame, MissingPageIsReportedAfterSaveAndExport) {
  pref_generate_index_html = 0;
  struct Case {
    const char* what;
    std::function<void()> page;
  } cases[] = {
      {"no page", [] {}},
      {"empty page", [] { write("Projects/game/index.html", ""); }},
      {"folder named like the page", [] { fs::create_directory("Projects/game/index.html"); }},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty project folder.
    fs::remove_all("Projects/game");
    fs::create_directories("Projects/game");
    c.page();
    asked_.asked.clear();
    saves_ = 0;
    run_game_in_browser(counting_save());
    EXPECT_EQ(saves_, 1) << c.what;
    EXPECT_TRUE(fs::exists("Projects/game/game.js")) << c.what;
    ASSERT_EQ(asked_.asked.size(), 1u) << c.what;
    EXPECT_EQ(asked_.asked[0].title, "Message") << c.what;
    EXPECT_EQ(asked_.asked[0].text, kMissingPage) << c.what;
  }
  EXPECT_EQ(browser_arguments(300), "");
}

}  // namespace
