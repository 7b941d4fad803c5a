// The survey of the uninstaller's windows: one record per visible top-level
// window of its process, each with the flat list of its visible descendants,
// and the questions the answering timer asks of a record.
//
// Everything here but SurveyWindows is plain logic on records, so that the
// answering state machine can be driven by made-up surveys.
#pragma once

#include <string>
#include <vector>

// A window handle as the plain logic sees it: an HWND on Windows, any
// pointer-sized token elsewhere. A null handle is "no window".
typedef void* WndHandle;

// One window.
struct WndInfo {
  WndHandle hWnd = nullptr;
  std::wstring strCaption;    // at most 1 023 characters
  std::wstring strClassName;  // descendants: lowered in place by DescribeButtons/FindButton
  int nID = 0;                // control identifier; 0 for a top-level window
  std::vector<WndInfo> children;  // top-level: visible descendants in enumeration order
};

// One survey in progress.
struct EnumContext {
  unsigned long dwProcessId = 0;  // the process whose windows are taken
  std::vector<WndInfo> windows;   // its visible top-level windows, in z-order
};

// Lowers a class name in place; ASCII A-Z only.
void LowerClassName(std::wstring& strClassName);

// Counts r's descendants of class "button" (any letter case, lowered in place)
// and describes them in strDescr; returns the count.
int DescribeButtons(WndInfo& r, std::wstring& strDescr);

// Describes every descendant of r.
std::wstring ListChildren(const WndInfo& r);

// The first button descendant of r with identifier nID (class names lowered in
// place on the way), or a null handle.
WndHandle FindButton(WndInfo& r, int nID);

// The survey line of a top-level record, after DescribeButtons has run on it.
std::wstring FormatSurveyLine(const WndInfo& r, int nPhase, int nButtons,
                              const std::wstring& strButtons);

// The visible top-level windows of a process (Windows only: Survey_win32.cpp).
std::vector<WndInfo> SurveyWindows(unsigned long dwProcessId);
