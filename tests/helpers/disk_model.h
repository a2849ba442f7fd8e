// A FileOps that carries out every call on the real disk and keeps, for each file, what a
// power cut would leave of it: its bytes as of its last successful fsync, or nothing when it
// was never synced (as XFS and ext4 with noauto_da_alloc can leave a renamed file). Names
// are taken to survive as they stand. Tests use it to check the order of a flush's steps,
// to count its syncs and to load the record a power cut would leave.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/save_store.h"

namespace vm::testing {

class DiskModel : public FileOps {
 public:
  // Called after every operation (a moment a power cut may strike).
  std::function<void()> afterEach;
  // One line for each file made the backup while its bytes were not all synced.
  std::vector<std::string> unsyncedBackups;
  int fileSyncs = 0;
  int folderSyncs = 0;
  // Operations to fail, by name ("write", "fsync", "rename" ...), with the errno to report.
  std::map<std::string, int> failing;

  // Files already in `dir` count as synced (written before the model started watching).
  void adopt(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) synced_[inode(e.path())] = readAll(e.path());
  }

  // Writes into `to` the files of `from` as a power cut now would leave them.
  void powerCut(const std::filesystem::path& from, const std::filesystem::path& to) const {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const auto& e : std::filesystem::directory_iterator(from)) {
      if (!e.is_regular_file() || e.is_symlink()) continue;
      auto it = synced_.find(inode(e.path()));
      std::ofstream out(to / e.path().filename(), std::ios::binary);
      if (it != synced_.end()) out << it->second;
    }
  }

  int open(const char* path, int flags, unsigned mode) override {
    if (fail("open")) return -1;
    int fd = ::open(path, flags, mode_t(mode));
    if (fd >= 0) {
      struct stat st {};
      ::fstat(fd, &st);
      fds_[fd] = {path, st.st_ino, S_ISDIR(st.st_mode)};
      if ((flags & O_CREAT) && (flags & O_EXCL)) synced_[st.st_ino] = "";  // a new file
    }
    done();
    return fd;
  }
  long write(int fd, const char* data, size_t n) override {
    if (fail("write")) return -1;
    long r = long(::write(fd, data, n));
    done();
    return r;
  }
  int fsync(int fd) override {
    if (fail("fsync")) return -1;
    int r = ::fsync(fd);
    if (r == 0) {
      const Open& o = fds_[fd];
      if (o.folder) {
        ++folderSyncs;
      } else {
        ++fileSyncs;
        synced_[o.ino] = readAll("/proc/self/fd/" + std::to_string(fd));
      }
    }
    done();
    return r;
  }
  int close(int fd) override {
    fds_.erase(fd);
    int r = ::close(fd);
    done();
    return r;
  }
  int rename(const char* from, const char* to) override {
    if (fail("rename")) return -1;
    std::string dest = to;
    if (dest.size() > 4 && dest.compare(dest.size() - 4, 4, ".bak") == 0) {
      auto it = synced_.find(inode(from));
      if (it == synced_.end() || it->second != readAll(from))
        unsyncedBackups.push_back(std::string(from) + " -> " + dest);
    }
    int r = ::rename(from, to);
    done();
    return r;
  }
  int link(const char* from, const char* to) override {
    if (fail("link")) return -1;
    int r = ::link(from, to);
    done();
    return r;
  }
  int unlink(const char* path) override {
    int r = ::unlink(path);
    done();
    return r;
  }

 private:
  struct Open {
    std::string path;
    ino_t ino = 0;
    bool folder = false;
  };
  static ino_t inode(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool fail(const std::string& op) {
    auto it = failing.find(op);
    if (it == failing.end()) return false;
    errno = it->second;
    return true;
  }
  void done() {
    if (afterEach && !inCallback_) {
      inCallback_ = true;
      afterEach();
      inCallback_ = false;
    }
  }
  std::map<int, Open> fds_;
  std::map<ino_t, std::string> synced_;
  bool inCallback_ = false;
};

}  // namespace vm::testing
