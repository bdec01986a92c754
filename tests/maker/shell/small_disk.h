#pragma once
// A folder turned into a small file system of its own for the length of a
// test, which the test then fills, so that writing there fails as on a full
// disk. Mounting needs root, or a user and mount namespace of the test's own.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

class SmallDisk {
 public:
  // Mounts a small empty file system over the folder `path` (its files are
  // out of sight until the end); mounted() says whether that worked.
  explicit SmallDisk(const std::string& path) : path_(path) {
    if (geteuid() != 0 && !own_namespaces()) return;
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
  }
  ~SmallDisk() {
    release();
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }

  // Takes up every free byte, and keeps them taken when the folder is
  // emptied (as a new project empties its working folder).
  void fill() {
    release();
    filler_ = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    while (filler_ >= 0 && write(filler_, block, sizeof block) > 0) {
    }
  }
  // Frees what fill() took.
  void release() {
    unlink((path_ + "/filler").c_str());
    if (filler_ >= 0) close(filler_);
    filler_ = -1;
  }

 private:
  // Becomes root of a user namespace of its own, with a mount namespace in
  // it; only a process with a single thread can.
  static bool own_namespaces() {
    const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }

  std::string path_;
  bool mounted_ = false;
  int filler_ = -1;
};
