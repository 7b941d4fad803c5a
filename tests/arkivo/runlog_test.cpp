// Arkivo.log: the lines of a run, the merge's line without customer values,
// the rotation of a large log, and a log that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Arkivo.h"
#include "TempFolder.h"
#include "jobs/CommonConfigMerge.h"
#include "jobs/RunLog.h"
#include "platform/Platform.h"

namespace {

// Tests runlog's Arkivo.log inside a backup folder, mostly through RunArkivo, which takes the
// argument list and an initialisation function; InitOk and InitFails choose its result. The
// fixture opens the log in TempFolder/Arkivo before each test and closes it afterwards. Messages
// splits the log into CR LF lines, checks each line's time prefix and returns the text after it.
// The tests cover the start, refusal and end lines of runs, the step lines of /cdnero runs, merge
// and copy lines that quote no customer value, rotation above kRotateAbove, a log path that is a
// folder, and a backup folder created on demand.
bool InitOk() { return true; }
bool InitFails() { return false; }

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ARKIVO_FIXTURES) + "/merge/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// rfind with position 0 only tests a match at the very start.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The messages of a log, each line checked for its "<tick> - <HH:MM:SS> "
// prefix and its CR LF.
std::vector<std::string> Messages(const std::string& bytes) {
  // The tick may be negative.
  static const std::regex prefix("^-?[0-9]+ - [0-2][0-9]:[0-5][0-9]:[0-6][0-9] ");
  std::vector<std::string> messages;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "line without CR LF: " << bytes.substr(at);
    // The line without CR LF has already been reported; stopping here avoids searching from the
    // same place forever.
    if (end == std::string::npos) break;
    std::string line = bytes.substr(at, end - at);
    std::smatch match;
    EXPECT_TRUE(std::regex_search(line, match, prefix)) << line;
    // A line without the prefix is kept whole, so later comparisons show it in full.
    messages.push_back(match.empty() ? line : match.suffix().str());
    at = end + 2;
  }
  return messages;
}

// A log in a fresh backup folder of a temporary folder.
class RunLogTest : public ::testing::Test {
 protected:
  void SetUp() override { runlog::Open(temp.Wide("Arkivo")); }
  void TearDown() override { runlog::Close(); }

  int Run(std::vector<std::wstring> args) {
    // The program name is inserted as the first argument, so the counts in the refusal lines
    // include it: three user arguments appear as argument count 4.
    args.insert(args.begin(), L"Arkivo.exe");
    return RunArkivo(args, InitOk);
  }
  std::string Log() const { return temp.Read("Arkivo/Arkivo.log"); }

  TempFolder temp;
};

TEST_F(RunLogTest, RefusedRunsSayWhyBetweenStartAndEnd) {
  struct Case {
    std::vector<std::wstring> args;
    int exitCode;
    const char* started;  // the start line after the date
    const char* refusal;
  };
  // A wrong count for "/cdnero" still exits 0, and its line says nothing was done.
  const Case cases[] = {
      {{}, kExitBadCount, "arguments: none", "no switch: exit code 2"},
      {{L"/backup", L"C:\\a b", L"x"}, kExitBadCount, "arguments: \"/backup\" \"C:\\a b\" \"x\"",
       "\"/backup\" with argument count 4, not 5: exit code 2"},
      {{L"/restore", L"x"}, kExitBadCount, "arguments: \"/restore\" \"x\"",
       "\"/restore\" with argument count 3, not 5 or 6: exit code 2"},
      {{L"/BACKUP", L"x", L"y", L"z"}, kExitBadSwitch, "arguments: \"/BACKUP\" \"x\" \"y\" \"z\"",
       "unknown switch \"/BACKUP\": exit code 3"},
      {{L"/cdnero", L""}, kExitOk, "arguments: \"/cdnero\" \"\"",
       "\"/cdnero\" with argument count 3, not 4: nothing done: exit code 0"},
  };
  const std::regex started("Arkivo [0-9]+\\.[0-9]+\\.[0-9]+ started on 20[0-9][0-9]-[01][0-9]-[0-3][0-9], (.*)");
  const std::regex ended("end: exit code (-?[0-9]+) after [0-9]+ ms");
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.args), c.exitCode) << c.refusal;
    std::vector<std::string> lines = Messages(Log());
    // The log is appended to, so only its last three lines belong to the run just made.
    ASSERT_GE(lines.size(), 3u);
    const size_t n = lines.size();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[n - 3], match, started)) << lines[n - 3];
    EXPECT_EQ(match[1].str(), c.started);
    EXPECT_EQ(lines[n - 2], c.refusal);
    ASSERT_TRUE(std::regex_match(lines[n - 1], match, ended)) << lines[n - 1];
    EXPECT_EQ(match[1].str(), std::to_string(c.exitCode));
  }
  // Appended: three lines per run.
  EXPECT_EQ(Messages(Log()).size(), 3 * (sizeof cases / sizeof cases[0]));

  EXPECT_EQ(RunArkivo({L"Arkivo.exe", L"/backup"}, InitFails), kExitInitFailed);
  std::vector<std::string> lines = Messages(Log());
  // A failed initialisation also gets a start line and an end line around its reason.
  EXPECT_EQ(lines[lines.size() - 2], "framework initialisation failed: exit code 1");
}

TEST_F(RunLogTest, CdNeroStepsNameTheirOutcomes) {
  temp.Write("suite/bancadati/addin/sett.xml", "<s/>");
  const std::wstring suite = temp.Wide("suite"), burner = temp.Wide("burner");
  ASSERT_EQ(Run({L"/cdnero", suite, burner}), kExitOk);
  // The first run renamed sett.xml to settings.xml, so the second run's move finds the target
  // already there and fails.
  ASSERT_EQ(Run({L"/cdnero", suite, burner}), kExitCdNeroFailed);  // settings.xml is there now
  ASSERT_EQ(Run({L"/cdnero", suite, temp.Wide("bad\"quote")}), kExitCdNeroFailed);

  const std::string addin = temp.Read("burner/neroaddin/settings.xml");
  EXPECT_EQ(addin, "<s/>");
  std::vector<std::string> lines = Messages(Log());
  // Each run writes six lines: start, step CopyAddin, its copy line, step ActivateSettings, its
  // move line and end; the quoted-path run's refusal takes the place of its copy line.
  ASSERT_EQ(lines.size(), 3 * 6u) << Log();
  // The wide path is narrowed one character at a time, which gives the right text only for ASCII
  // paths.
  const std::string source = std::string(suite.begin(), suite.end()) + "\\bancadati\\addin";
  const std::string folder = std::string(burner.begin(), burner.end()) + "\\neroaddin\\";
  const std::string copied = "  XCOPY \"" + source + "\" \"" + folder + "\" /e /i /v /y: exit code 0";
  // folder already ends in a backslash, so the expected move line has two before the file name.
  const std::string move = "  move \"" + folder + "\\sett.xml\" -> \"" + folder + "\\settings.xml\": ";
  EXPECT_EQ(lines[1], "step CopyAddin");
  EXPECT_EQ(lines[2], copied);
  EXPECT_EQ(lines[3], "step ActivateSettings");
  EXPECT_EQ(lines[4], move + "done");
  EXPECT_EQ(lines[8], copied);
  // The failed move says why, in the system's words.
  EXPECT_TRUE(StartsWith(lines[10], move + "failed: ")) << lines[10];
  EXPECT_GT(lines[10].size(), (move + "failed: ").size());
  EXPECT_TRUE(StartsWith(lines[11], "end: exit code 6 after ")) << lines[11];
  // A path with a double quote runs nothing.
  EXPECT_TRUE(EndsWith(lines[14], "\": refused: path holds a double quote")) << lines[14];
}

TEST_F(RunLogTest, MergeLineCountsValuesAndNamesNoCustomerValue) {
  temp.Write("saved.xml", ReadFixture("saved.xml"));
  temp.Write("new.xml", ReadFixture("installed.xml"));
  // The config element is never closed, so this file fails to parse.
  temp.Write("bad.xml", "<config><customerInfo><email>officina@example.com</email>");
  const std::wstring saved = temp.Wide("saved.xml"), fresh = temp.Wide("new.xml"), bad = temp.Wide("bad.xml");
  const MergeOutcome merged = MergeCommonConfig(saved, fresh);
  ASSERT_GT(merged.valuesCarried, 0);
  EXPECT_TRUE(runlog::Merged(saved, fresh, merged));
  EXPECT_FALSE(runlog::Merged(bad, fresh, MergeCommonConfig(bad, fresh)));
  // Merged returns false for a failed merge and still writes its line.
  EXPECT_FALSE(runlog::Merged(temp.Wide("missing.xml"), fresh, MergeCommonConfig(temp.Wide("missing.xml"), fresh)));

  const std::string log = Log();
  std::vector<std::string> lines = Messages(log);
  // Calling Merged without a run writes only its own lines: no start or end lines.
  ASSERT_EQ(lines.size(), 3u) << log;
  const std::string head = "  merge \"" + temp.Path("saved.xml").string() + "\" into \"" + temp.Path("new.xml").string();
  EXPECT_EQ(lines[0], head + "\": " + std::to_string(merged.valuesCarried) + " listed values carried over");
  EXPECT_NE(lines[1].find(": failed: " + temp.Path("bad.xml").string()), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(": failed: " + temp.Path("missing.xml").string()), std::string::npos) << lines[2];
  // What was merged is the customer's: none of it reaches the log.
  for (const char* value : {"Brand", "Lingua", "Italiano", "1040", "Officina", "Rossi", "Figli", "Universit",
                            "interno", "12/B", "40100", "Bologna", "BO", "051 123456", "officina@example.com",
                            "Italia"})
    EXPECT_EQ(log.find(value), std::string::npos) << value;
}

TEST_F(RunLogTest, CopyLinesGiveXcopysParametersAndOutcome) {
  const std::wstring parameters = L"/c XCOPY \"C:\\s\" \"C:\\d e\\\" /i /v /y";
  EXPECT_TRUE(runlog::CopyRan(parameters, 0));
  // Any exit code other than 0 makes CopyRan return false.
  EXPECT_FALSE(runlog::CopyRan(parameters, 4));
  // No copy process: the seam's last error says why.
  EXPECT_FALSE(platform::PathExists(temp.Wide("missing")));
  const std::wstring why = platform::LastErrorText();
  ASSERT_FALSE(why.empty());
  EXPECT_FALSE(runlog::CopyRan(parameters, -1));
  EXPECT_TRUE(runlog::NothingToCopy(L"C:\\s", L"C:\\d\\"));

  const std::vector<std::string> lines = Messages(Log());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  XCOPY \"C:\\s\" \"C:\\d e\\\" /i /v /y: exit code 0");
  EXPECT_EQ(lines[1], "  XCOPY \"C:\\s\" \"C:\\d e\\\" /i /v /y: exit code 4");
  EXPECT_EQ(lines[2], "  XCOPY \"C:\\s\" \"C:\\d e\\\" /i /v /y: not started: " + std::string(why.begin(), why.end()));
  EXPECT_EQ(lines[3], "  \"C:\\s\" -> \"C:\\d\\\": nothing to copy (source missing)");
}

TEST_F(RunLogTest, LargeLogIsRotatedOnceAtTheStartOfARun) {
  // The fixture already opened the log, so it is closed before the large file is written and
  // reopened, letting Open see the large size.
  runlog::Close();
  const std::string large(runlog::kRotateAbove + 1, 'x');
  temp.Write("Arkivo/Arkivo.log", large);
  temp.Write("Arkivo/Arkivo.log.old", "older");
  runlog::Open(temp.Wide("Arkivo"));
  Run({L"/x"});
  // A log over kRotateAbove bytes replaces the previous ".old" file, and the new log holds only
  // this run's three lines.
  EXPECT_EQ(temp.Read("Arkivo/Arkivo.log.old"), large);
  EXPECT_EQ(Messages(Log()).size(), 3u);

  // Small again: the next run appends and the old log stays.
  runlog::Open(temp.Wide("Arkivo"));
  Run({L"/x"});
  EXPECT_EQ(Messages(Log()).size(), 6u);
  // The log is small now, so the next run appends and the ".old" file is left as it was.
  EXPECT_EQ(temp.Read("Arkivo/Arkivo.log.old").size(), large.size());

  // Exactly 1 MiB is not over it.
  const std::string limit(runlog::kRotateAbove, 'y');
  temp.Write("Arkivo/Arkivo.log", limit);
  runlog::Open(temp.Wide("Arkivo"));
  Run({L"/x"});
  // The log still begins with the limit bytes, so it was appended to and not rotated.
  EXPECT_EQ(temp.Read("Arkivo/Arkivo.log").compare(0, limit.size(), limit), 0);
  EXPECT_EQ(temp.Read("Arkivo/Arkivo.log.old").size(), large.size());
}

TEST_F(RunLogTest, LogThatIsAFolderChangesNothingElse) {
  runlog::Close();
  std::filesystem::create_directories(temp.Path("Arkivo/Arkivo.log"));
  runlog::Open(temp.Wide("Arkivo"));
  temp.Write("suite/bancadati/addin/sett.xml", "<s/>");
  EXPECT_EQ(Run({L"/cdnero", temp.Wide("suite"), temp.Wide("burner")}), kExitOk);
  EXPECT_EQ(temp.Read("burner/neroaddin/settings.xml"), "<s/>");
  // A log that cannot be written changes neither the work nor the exit codes.
  EXPECT_EQ(Run({L"/cdnero", temp.Wide("suite"), temp.Wide("burner")}), kExitCdNeroFailed);
  EXPECT_EQ(Run({L"/restore", L"x"}), kExitBadCount);
  // Not rotated, not written into.
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path("Arkivo/Arkivo.log")));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path("Arkivo/Arkivo.log")));
  EXPECT_FALSE(std::filesystem::exists(temp.Path("Arkivo/Arkivo.log.old")));
}

TEST_F(RunLogTest, MissingBackupFolderIsCreated) {
  runlog::Close();
  runlog::Open(temp.Wide("new backup"));
  // Open creates the missing folder, and even a run with no arguments writes its three lines
  // there.
  Run({});
  EXPECT_EQ(Messages(temp.Read("new backup/Arkivo.log")).size(), 3u);
}

}  // namespace
