// The answering state machine: one survey pass of the 50 ms timer recognises
// the uninstaller's main window, its confirmation dialog, its impossible-to-
// delete dialogs and its finished dialog by shape, and presses one of their
// buttons with the space key.
//
// The pass works on a survey and a small set of window operations (WindowOps),
// so it runs on made-up surveys as well as on the real window system.
#pragma once

#include <string>
#include <vector>

#include "KeloIds.h"  // TIMER_SURVEY, SURVEY_INTERVAL_MS, PHASE_...
#include "Survey.h"

// Messages and key sent to a button (the window system's values).
const unsigned MSG_KEYDOWN = 0x100;
const unsigned MSG_KEYUP = 0x101;
const unsigned KEY_SPACE = 0x20;

// The window operations one pass needs.
struct WindowOps {
  virtual ~WindowOps() {}

  // The visible top-level windows of a process, each with its visible
  // descendants (SurveyWindows).
  virtual std::vector<WndInfo> Survey(unsigned long dwProcessId) = 0;
  // Brings a top-level window to the foreground: 1 on success, 0 otherwise.
  virtual int SetForeground(WndHandle hWnd) = 0;
  // The control identifier of a window.
  virtual int ControlId(WndHandle hWnd) = 0;
  // Sends a message to the direct child of hDialog with identifier nID and
  // returns the child's result; 0 when there is no such child or the send
  // failed or ran out of time.
  virtual long SendDlgItem(WndHandle hDialog, int nID, unsigned uMsg, unsigned wParam,
                           long lParam) = 0;
  // Ends kelo's own dialog with IDOK.
  virtual void EndKeloDialog() = 0;
  // Stops / restarts TIMER_SURVEY on kelo's dialog.
  virtual void StopSurveyTimer() = 0;
  virtual void StartSurveyTimer() = 0;
  // Writes one log line, as it stands.
  virtual void Log(const std::wstring& strLine) = 0;
};

// Presses hButton of top-level window r with space down and up; three log
// lines: the foreground result, the key-down result, the key-up result.
void PressButton(const WndInfo& r, WndHandle hButton, WindowOps& ops);

// One pass of TIMER_SURVEY: stops the timer, surveys dwSetupPid's windows, logs
// changed survey lines, moves nPhase on and answers the recognised dialog, then
// restarts the timer, unless the finished dialog was answered and kelo's dialog
// ended.
void RunSurveyPass(int& nPhase, std::wstring& strLastSurvey, int nConfirmChildren,
                   unsigned long dwSetupPid, WindowOps& ops);
