// Win32 side of the survey pass: one small function per window operation.
#include "WindowOps_win32.h"

#include "LogFile.h"

Win32WindowOps::Win32WindowOps(HWND dialog) : m_hDialog(dialog) {}

std::vector<WndInfo> Win32WindowOps::Survey(unsigned long dwProcessId) {
  return SurveyWindows(dwProcessId);
}

int Win32WindowOps::SetForeground(WndHandle hWnd) {
  return SetForegroundWindow(static_cast<HWND>(hWnd)) ? 1 : 0;
}

int Win32WindowOps::ControlId(WndHandle hWnd) { return GetDlgCtrlID(static_cast<HWND>(hWnd)); }

// Like SendDlgItemMessageW, but bounded in time: a receiver that hangs (or
// never picks the message up) gives 0 after KEY_SEND_TIMEOUT_MS.
long Win32WindowOps::SendDlgItem(WndHandle hDialog, int nID, unsigned uMsg, unsigned wParam,
                                 long lParam) {
  HWND hChild = GetDlgItem(static_cast<HWND>(hDialog), nID);
  if (hChild == nullptr) return 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hChild, uMsg, wParam, lParam, SMTO_ABORTIFHUNG, KEY_SEND_TIMEOUT_MS,
                           &result))
    return 0;
  return static_cast<long>(result);
}

void Win32WindowOps::EndKeloDialog() { EndDialog(m_hDialog, IDOK); }

void Win32WindowOps::StopSurveyTimer() { KillTimer(m_hDialog, TIMER_SURVEY); }

void Win32WindowOps::StartSurveyTimer() {
  SetTimer(m_hDialog, TIMER_SURVEY, SURVEY_INTERVAL_MS, nullptr);
}

// Through "%s": a window caption may hold a percent sign.
void Win32WindowOps::Log(const std::wstring& strLine) { g_log.Write(L"%s", strLine.c_str()); }
