/*
 * Fills a small disk and checks that a failed append or replace leaves the old file byte for byte
 * and adds no files. Once the room is freed, an append then succeeds, keeps the old mode bits and
 * creates a file that did not exist.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "files/safe_file.h"
#include "small_disk.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(SafeFile, FullDiskLeavesTheFileWhole) {
  TempDir dir;
  testing::SmallDisk disk(dir.File("disk"));
  const std::string path = disk.File("c.pgn");
  const std::string old(9000, 'a');
  WriteFile(path, old);
  ::chmod(path.c_str(), 0600);
  // Zero room: the 5000- and 20000-byte writes cannot fit.
  disk.LeaveRoom(0);
  std::string error;
  EXPECT_FALSE(AppendFileSafely(path, std::string(5000, 'b'), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ReplaceFileSafely(path, std::string(20000, 'c'), &error));
  disk.Free();
  EXPECT_EQ(ReadFile(path), old);
  // Neither failed call leaves a temporary file behind in the folder.
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"c.pgn"});

  ASSERT_TRUE(AppendFileSafely(path, "b", &error)) << error;
  EXPECT_EQ(ReadFile(path), old + "b");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replacement keeps the old file's permissions
  ASSERT_TRUE(AppendFileSafely(disk.File("neu.pgn"), "x", &error)) << error;
  EXPECT_EQ(ReadFile(disk.File("neu.pgn")), "x");
}

}  // namespace
}  // namespace zf
