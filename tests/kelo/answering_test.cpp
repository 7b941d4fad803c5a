// The survey pass on made-up surveys: logging of survey lines, the five
// transitions and their order, the presses and the end of kelo.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Answering.h"
#include "common/Format.h"
#include "MadeUpWindows.h"

namespace {

std::wstring Hex(WndHandle h) {
  return FormatText(L"%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(h)));
}

// Window operations that record every call as one event and hand out the
// surveys queued by the test, one per pass.
class FakeOps : public WindowOps {
 public:
  std::deque<std::vector<WndInfo>> surveys;
  std::vector<std::wstring> events;
  int foregroundResult = 1;
  long keyDownResult = 0;
  long keyUpResult = 0;

  std::vector<WndInfo> Survey(unsigned long dwProcessId) override {
    events.push_back(FormatText(L"survey %lu", dwProcessId));
    if (surveys.empty()) return {};
    std::vector<WndInfo> survey = surveys.front();
    surveys.pop_front();
    for (const WndInfo& r : survey)
      for (const WndInfo& c : r.children) ids[c.hWnd] = c.nID;
    return survey;
  }
  int SetForeground(WndHandle hWnd) override {
    events.push_back(L"foreground " + Hex(hWnd));
    return foregroundResult;
  }
  int ControlId(WndHandle hWnd) override { return ids.count(hWnd) ? ids[hWnd] : 0; }
  long SendDlgItem(WndHandle hDialog, int nID, unsigned uMsg, unsigned wParam,
                   long lParam) override {
    events.push_back(FormatText(L"send %x %d %x %x %ld", static_cast<unsigned>(
                                    reinterpret_cast<std::uintptr_t>(hDialog)),
                                nID, uMsg, wParam, lParam));
    return uMsg == MSG_KEYDOWN ? keyDownResult : keyUpResult;
  }
  void EndKeloDialog() override { events.push_back(L"end dialog"); }
  void StopSurveyTimer() override { events.push_back(L"kill timer"); }
  void StartSurveyTimer() override { events.push_back(L"set timer"); }
  void Log(const std::wstring& strLine) override { events.push_back(L"log " + strLine); }

  // The log lines only.
  std::vector<std::wstring> LogLines() const {
    std::vector<std::wstring> lines;
    for (const std::wstring& e : events)
      if (e.compare(0, 4, L"log ") == 0) lines.push_back(e.substr(4));
    return lines;
  }

 private:
  std::map<WndHandle, int> ids;
};

// One pass of the state machine with its members.
struct Kelo {
  int nPhase = PHASE_WAIT_MAIN;
  std::wstring strLastSurvey;
  int nConfirmChildren = 3;
  FakeOps ops;

  void Pass(std::vector<WndInfo> survey) {
    ops.events.clear();
    ops.surveys.push_back(std::move(survey));
    RunSurveyPass(nPhase, strLastSurvey, nConfirmChildren, 0x2a, ops);
  }
};

// A top-level window with the given buttons (identifiers) and some statics;
// control handles are base + 1, base + 2, ...
WndInfo Shape(std::uintptr_t base, std::vector<int> buttonIds, int statics,
              const wchar_t* caption = L"Setup") {
  WndInfo w;
  w.hWnd = H(base);
  w.strCaption = caption;
  w.strClassName = L"#32770";
  std::uintptr_t h = base;
  for (int id : buttonIds) w.children.push_back(Control(L"Button", L"", ++h, id));
  for (int i = 0; i < statics; ++i) w.children.push_back(Control(L"Static", L"", ++h, -1));
  return w;
}

WndInfo MainWindow() {
  WndInfo w = Shape(0x100, {3}, 2, L"Uninstall");
  w.strClassName = L"SetupMainWnd";
  return w;
}
WndInfo Confirm(int statics = 1) { return Shape(0x200, {1, 2}, statics, L"Confirm"); }
WndInfo Impossible(std::uintptr_t base = 0x300) { return Shape(base, {2}, 1, L"Error"); }
WndInfo Finished() { return Shape(0x400, {1, 3, 4}, 7, L"Done"); }

// The survey line that a pass logs for a window in a phase.
std::wstring LineOf(WndInfo r, int phase) {
  std::wstring descr;
  int buttons = DescribeButtons(r, descr);
  return FormatSurveyLine(r, phase, buttons, descr);
}

typedef std::vector<std::wstring> Events;

// The events of one press of button id in window r, results as given.
Events PressEvents(const WndInfo& r, int id, const wchar_t* fg = L"1", const wchar_t* down = L"0",
                   const wchar_t* up = L"0") {
  std::wstring dlg = Hex(r.hWnd);
  return {L"foreground " + dlg, std::wstring(L"log ") + fg,
          L"send " + dlg + FormatText(L" %d 100 20 0", id), std::wstring(L"log ") + down,
          L"send " + dlg + FormatText(L" %d 101 20 0", id), std::wstring(L"log ") + up};
}

Events Concat(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const wchar_t* const kHiding = L"log Hiding main setup ...";
const wchar_t* const kFoundConfirm = L"log Found confirm disinstallation dialog.Sending key message ";
const wchar_t* const kFoundImpossible = L"log Found Impossible To Delete dialog.Sending key message ";
const wchar_t* const kFoundFinished =
    L"log Found finished disinstallation dialog.Sending key message ";

TEST(SurveyPass, EmptySurveyOnlyRestartsTheTimer) {
  Kelo k;
  k.Pass({});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"set timer"}), k.ops.events);
  EXPECT_EQ(PHASE_WAIT_MAIN, k.nPhase);
}

TEST(SurveyPass, FirstLineLoggedUnchangedLinesNot) {
  Kelo k;
  WndInfo w = Shape(0x10, {}, 2, L"Preparing");
  k.Pass({w});
  std::wstring line = LineOf(w, 0);
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + line, L"set timer"}), k.ops.events);
  EXPECT_EQ(line, k.strLastSurvey);

  k.Pass({w});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"set timer"}), k.ops.events);

  // Letter case counts as a change.
  w.strCaption = L"PREPARING";
  k.Pass({w});
  EXPECT_EQ((std::vector<std::wstring>{LineOf(w, 0)}), k.ops.LogLines());
}

TEST(SurveyPass, LoggedLineShowsLoweredControlClasses) {
  Kelo k;
  WndInfo w = Shape(0x10, {7, 8}, 0, L"Two");
  w.children[0].strClassName = L"BUTTON";
  k.Pass({w});
  EXPECT_EQ((std::vector<std::wstring>{
                L"[0]Caption: Two Classname:#32770 ChildsWnd:2["
                L"ClassName: button Caption :  HWND:11 ID:7 "
                L"ClassName: button Caption :  HWND:12 ID:8 ] Btns:2 "
                L"Descr:CAPTION:  HWND:11 ID:7 CAPTION:  HWND:12 ID:8 "}),
            k.ops.LogLines());
}

TEST(SurveyPass, TwoWindowsLogBothLinesEveryPass) {
  Kelo k;
  WndInfo a = Shape(0x10, {}, 1, L"A");
  WndInfo b = Shape(0x20, {}, 2, L"B");
  for (int pass = 0; pass < 3; ++pass) {
    k.Pass({a, b});
    EXPECT_EQ((std::vector<std::wstring>{LineOf(a, 0), LineOf(b, 0)}), k.ops.LogLines());
  }
}

TEST(SurveyPass, MainWindowEndsThePassInPhase0) {
  Kelo k;
  WndInfo other = Shape(0x10, {}, 1, L"Splash");
  WndInfo later = Shape(0x20, {}, 2, L"Later");
  k.Pass({other, MainWindow(), later});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + LineOf(other, 0),
                    L"log " + LineOf(MainWindow(), 0), kHiding, L"set timer"}),
            k.ops.events);
  EXPECT_EQ(PHASE_WAIT_CONFIRM, k.nPhase);
}

TEST(SurveyPass, ConfirmationShapeIgnoredInPhase0) {
  Kelo k;
  k.Pass({Confirm()});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + LineOf(Confirm(), 0), L"set timer"}),
            k.ops.events);
  k.Pass({Confirm()});
  EXPECT_EQ(PHASE_WAIT_MAIN, k.nPhase);
  // Then the main window behind it: phase 1 only, nothing pressed.
  k.Pass({Confirm(), MainWindow()});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + LineOf(MainWindow(), 0), kHiding,
                    L"set timer"}),
            k.ops.events);
  EXPECT_EQ(PHASE_WAIT_CONFIRM, k.nPhase);
  // The next pass answers it.
  k.Pass({Confirm(), MainWindow()});
  EXPECT_EQ(PHASE_CONFIRMED, k.nPhase);
}

TEST(SurveyPass, ConfirmationAnsweredThenSameSurveyGoesOnInPhase2) {
  Kelo k;
  k.nPhase = PHASE_WAIT_CONFIRM;
  WndInfo confirm = Confirm();
  WndInfo quiet = Shape(0x50, {}, 4, L"Progress");
  k.Pass({confirm, quiet, MainWindow(), Finished()});
  EXPECT_EQ(Concat({{L"kill timer", L"survey 42", L"log " + LineOf(confirm, 1), kFoundConfirm},
                    PressEvents(confirm, 1),
                    {L"log " + LineOf(quiet, 2), L"log " + LineOf(MainWindow(), 2),
                     L"set timer"}}),
            k.ops.events);
  EXPECT_EQ(PHASE_CONFIRMED, k.nPhase);
}

TEST(SurveyPass, ConfirmationThenImpossibleDialogInOnePass) {
  Kelo k;
  k.nPhase = PHASE_WAIT_CONFIRM;
  WndInfo confirm = Confirm();
  WndInfo impossible = Impossible();
  k.Pass({confirm, impossible, Finished()});
  EXPECT_EQ(Concat({{L"kill timer", L"survey 42", L"log " + LineOf(confirm, 1), kFoundConfirm},
                    PressEvents(confirm, 1),
                    {L"log " + LineOf(impossible, 2), kFoundImpossible},
                    PressEvents(impossible, 2), {L"set timer"}}),
            k.ops.events);
}

TEST(SurveyPass, ConfirmationNeedsItsExactShape) {
  const struct {
    const char* name;
    WndInfo r;
    int confirmChildren;
    bool answered;
  } cases[] = {
      {"two buttons, three controls", Confirm(1), 3, true},
      {"four controls where three are expected", Confirm(2), 3, false},
      {"three controls where four are expected", Confirm(1), 4, false},
      {"four controls expected and found", Confirm(2), 4, true},
      {"no button with identifier 1", Shape(0x200, {2, 3}, 1), 3, false},
      {"identifier 1 on a static", [] {
         WndInfo w = Shape(0x200, {2, 3}, 0);
         w.children.push_back(Control(L"Static", L"", 0x2ff, 1));
         return w;
       }(), 3, false},
      {"one button", Shape(0x200, {1}, 2), 3, false},
      {"three buttons", Shape(0x200, {1, 2, 3}, 0), 3, false},
  };
  for (const auto& c : cases) {
    Kelo k;
    k.nPhase = PHASE_WAIT_CONFIRM;
    k.nConfirmChildren = c.confirmChildren;
    k.Pass({c.r});
    EXPECT_EQ(c.answered ? PHASE_CONFIRMED : PHASE_WAIT_CONFIRM, k.nPhase) << c.name;
    Events expected = {L"kill timer", L"survey 42", L"log " + LineOf(c.r, 1)};
    if (c.answered) {
      expected.push_back(kFoundConfirm);
      Events press = PressEvents(c.r, 1);
      expected.insert(expected.end(), press.begin(), press.end());
    }
    expected.push_back(L"set timer");
    EXPECT_EQ(expected, k.ops.events) << c.name;
  }
}

TEST(SurveyPass, OneButtonWindowsInPhase2) {
  const struct {
    const char* name;
    WndInfo r;
    bool answered;
  } cases[] = {
      {"impossible-to-delete dialog", Impossible(), true},
      {"button 1 instead of 2", Shape(0x300, {1}, 1), false},
      {"three controls", Shape(0x300, {2}, 2), false},
      {"button alone", Shape(0x300, {2}, 0), false},
      {"main window", MainWindow(), false},
  };
  for (const auto& c : cases) {
    Kelo k;
    k.nPhase = PHASE_CONFIRMED;
    WndInfo after = Finished();  // never looked at: the pass ends first
    k.Pass({c.r, after});
    Events expected = {L"kill timer", L"survey 42", L"log " + LineOf(c.r, 2)};
    if (c.answered) {
      expected.push_back(kFoundImpossible);
      Events press = PressEvents(c.r, 2);
      expected.insert(expected.end(), press.begin(), press.end());
    }
    expected.push_back(L"set timer");
    EXPECT_EQ(expected, k.ops.events) << c.name;
    EXPECT_EQ(PHASE_CONFIRMED, k.nPhase) << c.name;
  }
}

TEST(SurveyPass, ImpossibleDialogAnsweredAgainWhenItComesBack) {
  Kelo k;
  k.nPhase = PHASE_CONFIRMED;
  WndInfo impossible = Impossible();
  k.Pass({impossible, MainWindow()});
  k.Pass({});  // gone for a pass
  k.Pass({impossible, MainWindow()});
  // Its line is unchanged since it was logged last, yet it is answered again.
  EXPECT_EQ(Concat({{L"kill timer", L"survey 42", kFoundImpossible},
                    PressEvents(impossible, 2), {L"set timer"}}),
            k.ops.events);
  // A fresh dialog of the same shape after the main window was logged.
  WndInfo again = Impossible(0x600);
  k.Pass({MainWindow()});
  k.Pass({again, MainWindow()});
  EXPECT_EQ(Concat({{L"kill timer", L"survey 42", L"log " + LineOf(again, 2), kFoundImpossible},
                    PressEvents(again, 2), {L"set timer"}}),
            k.ops.events);
  EXPECT_EQ(PHASE_CONFIRMED, k.nPhase);
}

TEST(SurveyPass, OneButtonWindowBeforeTheFinishedDialogEndsThePass) {
  Kelo k;
  k.nPhase = PHASE_CONFIRMED;
  k.Pass({MainWindow(), Finished()});
  EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + LineOf(MainWindow(), 2),
                    L"set timer"}),
            k.ops.events);
  EXPECT_EQ(PHASE_CONFIRMED, k.nPhase);
}

TEST(SurveyPass, FinishedDialogEndsKelo) {
  Kelo k;
  k.nPhase = PHASE_CONFIRMED;
  WndInfo finished = Finished();
  k.Pass({finished, MainWindow()});
  EXPECT_EQ(Concat({{L"kill timer", L"survey 42", L"log " + LineOf(finished, 2), kFoundFinished},
                    PressEvents(finished, 1), {L"end dialog"}}),
            k.ops.events);
  EXPECT_EQ(PHASE_FINISHED, k.nPhase);
}

TEST(SurveyPass, FinishedDialogNeedsItsExactShape) {
  const struct {
    const char* name;
    WndInfo r;
  } cases[] = {
      {"nine controls", Shape(0x400, {1, 3, 4}, 6)},
      {"eleven controls", Shape(0x400, {1, 3, 4}, 8)},
      {"no button with identifier 1", Shape(0x400, {2, 3, 4}, 7)},
      {"two buttons, ten controls", Shape(0x400, {1, 3}, 8)},
  };
  for (const auto& c : cases) {
    Kelo k;
    k.nPhase = PHASE_CONFIRMED;
    k.Pass({c.r});
    EXPECT_EQ((Events{L"kill timer", L"survey 42", L"log " + LineOf(c.r, 2), L"set timer"}),
              k.ops.events)
        << c.name;
    EXPECT_EQ(PHASE_CONFIRMED, k.nPhase) << c.name;
  }
}

TEST(SurveyPass, FinishedShapeIgnoredBeforeConfirmation) {
  Kelo k;
  k.nPhase = PHASE_WAIT_CONFIRM;
  k.Pass({Finished()});
  EXPECT_EQ(PHASE_WAIT_CONFIRM, k.nPhase);
  EXPECT_EQ(1u, k.ops.LogLines().size());
}

TEST(PressButton, LogsTheThreeResultsAndKeysOnRegardless) {
  FakeOps ops;
  ops.foregroundResult = 0;
  ops.keyDownResult = 5;
  ops.keyUpResult = -1;
  std::vector<WndInfo> survey = {Shape(0x700, {9}, 0)};
  ops.surveys.push_back(survey);
  ops.Survey(0);  // lets the fake learn the control identifiers
  ops.events.clear();
  PressButton(survey[0], survey[0].children[0].hWnd, ops);
  EXPECT_EQ(PressEvents(survey[0], 9, L"0", L"5", L"-1"), ops.events);
}

TEST(SurveyPass, WholeRunLogsThePhasesInOrder) {
  Kelo k;
  WndInfo splash = Shape(0x10, {}, 1, L"Loading");
  WndInfo impossible = Impossible();
  const std::vector<std::vector<WndInfo>> passes = {
      {},
      {splash},
      {MainWindow()},
      {MainWindow()},
      {Confirm(), MainWindow()},
      {MainWindow()},
      {impossible, MainWindow()},
      {MainWindow()},
      {Finished(), MainWindow()},
  };
  std::vector<std::wstring> log;
  for (const auto& survey : passes) {
    k.Pass(survey);
    for (const std::wstring& line : k.ops.LogLines()) log.push_back(line);
  }
  EXPECT_EQ((std::vector<std::wstring>{
                LineOf(splash, 0), LineOf(MainWindow(), 0), L"Hiding main setup ...",
                LineOf(MainWindow(), 1), LineOf(Confirm(), 1),
                L"Found confirm disinstallation dialog.Sending key message ", L"1", L"0", L"0",
                LineOf(MainWindow(), 2), LineOf(impossible, 2),
                L"Found Impossible To Delete dialog.Sending key message ", L"1", L"0", L"0",
                LineOf(MainWindow(), 2), LineOf(Finished(), 2),
                L"Found finished disinstallation dialog.Sending key message ", L"1", L"0",
                L"0"}),
            log);
  EXPECT_EQ(PHASE_FINISHED, k.nPhase);
}

}  // namespace
