// The POSIX copy engine: XCOPY's switch meanings and exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TempFolder.h"
#include "platform/XcopyEngine.h"

namespace {

using platform::NativeCopy;
using platform::RunNativeCopy;

// A copy with XCOPY switch letters; "i" needs no flag (folders are always made).
NativeCopy Copy(const TempFolder& temp, const std::string& from, const std::string& to, const char* switches) {
  NativeCopy copy;
  copy.source = temp.Path(from).string();
  copy.destination = temp.Path(to).string();
  copy.destinationIsFolder = !to.empty() && to.back() == '/';
  for (const char* s = switches; *s; ++s) {
    if (*s == 'e') copy.subfolders = true;
    if (*s == 'v') copy.verify = true;
    if (*s == 'y') copy.overwrite = true;
  }
  return copy;
}

bool IsFolder(const TempFolder& temp, const std::string& name) { return std::filesystem::is_directory(temp.Path(name)); }

TEST(XcopyEngine, FileIntoAMissingFolderKeepsBytesAndMode) {
  TempFolder temp;
  temp.Write("src/a.ini", std::string("x\0y\r\n", 5));
  ::chmod(temp.Path("src/a.ini").c_str(), 0640);
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/a.ini", "out/deep/", "ivy")), 0);
  EXPECT_EQ(temp.Read("out/deep/a.ini"), std::string("x\0y\r\n", 5));
  struct stat st;
  ASSERT_EQ(::stat(temp.Path("out/deep/a.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(XcopyEngine, FolderWithoutSubfoldersSwitch) {
  TempFolder temp;
  temp.Write("src/top.txt", "t");
  temp.Write("src/sub/inner.txt", "i");
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "ivy")), 0);
  EXPECT_EQ(temp.Read("out/top.txt"), "t");
  EXPECT_FALSE(IsFolder(temp, "out/sub"));

  // A folder holding only folders gives nothing, not even the destination.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/..", "none/", "ivy")), 0);
  std::filesystem::create_directories(temp.Path("onlysub/s"));
  EXPECT_EQ(RunNativeCopy(Copy(temp, "onlysub", "none/", "ivy")), 0);
  EXPECT_FALSE(IsFolder(temp, "none"));
}

TEST(XcopyEngine, WholeTreeWithEmptyFolders) {
  TempFolder temp;
  temp.Write("src/a/b/c.txt", "c");
  std::filesystem::create_directories(temp.Path("src/empty/inner"));
  std::filesystem::create_directories(temp.Path("bare"));
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eivy")), 0);
  EXPECT_EQ(temp.Read("out/a/b/c.txt"), "c");
  EXPECT_TRUE(IsFolder(temp, "out/empty/inner"));
  // An empty source folder still gives its (empty) destination.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "bare", "bare-out/", "eivy")), 0);
  EXPECT_TRUE(IsFolder(temp, "bare-out"));
}

TEST(XcopyEngine, OverwriteOnlyWithY) {
  TempFolder temp;
  temp.Write("src/a.txt", "new");
  temp.Write("out/a.txt", "old");
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/a.txt", "out/", "iv")), 0);
  EXPECT_EQ(temp.Read("out/a.txt"), "old");
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/a.txt", "out/", "ivy")), 0);
  EXPECT_EQ(temp.Read("out/a.txt"), "new");
}

TEST(XcopyEngine, ExitCodes) {
  TempFolder temp;
  temp.Write("src/a.txt", "a");
  temp.Write("blocker", "a file");
  EXPECT_EQ(RunNativeCopy(Copy(temp, "missing", "out/", "eivy")), platform::kXcopyNotFound);
  // A destination below a file cannot be created.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/a.txt", "blocker/x/", "ivy")), platform::kXcopyWriteFailed);
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "blocker/x/", "eivy")), platform::kXcopyWriteFailed);
  EXPECT_EQ(temp.Read("blocker"), "a file");
}

TEST(XcopyEngine, LinkedFoldersAreNotFollowed) {
  TempFolder temp;
  temp.Write("src/a.txt", "a");
  std::filesystem::create_directory_symlink(temp.Path("src"), temp.Path("src/loop"));
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eivy")), 0);
  EXPECT_EQ(temp.Read("out/a.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("out/loop")));
}

}  // namespace
