#include <gtest/gtest.h>

#include "common/Format.h"

namespace {

TEST(Format, KelosDirectives) {
  EXPECT_EQ(FormatText(L"Process ID : %0x", 0x1a2bu), L"Process ID : 1a2b");
  EXPECT_EQ(FormatText(L"%0x", 0xffffffffu), L"ffffffff");
  EXPECT_EQ(FormatText(L"%0x", 0u), L"0");
  EXPECT_EQ(FormatText(L"Step %d ...", 2), L"Step 2 ...");
  EXPECT_EQ(FormatText(L"%d", -2147483647 - 1), L"-2147483648");
  EXPECT_EQ(FormatText(L"%ld", -5L), L"-5");
  EXPECT_EQ(FormatText(L"%ld - %s ", 812L, L"14:02:11"), L"812 - 14:02:11 ");
  EXPECT_EQ(FormatText(L"Running %s with params %s", L"C:\\a b\\s.exe", L""),
            L"Running C:\\a b\\s.exe with params ");
}

TEST(Format, TextsArePassedThroughUnread) {
  // A caption with directives in it, passed through "%s", stays as it is.
  EXPECT_EQ(FormatText(L"%s", L"100% %s %d done"), L"100% %s %d done");
  EXPECT_EQ(FormatText(L"%s|%s", L"", L"x"), L"|x");
  EXPECT_EQ(FormatText(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
}

TEST(Format, WidthFlagsAndStrayPercents) {
  EXPECT_EQ(FormatText(L"%02d:%02d:%02d", 7, 0, 59), L"07:00:59");
  EXPECT_EQ(FormatText(L"%4d|%-4d|%04d", 5, 5, -5), L"   5|5   |-005");
  EXPECT_EQ(FormatText(L"%X %u %c", 0xabcu, 4000000000u, L'k'), L"ABC 4000000000 k");
  EXPECT_EQ(FormatText(L"100%% sure"), L"100% sure");
  EXPECT_EQ(FormatText(L"%q stays"), L"%q stays");
  EXPECT_EQ(FormatText(L"ends with %"), L"ends with %");
}

TEST(Format, WideCharactersPassThrough) {
  const std::wstring text = L"caf\u00e9 \u20ac \u0394";
  EXPECT_EQ(FormatText(L"[%s]", text.c_str()), L"[" + text + L"]");
}

}  // namespace
