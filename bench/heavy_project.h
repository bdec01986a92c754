#pragma once
// The heavy project: what a designer has after a year of work, built in code
// into the program-wide lists (which it empties first). At scale 1:
// - 500 sprites of 8 frames of 64 x 64 with varied pixels (noise, gradients,
//   shapes);
// - 300 object definitions with code in four events;
// - 50 sounds and 50 backgrounds, each with one file in the working folder;
// - 30 scenes; the first is 4000 x 3000 and holds 20,000 instances and
//   5,000 tiles over its 4 layers, the others 50 instances each;
// - the first object's "Step" event holds 10,000 lines of code.
// Every count above is multiplied by the scale.
#include <string>

struct HeavyProject {
  int scale = 1;
  std::string big_scene;         // the 4000 x 3000 scene
  std::string long_code_object;  // the object whose "Step" code is long
  int long_code_script = -1;     // its index in g_scripts
};

// Fills the lists, and writes the backgrounds' pictures and the sounds'
// files into g_project_folder, which it makes. Tiles get no pictures:
// opening the project cuts them from their backgrounds.
HeavyProject build_heavy_project(int scale);

// Builds the heavy project in the current directory as a working folder
// would hold it and saves it as Projects/<name>.qgp with the program's own
// writer. Returns false when the save failed.
bool write_heavy_project(const std::string& name, int scale, HeavyProject* made = nullptr);
