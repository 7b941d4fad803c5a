// Loading real files: line cutting at CR LF only, bytes as characters, and the
// exclusive open that gives up after three attempts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "IniTestUtil.h"
#include "ini/FileIni.h"

using namespace initest;
namespace fs = std::filesystem;

namespace {

// A byte literal whole, zero bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// A fresh folder in the temporary folder for each test, removed afterwards.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = fs::temp_directory_path() /
             ("arkivo-ini-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(random()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Writes `bytes` to a file in the folder and returns its path.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.wstring();
  }

  fs::path folder;
};

struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<std::wstring> lines;  // what ReadLines must give
};

const FileCase kFiles[] = {
    {"CrLf", "[S]\r\nk=v\r\nx=y", {L"[S]", L"k=v", L"x=y"}},
    {"TrailingCrLfGivesEmptyLastLine", "[S]\r\nk=v\r\n", {L"[S]", L"k=v", L""}},
    {"LoneLineFeedsMakeOneLine", "[S]\nk=v\n", {L"[S]\nk=v\n"}},
    {"LoneCarriageReturnsStayInLine", "a\rb\r\r\n\rc\r", {L"a\rb\r", L"\rc\r"}},
    {"EmptyFileGivesOneEmptyLine", "", {L""}},
    {"OnlyCrLf", "\r\n\r\n", {L"", L"", L""}},
    {"LfCrIsNoLineEnd", "a\n\rb", {L"a\n\rb"}},
    {"HighAndZeroBytesAreCharacters",
     Bytes("[S\xE9]\r\nk\0=\xFF\x80\r\n\xEF\xBB\xBF"),
     {L"[S\u00E9]", std::wstring(L"k\0=\u00FF\u0080", 5), L"\u00EF\u00BB\u00BF"}},
};

TEST_F(LoadTest, ReadLinesCutsAtCrLfOnly) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    std::wstring file = Write(std::string(c.name) + ".ini", c.bytes);
    CFileIni ini;
    std::vector<std::wstring> got = {L"left over"};
    ASSERT_TRUE(ini.ReadLines(file, got));
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(LoadTest, LoadKeepsEveryLineAndAnswersLookups) {
  CFileIni ini;
  ini.path = Write("settings.ini",
                   "; saved settings\r\n"
                   "[Customer]\r\n"
                   "ragioneSociale = Officina Rossi \r\n"
                   "indirizzo=Via Roma 1 ; sede\r\n"
                   "\r\n"
                   "[customer]\r\n"
                   "indirizzo=elsewhere\r\n");
  ASSERT_TRUE(ini.Load());
  EXPECT_TRUE(ini.lastError.empty());
  ExpectLines(ini, {Text(L"; saved settings"), Header(L"", L"", 0), Key(L"", L" ", L" ", 0, 0),
                    Key(L"", L"", L"", 0, 1), Text(L""), Text(L";[customer]"), Text(L";indirizzo=elsewhere"),
                    Text(L"")});
  EXPECT_EQ(ini.GetValue(L"CUSTOMER", L"RagioneSociale"), L"Officina Rossi ");
  EXPECT_EQ(ini.GetValue(L"Customer", L"indirizzo"), L"Via Roma 1 ; sede");
}

TEST_F(LoadTest, BytesBecomeCharactersWithoutDecoding) {
  CFileIni ini;
  // A UTF-8 byte-order mark is not recognised: the header after it is a key
  // line candidate before any section, so it is commented out.
  ini.path = Write("bytes.ini", Bytes("\xEF\xBB\xBF[Bom]\r\n[S\xC3\xA9]\r\nk\0=\xFF\x80\r\n"));
  ASSERT_TRUE(ini.Load());
  ExpectLines(ini, {Text(L";\u00EF\u00BB\u00BF[Bom]"), Header(L"", L"", 0), Key(L"", L"", L"", 0, 0), Text(L"")});
  ExpectSections(ini, {{L"S\u00C3\u00A9", {{std::wstring(L"k\0", 2), L"\u00FF\u0080"}}}});
  EXPECT_EQ(ini.GetValue(L"s\u00C3\u00A9", std::wstring(L"K\0", 2)), L"\u00FF\u0080");
}

TEST_F(LoadTest, RebuiltFromLinesEqualsFileApartFromAddedSemicolons) {
  const std::string file =
      "; top\r\n"
      "orphan=1\r\n"
      "  [General] \r\n"
      "\tname\t= Arkivo ; note\r\n"
      "NAME=again\r\n"
      "[[Paths]]\r\n"
      "data=C:\\x\r\n"
      "[Last] x\r\n";
  const std::string expected =
      "; top\r\n"
      ";orphan=1\r\n"
      "  [General] \r\n"
      "\tname\t= Arkivo ; note\r\n"
      ";NAME=again\r\n"
      "[Paths];]\r\n"
      "data=C:\\x\r\n"
      "[Last] ;x\r\n";
  CFileIni ini;
  ini.path = Write("rebuild.ini", file);
  ASSERT_TRUE(ini.Load());
  std::string rebuilt;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    if (i) rebuilt += "\r\n";
    for (wchar_t c : RebuildLine(ini, ini.lines[i])) rebuilt += static_cast<char>(c);
  }
  EXPECT_EQ(rebuilt, expected);
}

TEST_F(LoadTest, MissingFileFailsAndLeavesObjectEmpty) {
  CFileIni ini;
  ini.path = (folder / "missing.ini").wstring();
  EXPECT_FALSE(ini.Load());
  EXPECT_EQ(ini.lastError, L"Reading lines failed.");
  EXPECT_TRUE(ini.lines.empty());
  EXPECT_TRUE(ini.sections.empty());
  EXPECT_EQ(ini.GetValue(L"", L""), L"");
  EXPECT_EQ(ini.lastError, L"Unable to locate specified key.");
}

// Holds a file open the way another program would, so that an open without
// sharing fails: on Windows an open with no sharing; elsewhere an open
// descriptor with an exclusive lock on it.
class FileHolder {
 public:
  explicit FileHolder(const std::wstring& path) {
#ifdef _WIN32
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    held_ = handle_ != INVALID_HANDLE_VALUE;
#else
    fd_ = ::open(fs::path(path).c_str(), O_RDONLY | O_CLOEXEC);
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
  }
  ~FileHolder() { Release(); }
  bool held() const { return held_; }
  void Release() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
  }

 private:
  bool held_ = false;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(LoadTest, FileHeldOpenFailsAfterThreePausedAttempts) {
  CFileIni ini;
  ini.path = Write("held.ini", "[S]\r\nk=v\r\n");
  FileHolder holder(ini.path);
  ASSERT_TRUE(holder.held());
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(ini.Load());
  const long long elapsed = MillisecondsSince(start);
  EXPECT_EQ(ini.lastError, L"Reading lines failed.");
  EXPECT_TRUE(ini.lines.empty());
  EXPECT_TRUE(ini.sections.empty());
  // A pause of 100 ms after each of the three failed attempts.
  EXPECT_GE(elapsed, 290);
  EXPECT_LT(elapsed, 2000);
}

TEST_F(LoadTest, FileReleasedDuringPausesIsRead) {
  CFileIni ini;
  ini.path = Write("released.ini", "[S]\r\nk=v\r\n");
  FileHolder holder(ini.path);
  ASSERT_TRUE(holder.held());
  // Released well inside the 300 ms the attempts last.
  std::thread releaser([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    holder.Release();
  });
  const Clock::time_point start = Clock::now();
  const bool loaded = ini.Load();
  const long long elapsed = MillisecondsSince(start);
  releaser.join();
  ASSERT_TRUE(loaded);
  EXPECT_GE(elapsed, 90);  // at least the pause after the first failed attempt
  EXPECT_EQ(ini.GetValue(L"S", L"k"), L"v");
  EXPECT_TRUE(ini.lastError.empty());
}

#ifndef _WIN32
// A rewriter that replaces the file's content in place, the way a plain
// writer does (truncate, then several writes), alternating two versions that
// share no key: bursts of rewrites with quiet spells between them.
class Rewriter {
 public:
  static constexpr int kKeys = 300;

  static std::string Version(int v) {
    std::string text = "[S]\r\n";
    for (int i = 0; i < kKeys; ++i) text += "v" + std::to_string(v) + "_" + std::to_string(i) + "=value\r\n";
    return text;
  }

  explicit Rewriter(const fs::path& file) : file_(file) {
    thread_ = std::thread([this] {
      std::mt19937 random(7);
      int v = 1;
      while (!stop_) {
        const Clock::time_point burst = Clock::now();
        while (!stop_ && MillisecondsSince(burst) < 100) {
          const std::string text = Version(v);
          v ^= 1;
          int fd = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
          if (fd < 0) continue;
          for (size_t at = 0; at < text.size(); at += 512) {
            if (::write(fd, text.data() + at, std::min<size_t>(512, text.size() - at)) < 0) break;
            sched_yield();
          }
          ::close(fd);
          ++rewrites_;
        }
        for (int quiet = static_cast<int>(random() % 1000); !stop_ && quiet > 0; quiet -= 10)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~Rewriter() {
    stop_ = true;
    thread_.join();
  }
  int rewrites() const { return rewrites_; }

 private:
  fs::path file_;
  std::atomic<bool> stop_{false};
  std::atomic<int> rewrites_{0};
  std::thread thread_;
};

// What one Load gave: 'F' false, 'G' all keys of one version, 'T' anything else.
char LoadOutcome(const std::wstring& path) {
  CFileIni ini;
  ini.path = path;
  if (!ini.Load()) return ini.lastError == L"Reading lines failed." && ini.lines.empty() ? 'F' : 'T';
  if (ini.sections.size() != 1 || ini.sections[0].entries.size() != static_cast<size_t>(Rewriter::kKeys))
    return 'T';
  const std::wstring prefix = ini.sections[0].entries[0].key.substr(0, 3);
  for (int i = 0; i < Rewriter::kKeys; ++i)
    if (ini.sections[0].entries[i].key != prefix + std::to_wstring(i)) return 'T';
  return 'G';
}

// Spreads the loads over bursts and quiet spells alike.
void Spread(int i) { std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 23)); }

// Loads `count` times during rewrites; the outcomes, one letter each. With
// `asOtherUser` the loads run in a child process as user "nobody", which may
// not take a lease on the test's file.
std::string LoadsDuringRewrites(const fs::path& file, int count, bool asOtherUser) {
  std::string outcomes;
  if (!asOtherUser) {
    Rewriter rewriter(file);
    for (int i = 0; i < count; ++i) outcomes += LoadOutcome(file.wstring()), Spread(i);
    return outcomes;
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    for (int i = 0; i < count; ++i) {
      char outcome = LoadOutcome(file.wstring());
      if (::write(pipeFds[1], &outcome, 1) != 1) ::_exit(3);
      Spread(i);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  {
    Rewriter rewriter(file);
    char outcome;
    while (::read(pipeFds[0], &outcome, 1) == 1) outcomes += outcome;
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcomes += " child failed";
  return outcomes;
}

// A true Load holds exactly one version's keys: a read that may have seen a
// rewrite is a failed attempt, and three of them make Load false.
TEST_F(LoadTest, LoadDuringRewritesIsOneVersionOrFalse) {
  struct Case {
    const char* name;
    bool asOtherUser;  // no lease: only the checks after the read stand guard
  };
  const Case cases[] = {{"owner, with a lease", false}, {"another user, without one", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asOtherUser && ::geteuid() != 0) {
      std::cout << "[ SKIPPED  ] loads as another user need root\n";
      continue;
    }
    const fs::path file = folder / "rewritten.ini";
    Write("rewritten.ini", Rewriter::Version(0));
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string outcomes = LoadsDuringRewrites(file, 20, c.asOtherUser);
    ASSERT_EQ(outcomes.size(), 20u) << outcomes;
    EXPECT_EQ(outcomes.find('T'), std::string::npos) << outcomes;
    // Loads between rewrites succeed: the test saw true Loads to check.
    EXPECT_NE(outcomes.find('G'), std::string::npos) << outcomes;
    std::cout << c.name << ": " << outcomes << "\n";
  }
}
#endif

}  // namespace
