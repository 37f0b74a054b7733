#pragma once
// A folder that runs out of room on purpose: a small tmpfs mounted over it where the machine lets
// us mount, else a file size limit on this process (SIGXFSZ ignored, so a write past it fails
// with EFBIG as a full disk fails with ENOSPC).

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zf::testing {

class SmallDisk {
 public:
  explicit SmallDisk(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~SmallDisk() {
    if (limited_) ::setrlimit(RLIMIT_FSIZE, &old_);
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  bool Mounted() const { return mounted_; }

  // From now on at most about `room` more bytes fit: on the tmpfs a filler takes the rest (in
  // whole pages, so a little more may fit); else no file may grow beyond its largest one + room.
  void LeaveRoom(size_t room) {
    if (mounted_) {
      std::FILE* filler = std::fopen(File(".filler").c_str(), "wb");
      std::vector<char> block(4096, 'x');
      while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
      }
      std::fclose(filler);
      std::filesystem::resize_file(File(".filler"), std::filesystem::file_size(File(".filler")) -
                                                        std::min<uintmax_t>(room, std::filesystem::file_size(File(".filler"))));
      return;
    }
    uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = largest + room;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // Room again for everything.
  void Free() {
    if (limited_) ::setrlimit(RLIMIT_FSIZE, &old_), limited_ = false;
    std::error_code ec;
    std::filesystem::remove(File(".filler"), ec);
  }
  // The folder's files but the filler.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().filename() != ".filler") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit old_{};
};

}  // namespace zf::testing
