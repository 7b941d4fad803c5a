// Identifiers shared by kelo's resource script, its dialog and its survey
// timer. Plain #defines so that windres can read this header too.
#pragma once

// Resources.
#define IDD_PURGO_DIALOG 102  // the main dialog
#define IDR_MAINFRAME    128  // the application icon
#define IDC_MESSAGE      1000 // static text: the installer's message
#define IDC_PROGRESS     1001 // progress bar
#define IDC_STEP         1002 // static text: "Step %d ..."

// Timers of the main dialog window.
#define TIMER_SURVEY   1  // 50 ms: one pass over the uninstaller's windows
#define TIMER_PROGRESS 2  // 10 s: progress bar and step text

#define SURVEY_INTERVAL_MS   50
#define PROGRESS_INTERVAL_MS 10000

#ifndef RC_INVOKED
// Phases of the answering state machine (CpurgoDlg::m_nPhase); only forward.
enum {
  PHASE_WAIT_MAIN = 0,     // waiting for the uninstaller's main window
  PHASE_WAIT_CONFIRM = 1,  // main window seen; waiting for the confirmation
  PHASE_CONFIRMED = 2,     // confirmation answered; answering the rest
  PHASE_FINISHED = 3       // finished dialog answered; kelo's dialog ended
};
#endif
