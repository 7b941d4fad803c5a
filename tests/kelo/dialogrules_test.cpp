#include <gtest/gtest.h>

#include "DialogRules.h"

namespace {

TEST(LaunchCommandLine, QuotesThePathAndKeepsTheBlank) {
  struct {
    const wchar_t* program;
    const wchar_t* params;
    const wchar_t* expected;
  } const cases[] = {
      {L"C:\\setup.exe", L"/uninstall", L"\"C:\\setup.exe\" /uninstall"},
      // Empty parameters: the quoted path and one blank.
      {L"C:\\setup.exe", L"", L"\"C:\\setup.exe\" "},
      // Blanks in the path stay inside the quotes.
      {L"C:\\Program Files\\Suite\\un setup.exe", L"-x \"a b\"",
       L"\"C:\\Program Files\\Suite\\un setup.exe\" -x \"a b\""},
      // Parameters are passed as they are, blanks and all.
      {L"p.exe", L"  two  blanks ", L"\"p.exe\"   two  blanks "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildLaunchCommandLine(c.program, c.params), c.expected) << c.expected;
}

TEST(LaunchCommandLine, ProgramPathWithAQuoteIsNotLaunchable) {
  EXPECT_TRUE(IsLaunchablePath(L"C:\\Program Files\\un setup.exe"));
  EXPECT_TRUE(IsLaunchablePath(L""));
  EXPECT_FALSE(IsLaunchablePath(L"C:\\probe.exe\" injected-arg \""));
  EXPECT_FALSE(IsLaunchablePath(L"\""));
  EXPECT_FALSE(IsLaunchablePath(L"C:\\a\"b.exe"));
}

// Position and step number after each tick, set-up included, across four
// whole steps and the wrap of the 32-bit counter.
TEST(Progress, WholeTable) {
  // Set-up: counter 1, position 1 directly, "Step 1 ...".
  EXPECT_EQ(PROGRESS_FIRST, 1);
  EXPECT_EQ(StepNumber(1), 1);
  EXPECT_EQ(StepText(1), L"Step 1 ...");

  struct {
    std::uint32_t nStep;
    int position;
    int step;
  } const table[] = {
      {2, 3, 1},   {3, 4, 1},   {4, 5, 1},   {5, 6, 1},   {6, 7, 1},   {7, 8, 1},
      {8, 9, 1},   {9, 10, 1},  {10, 11, 1}, {11, 12, 1}, {12, 1, 2},  {13, 2, 2},
      {14, 3, 2},  {15, 4, 2},  {16, 5, 2},  {17, 6, 2},  {18, 7, 2},  {19, 8, 2},
      {20, 9, 2},  {21, 10, 2}, {22, 11, 2}, {23, 12, 2}, {24, 1, 3},  {35, 12, 3},
      {36, 1, 4},  {47, 12, 4},
  };
  for (const auto& row : table) {
    EXPECT_EQ(ProgressPosition(row.nStep), row.position) << "m_nStep " << row.nStep;
    EXPECT_EQ(StepNumber(row.nStep), row.step) << "m_nStep " << row.nStep;
  }
  // Every position 1..12 shows once per step from step 2 on.
  for (std::uint32_t first = 12; first < 48; first += 12) {
    int seen[PROGRESS_MAX + 1] = {};
    for (std::uint32_t n = first; n < first + 12; ++n) ++seen[ProgressPosition(n)];
    for (int pos = 1; pos <= PROGRESS_MAX; ++pos) EXPECT_EQ(seen[pos], 1) << "position " << pos;
  }
}

TEST(Progress, StepTextAfterThirteenTicks) {
  // 2 minutes 10 seconds after set-up.
  EXPECT_EQ(ProgressPosition(14), 3);
  EXPECT_EQ(StepText(14), L"Step 2 ...");
  EXPECT_EQ(StepText(143), L"Step 12 ...");
}

TEST(ConfirmChildren, FourOnlyOnWindows60) {
  EXPECT_EQ(ConfirmChildrenFor(6, 0), 4);
  EXPECT_EQ(ConfirmChildrenFor(5, 1), 3);
  EXPECT_EQ(ConfirmChildrenFor(6, 1), 3);
  EXPECT_EQ(ConfirmChildrenFor(6, 2), 3);
  EXPECT_EQ(ConfirmChildrenFor(10, 0), 3);
}

}  // namespace
