/*
 * Tests that saving writes Projects/<name>.qgp, whose bytes equal project_file_bytes(), along with
 * a Projects/<name> folder holding one PNG per frame and copies of the sound and background files
 * kept in g_project_folder. Other tests read the file back with ProjectFile and
 * read_project_records and check that the records come back the same. The file-job runners are
 * tested for dropping jobs that a later job for the same target supersedes, and for passing an
 * out-of-memory exception on to the caller. A final test kills forked saves at random moments and
 * checks that either the old file or the new file is left whole.
 */
#include "maker/project/save_project.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <random>
#include <set>

#include "imaging/codec.h"
#include "imaging/draw.h"
#include "maker/project/jobs.h"
#include "maker/project/project_file.h"
#include "toolkit/system.h"
#include "toolkit/testing.h"
#include "working_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

// Pixel (0,0) carries the shade, so a decoded picture can be matched to the frame it came from.
int frame_image(int shade) {
  int image = imaging::create_image(imaging::kAnyImage, 8, 4);
  imaging::Canvas(image).box(0, 0, 8, 4);
  imaging::set_image_pixel(image, 0, 0, imaging::rgba(shade, 0, 0));
  return image;
}

std::string bytes_text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class SaveProject : public WorkingDirTest {
 protected:
  // The source files for sounds and backgrounds are written into g_project_folder, and a save
  // copies them into the project's folder under Projects.
  void SetUp() override {
    WorkingDirTest::SetUp();
    tk::set_instant_pause(true);
    g_project_folder = "_temp_120000";
    fs::create_directories("Projects");
    fs::create_directories(g_project_folder);
  }
};

// Lists of thousands of records are made in pieces on several cores and
// written in order: the file still reads back record for record.
TEST_F(SaveProject, LargeListsWrittenInPiecesReadBackEqual) {
  // The CRLF line ending checks that line endings survive the round trip unchanged.
  g_game_settings[0].global_functions = "function f() {\r\n}";
  for (int i = 0; i < 5000; ++i) {
    Tile t;
    t.name = "tile_" + std::to_string(i);
    t.scene_name = "room";
    t.x = i;
    g_tiles.append(t);
    // The fields are the name, owner object, event type, parameter and code.
    Script s{"scr_" + std::to_string(i), "obj", "Step", "", "a(" + std::to_string(i) + ");\r\nb();"};
    g_scripts.append(s);
  }
  ASSERT_TRUE(write_project_file("Projects/big.qgp", false));
  const std::string text = read("Projects/big.qgp");
  EXPECT_EQ(text, bytes_text(project_file_bytes()));
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  // The whole-file check runs before parsing, so a damaged file fails here rather than partway
  // through the read.
  ASSERT_TRUE(project_file_intact(bytes.data(), bytes.size()));
  // The lists are cleared so that every record checked below can only have come from the file.
  clear_resource_lists();
  ProjectFile file(bytes);
  read_project_records(file);
  // left() of 0 means the reader used up every byte, so nothing was written that the reader does
  // not expect.
  EXPECT_EQ(file.left(), 0u);
  EXPECT_EQ(g_game_settings[0].global_functions, "function f() {\r\n}");
  ASSERT_EQ(g_tiles.count(), 5000);
  ASSERT_EQ(g_scripts.count(), 5000);
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(std::tie(g_tiles[i].name, g_tiles[i].x), std::make_tuple("tile_" + std::to_string(i), i));
    EXPECT_EQ(g_scripts[i].code, "a(" + std::to_string(i) + ");\r\nb();");
  }
}

// A small project of what the benchmarks' projects hold: sprites whose
// frames are noise, gradients and shapes on a clear field, objects with
// code in four events, sounds and backgrounds with their files, and scenes
// with layers, instances and tiles.
void fill_bench_like_project() {
  // The fixed seed makes every run build the same pictures, which the size and hash checks below
  // rely on.
  uint32_t noise = 12345;
  // This is a xorshift32 step with shifts 13, 17 and 5, and it updates noise in place.
  auto next = [&] { return noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5; };
  for (int s = 0; s < 6; ++s) {
    const std::string name = new_sprite();
    for (int f = 0; f < 3; ++f) {
      // Odd sprites are 17×9 and even ones 64×64, and kind cycles with (s + f) % 3, so each
      // sprite's three frames are noise, a gradient and a shape.
      const int w = s % 2 ? 17 : 64, h = s % 2 ? 9 : 64, kind = (s + f) % 3;
      int image = imaging::create_image(imaging::kAnyImage, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The shape is a disc of radius about 12 centred at (20, 30); pixels outside it stay 0.
          const bool shape = (x - 20) * (x - 20) + (y - 30) * (y - 30) < 150;
          imaging::set_image_pixel(image, x, y,
                                   kind == 0   ? next() | 0xff000000u
                                   : kind == 1 ? imaging::rgba(x * 4 + s, y * 4, (x + y) * 2)
                                   : shape     ? imaging::rgba(200, 60, 30 + s)
                                               : 0);
        }
      g_frames.append({std::to_string(f), name, image});
    }
  }
  for (int i = 0; i < 2; ++i) {
    new_sound();
    g_sounds[i].wav_file = g_sounds[i].name + ".wav";
    new_background();
    g_backgrounds[i].image_file = g_backgrounds[i].name + ".png";
    g_backgrounds[i].use_as_tileset = 1;
  }
  for (int i = 0; i < 4; ++i) {
    new_object();
    g_objects[i].sprite_name = g_sprites[i].name;
    g_objects[i].depth = i;
  }
  for (int i = 0; i < 4; ++i)
    for (const char* event : {"Creation", "Step", "Draw", "Collision"}) {
      const bool collision = std::string(event) == "Collision";
      // Each collision names the next object round the ring, so object 3 collides with object 0.
      const int n = add_event_script(g_objects[i].name, event, collision ? g_objects[(i + 1) % 4].name : "");
      g_scripts[n].code = "if (this.x > " + std::to_string(i) + ") {\r\n  this.speed = 2;\r\n}\r\n// " + event;
    }
  for (int sc = 0; sc < 2; ++sc) {
    const std::string scene = new_scene();
    g_scenes[sc].width = 4000, g_scenes[sc].height = 3000;
    g_scenes[sc].background_name = g_backgrounds[sc].name;
    new_layer(scene);
    for (int k = 0; k < 25; ++k) {
      // An instance copies a random prototype, keeps that prototype's name as its template and
      // takes a new name from the counter.
      GameObject o = g_objects[int(next() % 4)];
      o.is_prototype = 0;
      o.template_name = o.name;
      o.name = "SceneObject" + std::to_string(next_resource_uid());
      o.scene_name = scene;
      // The positions stay within the 4000×3000 scene less 64 pixels: x runs from 0 to 3935.
      o.x = int(next() % 3936), o.y = int(next() % 2936);
      g_objects.append(std::move(o));
    }
    for (int k = 0; k < 20; ++k) {
      Tile t;
      t.name = "tile_" + std::to_string(next_resource_uid());
      t.background_name = g_backgrounds[k % 2].name;
      t.source_left = int(next() % 8) * 32, t.source_top = int(next() % 8) * 32;
      t.width = t.height = 32;
      // Tiles snap to the 32-pixel grid: x runs from 0 to 124×32 = 3968 and y from 0 to 92×32 =
      // 2944.
      t.x = int(next() % 125) * 32, t.y = int(next() % 93) * 32;
      // The tiles alternate between two depths, 1000000 and 1001000, so each scene has two tile
      // groups.
      t.depth = 1000000 + 100 * (k % 2);
      t.scene_name = scene;
      g_tiles.append(std::move(t));
    }
  }
}

// This is the 64-bit FNV-1a hash, with its standard offset basis and prime.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037u;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211u;
  return h;
}

TEST_F(SaveProject, BenchLikeProjectKeepsItsProjectFileAndEveryPicture) {
  fill_bench_like_project();
  for (const Sound& s : g_sounds) write(g_project_folder + "/" + s.wav_file, "sound " + s.name);
  for (const Background& b : g_backgrounds) write(g_project_folder + "/" + b.image_file, "picture " + b.name);
  for (int round = 0; round < 2; ++round) {  // a new save, then one over it
    ASSERT_TRUE(write_project("bench"));
    const std::string file = read("Projects/bench.qgp");
    EXPECT_EQ(file, bytes_text(project_file_bytes()));
    // The bytes this project's file has always had: other programs and older
    // versions of this one read them.
    EXPECT_EQ(file.size(), 8263u);
    // The hash pins the content as well as the size.
    EXPECT_EQ(fnv1a(file), 14490231073561682878u);
    for (const Frame& f : g_frames) {
      // Each frame's picture is found through frame_file_name and must decode to exactly the
      // pixels held in memory.
      const auto image = imaging::decode_image_file("Projects/bench/" + frame_file_name(f.sprite_name, f.file_counter));
      ASSERT_TRUE(image) << f.sprite_name << " " << f.file_counter;
      EXPECT_EQ(image->pixels, imaging::image_ptr(f.image)->pixels) << f.sprite_name << " " << f.file_counter;
    }
    for (const Sound& s : g_sounds) EXPECT_EQ(read("Projects/bench/" + s.wav_file), "sound " + s.name);
    for (const Background& b : g_backgrounds) EXPECT_EQ(read("Projects/bench/" + b.image_file), "picture " + b.name);
  }
}

TEST_F(SaveProject, WritesFileFramePicturesAndCopies) {
  g_sprites.append({"hero", -1, "Box"});
  g_sprites.append({"enemy", -1, "Box"});
  g_frames.append({"1", "hero", frame_image(10)});
  g_frames.append({"1", "enemy", frame_image(20)});
  g_frames.append({"2", "hero", frame_image(30)});
  // A frame whose sprite is missing gets no picture, and the save still succeeds.
  g_frames.append({"1", "ghost", frame_image(40)});  // its sprite does not exist
  g_sounds.append({"jump", "jump.wav", "", "jump.ogg"});
  g_sounds.append({"silent", "", "", ""});
  // missing.mp3 is never written to the source folder, so the save must go ahead without copying
  // it.
  g_musics.append({"theme", "theme.wav", "missing.mp3", ""});
  g_backgrounds.append({"sky", "sky.png", -1});
  for (const char* f : {"jump.wav", "jump.ogg", "theme.wav", "sky.png"})
    write(g_project_folder + "/" + f, std::string("data of ") + f);

  ASSERT_TRUE(write_project("demo"));

  EXPECT_EQ(read("Projects/demo.qgp"), bytes_text(project_file_bytes()));
  const std::pair<const char*, int> pictures[] = {{"hero_1", 10}, {"hero_2", 30}, {"enemy_1", 20}};
  for (auto [file, shade] : pictures) {
    auto image = imaging::decode_image_file(std::string("Projects/demo/") + file + ".png");
    ASSERT_TRUE(image) << file;
    EXPECT_EQ(imaging::get_pixel(*image, 0, 0), imaging::rgba(shade, 0, 0)) << file;
  }
  EXPECT_FALSE(fs::exists("Projects/demo/ghost_1.png"));
  for (const char* f : {"jump.wav", "jump.ogg", "theme.wav", "sky.png"})
    EXPECT_EQ(read(std::string("Projects/demo/") + f), std::string("data of ") + f);

  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator("Projects/demo")) files.insert(e.path().filename());
  // The seven files are the three pictures and the four copied files.
  EXPECT_EQ(files.size(), 7u) << "no .part files or other leftovers";
  // The project folder is made with owner-only read, write and execute permissions.
  EXPECT_EQ(fs::status("Projects/demo").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SaveProject, RenamedSpriteKeepsOldPictures) {
  g_sprites.append({"hero", -1, "Box"});
  g_frames.append({"1", "hero", frame_image(10)});
  ASSERT_TRUE(write_project("demo"));
  g_sprites[0].name = g_frames[0].sprite_name = "player";
  // A save after the rename writes player_1.png and removes nothing, so hero_1.png stays.
  ASSERT_TRUE(write_project("demo"));
  EXPECT_TRUE(fs::exists("Projects/demo/hero_1.png"));
  EXPECT_TRUE(fs::exists("Projects/demo/player_1.png"));
}

TEST_F(SaveProject, NamesWithASlashNeverLeaveTheFolders) {
  write("outside.wav", "outside");
  write("Projects/other/keep_1.png", "keep");
  // The sound file, the sprite name and the background file all try to reach outside Projects/demo
  // through "..".
  g_sounds.append({"s", "../outside.wav", "", ""});
  g_sprites.append({"../other/keep", -1, "Box"});
  g_frames.append({"1", "../other/keep", frame_image(1)});
  g_backgrounds.append({"b", "..", -1});
  ASSERT_TRUE(write_project("demo"));
  EXPECT_FALSE(fs::exists("Projects/outside.wav"));
  EXPECT_EQ(read("Projects/other/keep_1.png"), "keep");
  // The save still succeeds, and its file still equals project_file_bytes().
  EXPECT_EQ(read("Projects/demo.qgp"), bytes_text(project_file_bytes()));
}

TEST_F(SaveProject, FailedSaveKeepsOldFileAndModifiedFlag) {
  g_project_name = "demo";
  new_sprite();
  save_project();
  // A successful save clears the modified flag.
  EXPECT_EQ(g_project_modified, 0);
  const std::string old = read("Projects/demo.qgp");

  new_sprite();
  fs::create_directories("Projects/demo.qgp.part/blocker");  // the new file cannot be made
  // The scripted requesters record each message shown; exactly one Error message is expected when
  // the save fails.
  tk::test::ScriptedRequesters answers;
  save_project();
  EXPECT_EQ(read("Projects/demo.qgp"), old);
  EXPECT_EQ(g_project_modified, 1);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].title, "Error");
  EXPECT_EQ(answers.asked[0].kind, tk::MessageKind::Error);
}

TEST(FileJobs, OnlyTheLastJobOfEachTargetRuns) {
  const char* targets[] = {"a", "b", "a", "c", "b", "a"};
  // Each counter is atomic because the jobs may run on several threads at once.
  std::vector<std::atomic<int>> runs(std::size(targets));
  std::vector<FileJob> jobs;
  for (size_t i = 0; i < std::size(targets); ++i) jobs.push_back({targets[i], [&runs, i] { ++runs[i]; }});
  run_file_jobs(jobs);
  // Targets a, b and c last appear at indexes 5, 4 and 3, so only those three jobs run, once each.
  const int expected[] = {0, 0, 0, 1, 1, 1};
  for (size_t i = 0; i < std::size(targets); ++i) EXPECT_EQ(runs[i].load(), expected[i]) << "job " << i;
}

TEST(FileJobs, AJobRunningOutOfMemoryIsThrownAfterTheOthersStop) {
  std::atomic<int> ran{0};
  EXPECT_THROW(run_jobs(200,
                        [&](size_t i) {
                          ++ran;
                          if (i == 50) throw std::bad_alloc();
                        }),
               std::bad_alloc);
  // The counter must have reached at least 51 by the time the exception comes back to the caller.
  EXPECT_GE(ran, 51);
}

TEST_F(SaveProject, FramesOfOneFileNameWriteTheLastFramesPicture) {
  // A damaged file can give two frames of a sprite one counter; the later
  // one's picture is the one written, whole.
  for (int s = 0; s < 40; ++s) {
    std::string name = "s" + std::to_string(s);
    g_sprites.append({name, -1, "Box"});
    // The shades for sprite s are 10+s, 20+s and 30+s, all with counter "1", so picture s<s>_1.png
    // must show 30+s.
    for (int shade : {10, 20, 30}) g_frames.append({"1", name, frame_image(shade + s)});
  }
  ASSERT_TRUE(write_project("demo"));
  for (int s = 0; s < 40; ++s) {
    auto image = imaging::decode_image_file("Projects/demo/s" + std::to_string(s) + "_1.png");
    ASSERT_TRUE(image) << s;
    EXPECT_EQ(imaging::get_pixel(*image, 0, 0), imaging::rgba(30 + s, 0, 0)) << s;
  }
}

// A project whose save takes some tens of milliseconds.
void fill_large_project() {
  // The project has twenty sprites with two 48×48 frames each and 3000 scripts of forty lines, so
  // a save takes long enough to be killed partway.
  for (int s = 0; s < 20; ++s) {
    std::string name = new_sprite();
    for (int f = 0; f < 2; ++f) {
      int image = imaging::create_image(imaging::kAnyImage, 48, 48);
      imaging::Canvas c(image);
      c.set_colour(imaging::rgba(s, f * 60, 7));
      c.box(0, 0, 48, 48);
      c.set_colour(imaging::rgba(255, s, f));
      c.line(0, s % 48, 47, f * 11);
      g_frames.append({std::to_string(f), name, image});
    }
  }
  std::string code;
  for (int line = 0; line < 40; ++line) code += "var x" + std::to_string(line) + " = 1;\r\n";
  for (int i = 0; i < 3000; ++i) g_scripts[add_event_script("o", "Step", "")].code = code;
}

TEST_F(SaveProject, KilledSaveLeavesOldOrNewFileWhole) {
  fill_large_project();
  ASSERT_TRUE(write_project("big"));
  std::string previous = read("Projects/big.qgp");

  // A whole save in a child, as the killed ones run.
  auto started = std::chrono::steady_clock::now();
  pid_t first = fork();
  ASSERT_GE(first, 0);
  // The child exits with 0 only when write_project succeeds, and the parent checks that exit code.
  if (first == 0) _exit(write_project("big") ? 0 : 1);
  int first_status = 0;
  waitpid(first, &first_status, 0);
  ASSERT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  int save_us = int(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started).count());

  // A loaded machine runs the killed saves slower than the timed one: the
  // kills spread over a longer time until both outcomes have been seen.
  std::mt19937 random(20240611);
  // The kills first spread over 1.5 times the timed save, for example 15 ms for a 10 ms save.
  int old_seen = 0, new_seen = 0, spread_us = save_us * 3 / 2;
  // At least 30 rounds run; the loop goes on, up to 300 rounds, until both an old file and a new
  // file have been seen.
  for (int round = 0; round < 30 || ((old_seen == 0 || new_seen == 0) && round < 300); ++round) {
    // Every tenth round that has not yet seen a new file doubles the spread, for example from 15
    // ms to 30 ms at round 9 and to 60 ms at round 19.
    if (round % 10 == 9 && new_seen == 0) spread_us *= 2;
    // A different uid makes each new file differ from the one before, so comparing with next tells
    // the two outcomes apart.
    g_project_uid = 1000 + round;  // each save differs from the one before
    // The expected bytes are computed in the parent before the fork, from the same state the child
    // saves.
    const std::string next = bytes_text(project_file_bytes());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(write_project("big") ? 0 : 1);
    usleep(std::uniform_int_distribution<int>(0, spread_us)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    std::string now = read("Projects/big.qgp");
    if (now == next) {
      ++new_seen;
      // Once the new file has landed, it is the old file for the rounds after this one.
      previous = next;
    } else {
      ASSERT_EQ(now, previous) << "round " << round << ": neither the old nor the new file";
      ++old_seen;
    }
    // Every PNG left under its final name must decode, so a killed save never leaves a
    // half-written picture.
    for (const auto& e : fs::directory_iterator("Projects/big")) {
      if (e.path().extension() != ".png") continue;
      ASSERT_TRUE(imaging::decode_image_file(e.path())) << e.path() << " is not whole";
    }
  }
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
}

}  // namespace
