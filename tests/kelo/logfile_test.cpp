#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "LogFile.h"
#include "common/platform/LogIo.h"
#include "platform/Os.h"

namespace {

std::uint32_t g_tick = 812;
int g_hour = 14, g_minute = 2, g_second = 11;

std::uint32_t FakeTick() { return g_tick; }
void FakeTime(int& h, int& m, int& s) {
  h = g_hour;
  m = g_minute;
  s = g_second;
}

// A log file in the test's working folder, removed before and after.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_name = std::string("kelo_logtest_") + info->name() + ".log";
    m_wname.assign(m_name.begin(), m_name.end());
    os::RemoveFile(m_wname);
    g_tick = 812;
    g_hour = 14, g_minute = 2, g_second = 11;
    m_log.SetClock(FakeTick, FakeTime);
    m_log.SetFileName(m_wname);
  }
  void TearDown() override { os::RemoveFile(m_wname); }

  // The file's bytes; "<missing>" when it cannot be read.
  std::string Contents() const {
    std::ifstream in(m_name, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_name;
  std::wstring m_wname;
  CLogFile m_log;
};

TEST_F(LogFileTest, OneLinePerWrite) {
  m_log.Write(L"Vista OS detected.");
  EXPECT_EQ(Contents(), "812 - 14:02:11 Vista OS detected.\r\n");

  g_tick = 1500;
  g_hour = 7, g_minute = 5, g_second = 9;
  m_log.Write(L"Process ID : %0x", 0x2cu);
  m_log.Write(L"Running %s with params %s", L"C:\\a b\\setup.exe", L"/x");
  EXPECT_EQ(Contents(),
            "812 - 14:02:11 Vista OS detected.\r\n"
            "1500 - 07:05:09 Process ID : 2c\r\n"
            "1500 - 07:05:09 Running C:\\a b\\setup.exe with params /x\r\n");
}

TEST_F(LogFileTest, LineFeedInMessageBecomesCrLf) {
  m_log.Write(L"%s", L"first\nsecond");
  EXPECT_EQ(Contents(), "812 - 14:02:11 first\r\nsecond\r\n");
}

TEST_F(LogFileTest, OneBytePerCharacter) {
  // U+00E9 and U+00FF keep their byte; U+20AC, U+0394 and the surrogate pair
  // of U+1F600 have none and become one "?" each.
  std::wstring message = L"caf\u00e9 \u00ff \u20ac\u0394 ";
  message += static_cast<wchar_t>(0xD83D);
  message += static_cast<wchar_t>(0xDE00);
  message += L"!";
  m_log.Write(L"%s", message.c_str());
  EXPECT_EQ(Contents(), "812 - 14:02:11 caf\xE9 \xFF ?? ?!\r\n");
  // The line after it is written as usual.
  m_log.Write(L"next");
  EXPECT_EQ(Contents(), "812 - 14:02:11 caf\xE9 \xFF ?? ?!\r\n812 - 14:02:11 next\r\n");
}

TEST_F(LogFileTest, TickCountPrintsSigned) {
  g_tick = 0x80000005u;  // about 24.8 days of uptime
  m_log.Write(L"x");
  g_tick = 0xFFFFFFFFu;
  m_log.Write(L"y");
  EXPECT_EQ(Contents(), "-2147483643 - 14:02:11 x\r\n-1 - 14:02:11 y\r\n");
}

TEST_F(LogFileTest, LongMessageIsCut) {
  std::wstring message(20000, L'a');
  m_log.Write(L"%s", message.c_str());
  const std::string contents = Contents();
  const std::string prefix = "812 - 14:02:11 ";
  ASSERT_EQ(contents.size(), prefix.size() + CLogFile::kMaxMessage + 2);
  EXPECT_EQ(CLogFile::kMaxMessage, 10239u);
  EXPECT_EQ(contents.substr(contents.size() - 3), "a\r\n");
}

TEST_F(LogFileTest, FileIsClosedBetweenLinesAndAppendedTo) {
  {
    std::ofstream old(m_name, std::ios::binary);
    old << "old line\r\n";
  }
  m_log.Write(L"one");
  // Closed after the line: another opener gets it exclusively.
  logio::FileHandle other = logio::OpenAppendExclusive(m_wname);
  ASSERT_NE(other, logio::kNoFile);
  logio::CloseFile(other);
  EXPECT_EQ(Contents(), "old line\r\n812 - 14:02:11 one\r\n");
}

TEST_F(LogFileTest, LineIsLostWhileAnotherHoldsTheFile) {
  m_log.Write(L"before");
  logio::FileHandle other = logio::OpenAppendExclusive(m_wname);
  ASSERT_NE(other, logio::kNoFile);
  m_log.Write(L"lost");
  logio::CloseFile(other);
  m_log.Write(L"after");
  EXPECT_EQ(Contents(), "812 - 14:02:11 before\r\n812 - 14:02:11 after\r\n");
}

TEST_F(LogFileTest, UnopenableFileLosesTheLineOnly) {
  m_log.SetFileName(L"no_such_folder_kelo/x/kelo.log");
  m_log.Write(L"lost");
  m_log.SetFileName(m_wname);
  m_log.Write(L"kept");
  EXPECT_EQ(Contents(), "812 - 14:02:11 kept\r\n");
}

TEST_F(LogFileTest, NoFileNameWritesNothing) {
  CLogFile unnamed;
  unnamed.SetClock(FakeTick, FakeTime);
  unnamed.Write(L"nowhere");
  EXPECT_EQ(Contents(), "<missing>");
  unnamed.SetFileName(m_wname);
  unnamed.Write(L"somewhere");
  EXPECT_EQ(Contents(), "812 - 14:02:11 somewhere\r\n");
}

TEST(LogFileClock, PlatformClockGivesTimeOfDay) {
  int h = -1, m = -1, s = -1;
  logio::LocalTimeOfDay(h, m, s);
  EXPECT_TRUE(h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 60);
  std::uint32_t a = logio::TickCount(), b = logio::TickCount();
  EXPECT_LE(b - a, 1000u);  // monotonic, modulo the 32-bit wrap
}

}  // namespace
