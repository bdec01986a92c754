// make_heavy_project DIR SCALE: writes the heavy project into the working
// directory DIR (Projects/heavy.qgp and its folder), for the program
// benchmark to open in the built program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/heavy_project.h"

int main(int argc, char** argv) {
  if (argc != 3 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: make_heavy_project DIR SCALE\n");
    return 2;
  }
  return write_heavy_project("heavy", std::atoi(argv[2])) ? 0 : 1;
}
