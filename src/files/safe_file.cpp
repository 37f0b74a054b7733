/*
 * Writes files so a reader sees either the old or the new contents: the new bytes are written to a
 * temporary file beside the target, flushed to disk, then renamed over it. Appending reads the
 * whole file and replaces it the same way. Reading is binary, and ContentHash fingerprints bytes.
 */
#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zf {

namespace {

std::string Problem(const std::string& path, int err) { return path + ": " + std::strerror(err); }

}  // namespace

bool ReplaceFileSafely(const std::string& path, std::string_view text, std::string* error) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the X's in place and opens a new file exclusively, so its name is unique and
  // sits in the target's directory.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = Problem(path, errno);
    return false;
  }
  // The replacement keeps the permissions the old file had.
  struct stat st {};
  ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644);
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes makes no progress, so it is reported as ENOSPC to end the loop instead
    // of retrying forever.
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data is synced before the rename, so the target name never points at contents not yet on
  // disk.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // An error from close is recorded only when nothing failed earlier, which keeps the first cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    *error = Problem(path, err);
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  // When the stream leaves errno at zero, the failure is reported as ENOENT.
  if (!in) {
    *error = Problem(path, errno ? errno : ENOENT);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    *error = Problem(path, EIO);
    return false;
  }
  *text = std::move(all).str();
  return true;
}

bool AppendFileSafely(const std::string& path, std::string_view text, std::string* error) {
  std::string whole;
  struct stat st {};
  // Only an existing file is read. A missing file starts from empty text, and a failed read
  // returns before anything is written.
  if (::stat(path.c_str(), &st) == 0 && !ReadWholeFile(path, &whole, error)) return false;
  whole.append(text);
  return ReplaceFileSafely(path, whole, error);
}

uint64_t ContentHash(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  // Each byte is XORed in first and then multiplied, so swapping two bytes changes the result.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace zf
