// The window system's side of the survey: enumeration of the uninstaller's
// visible top-level windows and of their visible descendants.
#include <windows.h>

#include <utility>

#include "Survey.h"

namespace {

const int kTextChars = 1024;  // buffer for texts and class names: 1 023 characters at most

// The window's text as the window system keeps it; empty when it has none.
std::wstring WindowText(HWND hWnd) {
  wchar_t buf[kTextChars];
  buf[0] = L'\0';
  int n = GetWindowTextW(hWnd, buf, kTextChars);
  return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The window's class name; empty when it cannot be read.
std::wstring ClassName(HWND hWnd) {
  wchar_t buf[kTextChars];
  buf[0] = L'\0';
  int n = GetClassNameW(hWnd, buf, kTextChars);
  return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// One descendant of a top-level window: appended to its record's flat list
// when visible. Always continues.
BOOL CALLBACK EnumChildWindowsProc(HWND hWnd, LPARAM lParam) {
  WndInfo* top = reinterpret_cast<WndInfo*>(lParam);
  if (!IsWindowVisible(hWnd)) return TRUE;
  WndInfo child;
  child.strCaption = WindowText(hWnd);
  child.strClassName = ClassName(hWnd);
  child.nID = static_cast<int>(GetWindowLongW(hWnd, GWL_ID));
  child.hWnd = hWnd;
  top->children.push_back(std::move(child));
  return TRUE;
}

// One top-level window: taken with its descendants when visible and owned by
// the surveyed process. Always continues.
BOOL CALLBACK EnumTopWindowsProc(HWND hWnd, LPARAM lParam) {
  EnumContext* context = reinterpret_cast<EnumContext*>(lParam);
  if (!IsWindowVisible(hWnd)) return TRUE;
  DWORD dwProcessId = 0;
  GetWindowThreadProcessId(hWnd, &dwProcessId);
  WndInfo record;
  record.strCaption = WindowText(hWnd);
  record.strClassName = ClassName(hWnd);
  record.hWnd = hWnd;
  record.nID = 0;
  if (dwProcessId != context->dwProcessId) return TRUE;
  EnumChildWindows(hWnd, EnumChildWindowsProc, reinterpret_cast<LPARAM>(&record));
  context->windows.push_back(std::move(record));
  return TRUE;
}

}  // namespace

std::vector<WndInfo> SurveyWindows(unsigned long dwProcessId) {
  EnumContext context;
  context.dwProcessId = dwProcessId;
  EnumWindows(EnumTopWindowsProc, reinterpret_cast<LPARAM>(&context));
  return context.windows;
}
