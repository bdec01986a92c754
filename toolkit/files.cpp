/*
 * Reads small regular files whole under a size limit, and rewrites files through a sibling path +
 * ".part" that is renamed over the target only once it is complete. read_small_file opens without
 * blocking and checks type and size with fstat before reading. replace_file and copy_file_over
 * both go through replace_file_with, which hands the open temporary descriptor to a fill callback.
 * copy_from opens and checks the source before any destination is created. write_all and copy_all
 * loop over partial transfers and retry on EINTR.
 */
#include "toolkit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

namespace tk {

namespace {

// With no slash the file is in the working folder: "a.txt" gives "." and "dir/a.txt" gives "dir".
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

FileRead read_small_file(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  // Non-blocking, so that a pipe of that name cannot stall the open.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Only a missing name is Missing; every other open failure, such as a denied permission, is
  // Unreadable.
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
  struct stat st{};
  FileRead result = FileRead::Read;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit) {
    // st starts zeroed, so a failed fstat reads as not regular and gives Unreadable; TooLarge is
    // only for a regular file over the limit.
    result = S_ISREG(st.st_mode) ? FileRead::TooLarge : FileRead::Unreadable;
  } else {
    try {
      // Read straight into the string; one byte of room more than fstat
      // gave lets the read that meets the end need no more room.
      bytes.resize(size_t(st.st_size) + 1);
      size_t used = 0;
      for (;;) {
        if (used == bytes.size()) bytes.resize(used + 65536);  // the file grew meanwhile
        ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        // A file that grows past `limit` while it is read ends as Unreadable, not TooLarge.
        if (n < 0 || used + size_t(n) > limit) {
          result = FileRead::Unreadable;
          break;
        }
        if (n == 0) break;
        used += size_t(n);
      }
      // Trims the spare room, so `bytes` holds exactly what was read.
      bytes.resize(used);
    } catch (const std::bad_alloc&) {
      result = FileRead::TooLarge;
    }
  }
  close(fd);
  // Leaves `bytes` empty for every result but Read, including a read that failed partway.
  if (result != FileRead::Read) bytes.clear();
  return result;
}

size_t largest_whole_read() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // Falls back to 1 << 30 bytes when the page counts are unknown.
  if (pages <= 0 || page <= 0) return size_t(1) << 30;
  // One eighth of physical memory: 1048576 pages of 4096 bytes give 536870912. Dividing before
  // multiplying keeps the product small.
  return size_t(pages) / 8 * size_t(page);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin.
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool replace_file_with(const std::string& path, bool flush,
                       const std::function<bool(int fd)>& fill) {
  const std::string part = path + ".part";
  // O_TRUNC drops any leftover ".part"; O_NOFOLLOW refuses to write through a symbolic link under
  // that name.
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  bool ok = fill(fd) && (!flush || fsync(fd) == 0);
  // close runs even after a failed fill, and its own failure fails the write too.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(part.c_str(), path.c_str()) == 0;
  if (!ok) {
    // Removes the partial file so that only the old one remains.
    unlink(part.c_str());
    return false;
  }
  if (flush) {
    // Syncing the folder makes the rename itself lasting; a failure here is ignored, since the new
    // file is already in place.
    int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  return true;
}

bool replace_file(const std::string& path, const void* data, size_t size, bool flush) {
  return replace_file_with(path, flush, [&](int fd) { return write_all(fd, data, size); });
}

namespace {

// Copies what is left of `in` to `out`.
bool copy_all(int in, int out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(out, buffer.data(), size_t(n))) return false;
  }
}

// Opens `from` as a regular file and hands it to `copy`. Non-blocking, so
// that a pipe of that name cannot stall the copy.
template <class Copy>
bool copy_from(const std::string& from, Copy copy) {
  int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && copy(in);
  close(in);
  return ok;
}

}  // namespace

bool copy_file_over(const std::string& from, const std::string& to) {
  return copy_from(from, [&](int in) {
    return replace_file_with(to, false, [&](int out) { return copy_all(in, out); });
  });
}

bool copy_file_new(const std::string& from, const std::string& to) {
  return copy_from(from, [&](int in) {
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) return false;
    bool ok = copy_all(in, out);
    ok = close(out) == 0 && ok;
    if (!ok) unlink(to.c_str());
    return ok;
  });
}

}  // namespace tk
