// The POSIX copy engine: XCOPY's switch meanings and exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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
  // The cycle is copied as the link it is, not walked.
  ASSERT_TRUE(std::filesystem::is_symlink(temp.Path("out/loop")));
  EXPECT_EQ(std::filesystem::read_symlink(temp.Path("out/loop")), temp.Path("src"));
  // Without /e a link to a folder is a folder's entry: not copied.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "flat/", "ivy")), 0);
  EXPECT_EQ(temp.Read("flat/a.txt"), "a");
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("flat/loop")));
}

// Names left in a folder apart from the expected ones: temporary files of
// the copy must never stay behind.
std::vector<std::string> Names(const TempFolder& temp, const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path(folder)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(XcopyEngine, CopyOntoItselfFailsAndChangesNothing) {
  // The destination reaches the source through a link to its folder, a link
  // to its parent, or the same folder written another way.
  struct Case {
    const char* destination;
    bool subfolders;
  };
  const Case cases[] = {{"alias/", true}, {"alias/", false}, {"parent/src/", true}, {"src/./", true}};
  for (const Case& c : cases) {
    TempFolder temp;
    temp.Write("src/a.dat", "eight by");
    temp.Write("src/sub/b.dat", "bytes");
    std::filesystem::create_directory_symlink(temp.Path("src"), temp.Path("alias"));
    std::filesystem::create_directory_symlink(temp.Path(""), temp.Path("parent"));
    EXPECT_EQ(RunNativeCopy(Copy(temp, "src", c.destination, c.subfolders ? "eivy" : "ivy")),
              platform::kXcopyWriteFailed)
        << c.destination;
    EXPECT_EQ(temp.Read("src/a.dat"), "eight by") << c.destination;
    EXPECT_EQ(temp.Read("src/sub/b.dat"), "bytes") << c.destination;
    EXPECT_EQ(Names(temp, "src"), (std::vector<std::string>{"a.dat", "sub"})) << c.destination;
  }
  // A hard link of the source as the target file.
  TempFolder temp;
  temp.Write("src/a.dat", "content");
  std::filesystem::create_directories(temp.Path("out"));
  std::filesystem::create_hard_link(temp.Path("src/a.dat"), temp.Path("out/a.dat"));
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/a.dat", "out/", "ivy")), platform::kXcopyWriteFailed);
  EXPECT_EQ(temp.Read("src/a.dat"), "content");
}

TEST(XcopyEngine, FailedWriteKeepsTheEarlierFile) {
  TempFolder temp;
  temp.Write("src/big.dat", std::string(256 * 1024, 'n'));
  temp.Write("out/big.dat", "earlier copy");
  // A file size limit makes every write past 64 KiB fail, as a full disk does.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(RunNativeCopy(Copy(temp, "src/big.dat", "out/", "ivy")));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), platform::kXcopyWriteFailed);
  EXPECT_EQ(temp.Read("out/big.dat"), "earlier copy");
  EXPECT_EQ(Names(temp, "out"), std::vector<std::string>{"big.dat"});
}

TEST(XcopyEngine, LinksInsideTheTreesAreNeverFollowed) {
  TempFolder temp;
  temp.Write("outside.txt", "outside");
  temp.Write("src/a.txt", "new a");
  temp.Write("src/sub/b.txt", "new b");
  std::filesystem::create_symlink("../outside.txt", temp.Path("src/rel"));
  std::filesystem::create_symlink("/nonexistent/target", temp.Path("src/dangling"));
  // The destination holds links where the copy writes a file and a folder.
  std::filesystem::create_directories(temp.Path("victim"));
  std::filesystem::create_directories(temp.Path("out"));
  std::filesystem::create_symlink(temp.Path("outside.txt"), temp.Path("out/a.txt"));
  std::filesystem::create_directory_symlink(temp.Path("victim"), temp.Path("out/sub"));

  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eivy")), 0);
  EXPECT_EQ(temp.Read("outside.txt"), "outside");
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path("victim")));
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("out/a.txt")));
  EXPECT_EQ(temp.Read("out/a.txt"), "new a");
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("out/sub")));
  EXPECT_EQ(temp.Read("out/sub/b.txt"), "new b");
  for (const char* link : {"rel", "dangling"}) {
    ASSERT_TRUE(std::filesystem::is_symlink(temp.Path(std::string("out/") + link))) << link;
    EXPECT_EQ(std::filesystem::read_symlink(temp.Path(std::string("out/") + link)),
              std::filesystem::read_symlink(temp.Path(std::string("src/") + link)));
  }
  // Without /y an existing link stays and is not written through either.
  temp.Write("src/c.txt", "new c");
  std::filesystem::create_symlink(temp.Path("outside.txt"), temp.Path("out/c.txt"));
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eiv")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("out/c.txt")));
  EXPECT_EQ(temp.Read("outside.txt"), "outside");
}

TEST(XcopyEngine, NamedFoldersMayBeLinks) {
  TempFolder temp;
  temp.Write("real-src/a.txt", "a");
  temp.Write("real-src/sub/b.txt", "b");
  std::filesystem::create_directories(temp.Path("real-out"));
  std::filesystem::create_directory_symlink(temp.Path("real-src"), temp.Path("src"));
  std::filesystem::create_directory_symlink(temp.Path("real-out"), temp.Path("out"));
  temp.Write("real-file.txt", "f");
  std::filesystem::create_symlink(temp.Path("real-file.txt"), temp.Path("file-link.txt"));

  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eivy")), 0);
  EXPECT_EQ(temp.Read("real-out/a.txt"), "a");
  EXPECT_EQ(temp.Read("real-out/sub/b.txt"), "b");
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("out")));
  // A file named on the command line through a link: its bytes, under the link's name.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "file-link.txt", "out/", "ivy")), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("real-out/file-link.txt")));
  EXPECT_EQ(temp.Read("real-out/file-link.txt"), "f");
}

TEST(XcopyEngine, SpecialFilesAreSkippedWithoutOpening) {
  TempFolder temp;
  temp.Write("src/a.txt", "a");
  // A FIFO with no writer blocks whoever opens it for reading; a link to
  // /dev/zero never ends.
  ASSERT_EQ(::mkfifo(temp.Path("src/pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", temp.Path("src/zero"));
  std::filesystem::create_directories(temp.Path("out"));

  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "out/", "eivy")), 0);
  EXPECT_EQ(temp.Read("out/a.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp.Path("out/pipe"))));
  ASSERT_TRUE(std::filesystem::is_symlink(temp.Path("out/zero")));
  EXPECT_EQ(std::filesystem::read_symlink(temp.Path("out/zero")), "/dev/zero");
  // Named on the command line, a FIFO is skipped too.
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src/pipe", "out2/", "ivy")), 0);
  EXPECT_FALSE(std::filesystem::exists(temp.Path("out2/pipe")));
}

TEST(XcopyEngine, DestinationInsideTheSourceIsNotCopiedIntoItself) {
  TempFolder temp;
  temp.Write("src/a.txt", "a");
  EXPECT_EQ(RunNativeCopy(Copy(temp, "src", "src/copy/", "eivy")), 0);
  EXPECT_EQ(temp.Read("src/copy/a.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("src/copy/copy")));
}

}  // namespace
