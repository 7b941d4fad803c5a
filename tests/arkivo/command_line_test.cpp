// The entry routine's argument checks and exit codes, for runs that copy
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Arkivo.h"
#include "TempFolder.h"

namespace {

bool InitOk() { return true; }
bool InitFails() { return false; }

struct ExitCase {
  std::vector<std::wstring> args;  // after the program's path
  int expected;
};

TEST(ArkivoExitCodes, ArgumentChecks) {
  TempFolder temp;
  const std::wstring a = temp.Wide("a"), b = temp.Wide("b"), c = temp.Wide("c"), d = temp.Wide("d");
  const ExitCase cases[] = {
      {{}, kExitBadCount},
      {{L"/backup"}, kExitBadCount},
      {{L"/backup", a, b}, kExitBadCount},
      {{L"/backup", a, b, c, d}, kExitBadCount},
      {{L"/BACKUP", a, b, c}, kExitBadSwitch},
      {{L"backup", a, b, c}, kExitBadSwitch},
      {{L"/backupx", a, b, c}, kExitBadSwitch},
      {{L""}, kExitBadSwitch},
      {{L"/restore"}, kExitBadCount},
      {{L"/restore", a, b}, kExitBadCount},
      {{L"/restore", a, b, c, L"/common", d}, kExitBadCount},
      {{L"/Restore", a, b, c}, kExitBadSwitch},
      {{L"/cdnero"}, kExitOk},
      {{L"/cdnero", a}, kExitOk},
      {{L"/cdnero", a, b, c}, kExitOk},
      {{L"/CDNERO", a, b}, kExitBadSwitch},
      // Valid counts on missing folders: nothing to back up is success, a
      // missing add-in is not.
      {{L"/backup", a, b, c}, kExitOk},
      {{L"/cdnero", a, b}, kExitCdNeroFailed},
  };
  for (const ExitCase& c : cases) {
    std::vector<std::wstring> args = {L"Arkivo.exe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunArkivo(args, InitOk), c.expected) << "arguments: " << c.args.size();
  }
  // Wrong counts and missing sources created nothing.
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// An empty or blank argument where a folder is expected fails the job (the
// steps built from it run nothing); the steps built from the other arguments
// still run. Relative paths land in the current folder, so a run started there
// shows whatever an empty argument would have created.
TEST(ArkivoExitCodes, EmptyArgumentsFailTheirSteps) {
  TempFolder temp;
  const std::wstring a = temp.Wide("a"), b = temp.Wide("b"), c = temp.Wide("c");
  const ExitCase cases[] = {
      {{L"/backup", L"", L"", L""}, kExitBackupFailed},
      {{L"/backup", L"", b, c}, kExitBackupFailed},
      {{L"/backup", a, L" ", c}, kExitBackupFailed},
      {{L"/backup", a, b, L"\t"}, kExitBackupFailed},
      {{L"/cdnero", L"", L""}, kExitCdNeroFailed},
      {{L"/cdnero", a, L" "}, kExitCdNeroFailed},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(temp.Path("cwd"));
  std::filesystem::current_path(temp.Path("cwd"));
  for (const ExitCase& c : cases) {
    std::vector<std::wstring> args = {L"Arkivo.exe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunArkivo(args, InitOk), c.expected) << "arguments: " << c.args.size();
  }
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path("cwd")));
  EXPECT_FALSE(std::filesystem::exists(temp.Path("a")));
}

TEST(ArkivoExitCodes, FrameworkFailureComesBeforeAnyCheck) {
  EXPECT_EQ(RunArkivo({L"Arkivo.exe"}, InitFails), kExitInitFailed);
  EXPECT_EQ(RunArkivo({L"Arkivo.exe", L"/nothing"}, InitFails), kExitInitFailed);
}

}  // namespace
