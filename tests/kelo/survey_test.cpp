// Survey records: the button count and description, the list of controls, the
// button lookup and the survey line, on made-up records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MadeUpWindows.h"
#include "Survey.h"

namespace {

WndInfo Window(const wchar_t* caption, const wchar_t* cls, std::vector<WndInfo> children) {
  WndInfo w;
  w.hWnd = H(0x10010);
  w.strCaption = caption;
  w.strClassName = cls;
  w.children = std::move(children);
  return w;
}

struct ButtonsCase {
  const char* name;
  std::vector<WndInfo> children;
  int count;
  const wchar_t* descr;
};

TEST(DescribeButtons, CountsAndDescribesButtonsByClassName) {
  const ButtonsCase cases[] = {
      {"no controls", {}, 0, L""},
      {"one button", {Control(L"Button", L"OK", 0x1a2b, 1)}, 1, L"CAPTION: OK HWND:1a2b ID:1 "},
      {"statics are not buttons",
       {Control(L"Static", L"text", 0x20, 1), Control(L"Static", L"", 0x21, -1)},
       0,
       L""},
      {"letter case of the class ignored, order kept",
       {Control(L"BUTTON", L"Yes", 0x30, 6), Control(L"Static", L"Sure?", 0x31, 0xffff),
        Control(L"bUtToN", L"No", 0x32, 7)},
       2,
       L"CAPTION: Yes HWND:30 ID:6 CAPTION: No HWND:32 ID:7 "},
      {"only the exact class name counts",
       {Control(L"Buttons", L"a", 0x40, 1), Control(L"MyButton", L"b", 0x41, 2),
        Control(L"Button ", L"c", 0x42, 3)},
       0,
       L""},
      {"identifier -1 and handle in lower-case hex without leading zeros",
       {Control(L"Button", L"Group", 0xABCDEF, -1)},
       1,
       L"CAPTION: Group HWND:abcdef ID:ffffffff "},
      {"caption with directives printed as it stands",
       {Control(L"Button", L"100%s %d done", 0x7, 0x100)},
       1,
       L"CAPTION: 100%s %d done HWND:7 ID:100 "},
      {"empty caption", {Control(L"Button", L"", 0x8, 2)}, 1, L"CAPTION:  HWND:8 ID:2 "},
  };
  for (const ButtonsCase& c : cases) {
    WndInfo r = Window(L"Setup", L"#32770", c.children);
    std::wstring descr = L"left over";
    EXPECT_EQ(c.count, DescribeButtons(r, descr)) << c.name;
    EXPECT_EQ(std::wstring(c.descr), descr) << c.name;
  }
}

TEST(DescribeButtons, LowersDescendantsInPlaceButNotTheWindow) {
  WndInfo r = Window(L"Setup", L"MainWND", {Control(L"Button", L"OK", 1, 1),
                                            Control(L"STATIC", L"x", 2, 3),
                                            Control(L"msctls_Progress32", L"", 3, 4)});
  std::wstring descr;
  DescribeButtons(r, descr);
  EXPECT_EQ(L"MainWND", r.strClassName);
  EXPECT_EQ(L"button", r.children[0].strClassName);
  EXPECT_EQ(L"static", r.children[1].strClassName);
  EXPECT_EQ(L"msctls_progress32", r.children[2].strClassName);
}

TEST(LowerClassName, OnlyAsciiCapitals) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"#32770", L"#32770"},
      {L"AZaz@[`{", L"azaz@[`{"},
      {L"\u00C0BC\u0130", L"\u00C0bc\u0130"},  // A-grave and dotted I are left alone
  };
  for (const auto& c : cases) {
    std::wstring s = c.in;
    LowerClassName(s);
    EXPECT_EQ(std::wstring(c.out), s) << std::string(s.begin(), s.end());
  }
}

TEST(ListChildren, DescribesEveryControlInOrder) {
  const struct {
    const char* name;
    std::vector<WndInfo> children;
    const wchar_t* text;
  } cases[] = {
      {"no controls", {}, L""},
      {"one static", {Control(L"Static", L"Hello", 0x10, -1)},
       L"ClassName: Static Caption : Hello HWND:10 ID:ffffffff "},
      {"classes as they stand, all controls",
       {Control(L"Button", L"OK", 0x2f0, 1), Control(L"Edit", L"", 0x2f2, 0x3e9)},
       L"ClassName: Button Caption : OK HWND:2f0 ID:1 "
       L"ClassName: Edit Caption :  HWND:2f2 ID:3e9 "},
      {"handle cut to its low 32 bits", {Control(L"Static", L"a", 0x7700000001ULL, 0)},
       L"ClassName: Static Caption : a HWND:1 ID:0 "},
  };
  for (const auto& c : cases) {
    WndInfo r = Window(L"Setup", L"#32770", c.children);
    EXPECT_EQ(std::wstring(c.text), ListChildren(r)) << c.name;
  }
}

TEST(FindButton, FirstButtonWithTheIdentifier) {
  WndInfo r = Window(L"Setup", L"#32770",
                     {Control(L"Static", L"label", 0x11, 1), Control(L"BUTTON", L"First", 0x12, 2),
                      Control(L"Button", L"Second", 0x13, 2), Control(L"Button", L"OK", 0x14, 1),
                      Control(L"Button", L"Group", 0x15, -1)});
  const struct {
    int id;
    std::uintptr_t handle;  // 0: none
  } cases[] = {
      {1, 0x14},   // the static with identifier 1 is skipped
      {2, 0x12},   // two buttons with identifier 2: the first in order
      {-1, 0x15},  // group box of the button class counts too
      {3, 0},
      {0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(H(c.handle), FindButton(r, c.id)) << "id " << c.id;
  EXPECT_EQ(L"button", r.children[1].strClassName);  // lowered on the way
  EXPECT_EQ(L"#32770", r.strClassName);
}

TEST(FindButton, NoControls) {
  WndInfo r = Window(L"Setup", L"#32770", {});
  EXPECT_EQ(nullptr, FindButton(r, 1));
}

TEST(FormatSurveyLine, ExactLines) {
  const struct {
    const char* name;
    WndInfo r;
    int phase;
    const wchar_t* line;
  } cases[] = {
      {"window without controls", Window(L"Setup", L"#32770", {}), 0,
       L"[0]Caption: Setup Classname:#32770 ChildsWnd:0[] Btns:0 Descr:"},
      {"confirmation dialog",
       Window(L"Remove", L"#32770",
              {Control(L"Button", L"OK", 0x301a4, 1), Control(L"Button", L"Cancel", 0x301a6, 2),
               Control(L"Static", L"Remove all?", 0x301a8, 0xffff)}),
       1,
       L"[1]Caption: Remove Classname:#32770 ChildsWnd:3["
       L"ClassName: button Caption : OK HWND:301a4 ID:1 "
       L"ClassName: button Caption : Cancel HWND:301a6 ID:2 "
       L"ClassName: static Caption : Remove all? HWND:301a8 ID:ffff "
       L"] Btns:2 Descr:CAPTION: OK HWND:301a4 ID:1 CAPTION: Cancel HWND:301a6 ID:2 "},
      {"main window class unchanged, caption with a percent sign",
       Window(L"50% Setup", L"SetupMainWND", {Control(L"Button", L"Cancel", 0x5, 3)}), 2,
       L"[2]Caption: 50% Setup Classname:SetupMainWND ChildsWnd:1["
       L"ClassName: button Caption : Cancel HWND:5 ID:3 ] Btns:1 Descr:CAPTION: Cancel HWND:5 ID:3 "},
      {"no caption, only statics",
       Window(L"", L"Window", {Control(L"Static", L"a", 0x1, -1), Control(L"Static", L"b", 0x2, -1)}),
       3,
       L"[3]Caption:  Classname:Window ChildsWnd:2["
       L"ClassName: static Caption : a HWND:1 ID:ffffffff "
       L"ClassName: static Caption : b HWND:2 ID:ffffffff ] Btns:0 Descr:"},
  };
  for (const auto& c : cases) {
    WndInfo r = c.r;
    std::wstring descr;
    int buttons = DescribeButtons(r, descr);
    EXPECT_EQ(std::wstring(c.line), FormatSurveyLine(r, c.phase, buttons, descr)) << c.name;
  }
}

TEST(FormatSurveyLine, ShowsTheGivenCountsAndDescription) {
  // The line takes the count and description it is given, not its own.
  WndInfo r = Window(L"T", L"C", {});
  EXPECT_EQ(L"[7]Caption: T Classname:C ChildsWnd:0[] Btns:5 Descr:x y",
            FormatSurveyLine(r, 7, 5, L"x y"));
}

}  // namespace
