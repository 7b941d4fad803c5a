// The platform seam's file operations, on both platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "TempFolder.h"
#include "platform/Platform.h"

namespace {

// Exercises the file functions of the platform namespace in a TempFolder: moving without
// replacing, wildcard search by extension, writing a whole file through a temporary ".saving" file
// beside the target, exclusive versus shared reading, and the common data folder. Each test checks
// what must change and what must stay: failed calls leave targets, folders and link targets as
// they were and leave no extra files. A single #ifndef _WIN32 block holds the symbolic link case.
TEST(PlatformFiles, MoveNeverReplaces) {
  TempFolder temp;
  temp.Write("sett.xml", "new");
  ASSERT_TRUE(platform::MoveFileNoReplace(temp.Wide("sett.xml"), temp.Wide("settings.xml")));
  EXPECT_FALSE(platform::PathExists(temp.Wide("sett.xml")));
  EXPECT_EQ(temp.Read("settings.xml"), "new");

  temp.Write("sett.xml", "second");
  // The target exists now, so the move fails and leaves both files as they were.
  EXPECT_FALSE(platform::MoveFileNoReplace(temp.Wide("sett.xml"), temp.Wide("settings.xml")));
  EXPECT_EQ(temp.Read("sett.xml"), "second");
  EXPECT_EQ(temp.Read("settings.xml"), "new");
  EXPECT_FALSE(platform::MoveFileNoReplace(temp.Wide("missing.xml"), temp.Wide("other.xml")));
}

TEST(PlatformFiles, FindMatchesTheExtensionInAnyLetterCase) {
  TempFolder temp;
  for (const char* name : {"a.ini", "B.INI", "c.ini.bak", "d.ina", "ini", "e.opa"}) temp.Write(name, "x");
  // Only names whose extension is "ini", in any letter case, match; "c.ini.bak", "d.ina" and "ini"
  // do not. Bare names are returned, and they are sorted here because their order is not fixed.
  std::vector<std::wstring> found = platform::FindMatchingEntries(temp.Wide() + L"/*.ini");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::wstring>{L"B.INI", L"a.ini"}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(platform::FindMatchingEntries(temp.Wide("missing") + L"/*.ini").empty());
}

TEST(PlatformFiles, WriteReplacingCreatesAndReplaces) {
  TempFolder temp;
  ASSERT_TRUE(platform::WriteFileReplacing(temp.Wide("c.xml"), "first"));
  EXPECT_EQ(temp.Read("c.xml"), "first");
  // The content is written by length, so an embedded NUL and the bytes after it are kept.
  ASSERT_TRUE(platform::WriteFileReplacing(temp.Wide("c.xml"), std::string("se\0cond", 7)));
  EXPECT_EQ(temp.Read("c.xml"), std::string("se\0cond", 7));
  ASSERT_TRUE(platform::WriteFileReplacing(temp.Wide("c.xml"), ""));
  EXPECT_EQ(temp.Read("c.xml"), "");
  // Nothing else is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST(PlatformFiles, WriteReplacingTakesOverWhatAKilledSaveLeft) {
  TempFolder temp;
  temp.Write("c.xml", "old");
  // The stale temporary file is longer than the new content; reading back exactly "new" shows none
  // of its bytes survive.
  temp.Write("c.xml.saving", std::string(3000, 'x'));
  ASSERT_TRUE(platform::WriteFileReplacing(temp.Wide("c.xml"), "new"));
  EXPECT_EQ(temp.Read("c.xml"), "new");
  EXPECT_FALSE(platform::PathExists(temp.Wide("c.xml.saving")));
  // kept holds what c.xml must contain at the end, which depends on whether the link case ran.
  std::string kept = "new";
#ifndef _WIN32
  // A link under the temporary name is removed, never written through.
  temp.Write("elsewhere.txt", "untouched");
  std::filesystem::create_symlink(temp.Path("elsewhere.txt"), temp.Path("c.xml.saving"));
  ASSERT_TRUE(platform::WriteFileReplacing(temp.Wide("c.xml"), "newer"));
  EXPECT_EQ(temp.Read("c.xml"), "newer");
  EXPECT_EQ(temp.Read("elsewhere.txt"), "untouched");
  // c.xml is a regular file afterwards, not the link moved into place.
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("c.xml")));
  std::filesystem::remove(temp.Path("elsewhere.txt"));
  kept = "newer";
#endif
  // A folder under that name is not removed: the save fails, the target kept.
  std::filesystem::create_directories(temp.Path("c.xml.saving"));
  temp.Write("c.xml.saving/inside.txt", "kept");
  EXPECT_FALSE(platform::WriteFileReplacing(temp.Wide("c.xml"), "lost"));
  EXPECT_EQ(temp.Read("c.xml"), kept);
  EXPECT_EQ(temp.Read("c.xml.saving/inside.txt"), "kept");
}

TEST(PlatformFiles, FailedWriteLeavesTheTargetAndSaysWhyInOneLine) {
  TempFolder temp;
  EXPECT_FALSE(platform::WriteFileReplacing(temp.Wide("no folder") + L"/c.xml", "x"));
  // The error text is read right after the failed call, and it must be one line so it fits in a
  // single log line.
  std::wstring why = platform::LastErrorText();
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(why.find_first_of(L"\r\n"), std::wstring::npos);

  // A folder standing where the file should be cannot be replaced.
  std::filesystem::create_directories(temp.Path("c.xml"));
  temp.Write("c.xml/inside.txt", "kept");
  EXPECT_FALSE(platform::WriteFileReplacing(temp.Wide("c.xml"), "x"));
  EXPECT_EQ(temp.Read("c.xml/inside.txt"), "kept");
  // One entry shows the failed write left no temporary file beside the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST(PlatformFiles, ExclusiveReadFailsWhileAnotherHolderHasTheFileOpen) {
  TempFolder temp;
  temp.Write("a.ini", "[s]\r\nk=v");
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileExclusive(temp.Wide("a.ini"), bytes));
  EXPECT_EQ(bytes, "[s]\r\nk=v");
  {
    std::ifstream holder(temp.Path("a.ini"), std::ios::binary);
    ASSERT_TRUE(holder.is_open());
    // While the ifstream holds the file, the exclusive read fails.
    EXPECT_FALSE(platform::ReadFileExclusive(temp.Wide("a.ini"), bytes));
    // Reading with sharing still works meanwhile.
    std::string shared;
    // The size callback returns true so the read goes on to deliver the pieces.
    EXPECT_TRUE(platform::ReadFilePieces(
        temp.Wide("a.ini"), [](unsigned long long) { return true; },
        [&shared](const char* piece, size_t count, bool) { return shared.append(piece, count), true; }));
    EXPECT_EQ(shared, "[s]\r\nk=v");
  }
  // Once the holder is closed, the exclusive read works again.
  EXPECT_TRUE(platform::ReadFileExclusive(temp.Wide("a.ini"), bytes));
  EXPECT_FALSE(platform::ReadFileExclusive(temp.Wide("missing.ini"), bytes));
}

TEST(PlatformFiles, CommonDataFolderExistsWithoutTrailingSeparator) {
  std::wstring cad = platform::CommonAppDataFolder();
  ASSERT_FALSE(cad.empty());
  // There is no trailing separator, so callers append their own "\" before a sub-folder.
  EXPECT_NE(cad.back(), L'\\');
  EXPECT_NE(cad.back(), L'/');
  EXPECT_TRUE(platform::PathExists(cad));
}

}  // namespace
