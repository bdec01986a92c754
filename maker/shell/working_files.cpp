/*
 * Copies files that the user has chosen into the project folder under their bare names.
 * may_replace_working_file asks the user only when a regular file of that name already exists
 * there, another sound, music or background record names it, and its bytes differ from the source;
 * same_bytes and named_by_another_record supply those tests. working_file_name_usable and
 * copy_into_working_folder show their own error on refusal, so callers only act on the returned
 * bool.
 */
#include "maker/shell/working_files.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "maker/project/confirm.h"
#include "maker/project/records.h"
#include "maker/project/save_project.h"
#include "toolkit/files.h"

namespace {

bool regular_file(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// False unless both are regular files of equal size. They are then compared in 64 KiB blocks and
// count as equal only when both streams reach end of file together.
bool same_bytes(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (!regular_file(a, sa) || !regular_file(b, sb) || sa.st_size != sb.st_size) return false;
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  std::vector<char> buf_a(1 << 16), buf_b(1 << 16);
  while (in_a && in_b) {
    in_a.read(buf_a.data(), std::streamsize(buf_a.size()));
    in_b.read(buf_b.data(), std::streamsize(buf_b.size()));
    if (in_a.gcount() != in_b.gcount() ||
        std::memcmp(buf_a.data(), buf_b.data(), size_t(in_a.gcount())) != 0)
      return false;
  }
  return in_a.eof() && in_b.eof();
}

// Records are compared by address, so the record being edited is skipped. The void pointer lets
// one call serve both audio and background records.
bool named_by_another_record(const std::string& file, const void* self) {
  auto audio_names = [&](const auto& list) {
    for (const auto& r : list)
      if (&r != self && (r.wav_file == file || r.mp3_file == file || r.ogg_file == file)) return true;
    return false;
  };
  if (audio_names(g_sounds) || audio_names(g_musics)) return true;
  for (const Background& b : g_backgrounds)
    if (&b != self && b.image_file == file) return true;
  return false;
}

}  // namespace

bool may_replace_working_file(const std::string& source, const std::string& file, const void* self) {
  const std::string target = g_project_folder + "/" + file;
  struct stat st;
  // Any one of these allows the copy without asking: no file at the target, no other record naming
  // it, or identical bytes.
  if (!regular_file(target, st) || !named_by_another_record(file, self) || same_bytes(source, target))
    return true;
  // Any answer other than 1 counts as declining.
  return confirm_yes_no("Confirm", "Another resource uses a different file named '" + file +
                                       "'. Replace it?") == 1;
}

bool working_file_name_usable(const std::string& file) {
  // A chosen file is never "." or ".." and holds no "/".
  if (!plain_file_name(file)) {
    show_error("A file name cannot contain a line break.");
    return false;
  }
  // Names longer than tk::kLongestFileName are refused.
  if (file.size() > tk::kLongestFileName) {
    show_error("The file name is too long");
    return false;
  }
  return true;
}

bool copy_into_working_folder(const std::string& source, const std::string& file) {
  if (tk::copy_file_over(source, g_project_folder + "/" + file)) return true;
  show_error("The file '" + file + "' could not be copied");
  return false;
}
