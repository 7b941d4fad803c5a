// CpurgoDlg: kelo's only window, an always-on-top progress dialog that
// launches the uninstaller and, through its survey timer, answers its dialogs.
#pragma once

#include <windows.h>

#include <string>

#include "AppFrame.h"
#include "KeloIds.h"

class CpurgoDlg : public CModalDialog {
 public:
  explicit CpurgoDlg(HWND hParent = nullptr);
  ~CpurgoDlg() override;

 protected:
  int m_nPhase;             // answering state machine, PHASE_*
  DWORD m_dwSetupPid;       // the launched program's process identifier
  int m_nConfirmChildren;   // visible descendants of its confirmation dialog
  std::wstring m_strLastSurvey;  // survey line logged last
  HICON m_hIcon;
  CProgressBar m_progress;  // control IDC_PROGRESS
  std::wstring m_strStep;   // text of control IDC_STEP
  DWORD m_nStep;            // progress counter; only grows

  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnTimer(UINT_PTR nIDEvent);
  void OnClose();

 private:
  void OnProgressTick();
  void BringToTop();
};

// Starts the program with its parameters as a new process group, logs
// "Process ID : %0x" and hands out its identifier. Keeps no handle to it.
bool LaunchProgram(const std::wstring& strProgram, const std::wstring& strParams, DWORD& dwPid);

// Dispatches every message already waiting in the thread's queue.
void PumpMessages();
