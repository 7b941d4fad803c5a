// The answering state machine of the survey timer.
#include "Answering.h"

#include "common/Format.h"

namespace {

// What one record did to the pass.
enum PassFlow {
  PASS_GOES_ON,  // test the next record
  PASS_ENDS,     // restart the timer, look at no further record
  PASS_FINISHED  // kelo's dialog ended; no further pass
};

// The transitions for one record, in table order; each test reads nPhase
// afresh, so a row taken is seen by the rows after it on the same record.
PassFlow ApplyTransitions(WndInfo& r, int nButtons, int& nPhase, int nConfirmChildren,
                          WindowOps& ops) {
  const int nChildren = static_cast<int>(r.children.size());
  WndHandle hButton = nullptr;

  // The main window: the first one-button window. It is left alone.
  if (nPhase == PHASE_WAIT_MAIN && nButtons == 1) {
    ops.Log(L"Hiding main setup ...");
    nPhase = PHASE_WAIT_CONFIRM;
    return PASS_ENDS;
  }
  // The confirmation dialog: two buttons, the expected number of controls,
  // button 1 pressed. The same record goes on to the rows below.
  if (nPhase == PHASE_WAIT_CONFIRM && nButtons == 2 && nChildren == nConfirmChildren &&
      (hButton = FindButton(r, 1)) != nullptr) {
    ops.Log(L"Found confirm disinstallation dialog.Sending key message ");
    PressButton(r, hButton, ops);
    nPhase = PHASE_CONFIRMED;
  }
  // An impossible-to-delete dialog: one button with identifier 2 beside one
  // other control; answered each time it shows.
  if (nPhase == PHASE_CONFIRMED && nButtons == 1 && nChildren == 2 &&
      (hButton = FindButton(r, 2)) != nullptr) {
    ops.Log(L"Found Impossible To Delete dialog.Sending key message ");
    PressButton(r, hButton, ops);
    return PASS_ENDS;
  }
  // Any other one-button window ends the pass.
  if (nPhase == PHASE_CONFIRMED && nButtons == 1) return PASS_ENDS;
  // The finished dialog: three buttons, ten controls, button 1 pressed; kelo
  // is done.
  if (nPhase == PHASE_CONFIRMED && nButtons == 3 && nChildren == 10 &&
      (hButton = FindButton(r, 1)) != nullptr) {
    ops.Log(L"Found finished disinstallation dialog.Sending key message ");
    PressButton(r, hButton, ops);
    nPhase = PHASE_FINISHED;
    ops.EndKeloDialog();
    return PASS_FINISHED;
  }
  return PASS_GOES_ON;
}

}  // namespace

void PressButton(const WndInfo& r, WndHandle hButton, WindowOps& ops) {
  const int id = ops.ControlId(hButton);
  // The keys go on whatever the foreground result.
  ops.Log(FormatText(L"%d", ops.SetForeground(r.hWnd)));
  ops.Log(FormatText(L"%ld", ops.SendDlgItem(r.hWnd, id, MSG_KEYDOWN, KEY_SPACE, 0)));
  ops.Log(FormatText(L"%ld", ops.SendDlgItem(r.hWnd, id, MSG_KEYUP, KEY_SPACE, 0)));
}

void RunSurveyPass(int& nPhase, std::wstring& strLastSurvey, int nConfirmChildren,
                   unsigned long dwSetupPid, WindowOps& ops) {
  // No pass may start while this one runs (a send can take a while).
  ops.StopSurveyTimer();
  std::vector<WndInfo> survey = ops.Survey(dwSetupPid);
  for (WndInfo& r : survey) {
    std::wstring strButtons;
    const int nButtons = DescribeButtons(r, strButtons);
    const std::wstring strLine = FormatSurveyLine(r, nPhase, nButtons, strButtons);
    if (strLine != strLastSurvey) {
      ops.Log(strLine);
      strLastSurvey = strLine;
    }
    const PassFlow flow = ApplyTransitions(r, nButtons, nPhase, nConfirmChildren, ops);
    if (flow == PASS_FINISHED) return;
    if (flow == PASS_ENDS) break;
  }
  ops.StartSurveyTimer();
}
