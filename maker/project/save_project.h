#pragma once
// Saving the project: Projects/<name>.qgp, and in Projects/<name>/ the frame
// pictures and copies of the sound, music and background files.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// sprite name + "_" + counter + ".png"
std::string frame_file_name(const std::string& sprite_name, const std::string& file_counter);
// A name that stays inside its folder and comes back from the project file
// (which blanks line breaks): not empty, no "/" nor CR or LF, not "." or "..".
bool plain_file_name(const std::string& name);

// A job that writes the file `target`.
struct FileJob {
  std::string target;
  std::function<void()> run;
};
// Runs the jobs with run_jobs. Of jobs with the same target only the last in
// list order runs: it is the one that would win one after another, and no
// two jobs write one file at once.
void run_file_jobs(const std::vector<FileJob>& jobs);

// Writes the project under `name`: the frame pictures and the copies (each
// one that cannot be written is skipped), then the project file. False when
// the project file could not be written.
bool write_project(const std::string& name);

// Writes the project named g_project_name between the wait window with
// picture 138 and clears the modified flag. A project file that cannot be
// written is reported with an "Error" message and the flag stays set.
// Returns 1 when the project file was written, else 0.
int save_project();
