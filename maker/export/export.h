#pragma once
// The export: the engine template filled with the generated sections,
// written as game.js (and index.html) into the project folder.
#include <array>
#include <string>

// The eleven section markers of the engine template, in replacement order.
extern const std::array<std::string, 11> kSectionMarkers;

// Reads "export.js" of the working directory (created empty when missing)
// whole, one byte per character: bytes 128 to 255 become U+0080 to U+00FF.
// Returns the text as UTF-8; the caller keeps it as g_engine_template. Sets
// g_engine_template_unreadable when the file is there but cannot be read
// whole (not a plain file, or too large for memory); the text is then "".
std::string load_engine_template();

// Replaces, marker by marker in kSectionMarkers order, every occurrence of the
// marker in the text so far by sections[marker index]. A later marker that an
// earlier section brought in is replaced too.
std::string replace_section_markers(std::string text, const std::array<std::string, 11>& sections);

// Rescans the extensions, then writes Projects/<name>/game.js (and index.html
// when pref_generate_index_html is 1) between its two wait windows; warns when
// the project has no scene. Each file is replaced only by a complete new one.
// A template or enabled package that could not be read, or a file that could
// not be written, is said in an "Error" box; nothing is written in the first
// case. Does nothing for an unnamed project. Returns 0.
int export_game();
