// Plain logic on survey records.
#include "Survey.h"

#include <cstdint>

#include "common/Format.h"

namespace {

// A handle as the log prints it: its low 32 bits, the value the window system
// hands out.
unsigned HandleValue(WndHandle h) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(h) & 0xFFFFFFFFu);
}

// True when a (lowered) class name is the standard button class.
bool IsButtonClass(const std::wstring& strClassName) { return strClassName == L"button"; }

}  // namespace

void LowerClassName(std::wstring& strClassName) {
  for (wchar_t& c : strClassName)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}

int DescribeButtons(WndInfo& r, std::wstring& strDescr) {
  strDescr.clear();
  int count = 0;
  for (WndInfo& child : r.children) {
    LowerClassName(child.strClassName);
    if (!IsButtonClass(child.strClassName)) continue;
    ++count;
    strDescr += FormatText(L"CAPTION: %s HWND:%0x ID:%0x ", child.strCaption.c_str(),
                           HandleValue(child.hWnd), static_cast<unsigned>(child.nID));
  }
  return count;
}

std::wstring ListChildren(const WndInfo& r) {
  std::wstring result;
  for (const WndInfo& child : r.children)
    result += FormatText(L"ClassName: %s Caption : %s HWND:%0x ID:%0x ",
                         child.strClassName.c_str(), child.strCaption.c_str(),
                         HandleValue(child.hWnd), static_cast<unsigned>(child.nID));
  return result;
}

WndHandle FindButton(WndInfo& r, int nID) {
  for (WndInfo& child : r.children) {
    LowerClassName(child.strClassName);
    if (IsButtonClass(child.strClassName) && child.nID == nID) return child.hWnd;
  }
  return nullptr;
}

std::wstring FormatSurveyLine(const WndInfo& r, int nPhase, int nButtons,
                              const std::wstring& strButtons) {
  return FormatText(L"[%d]Caption: %s Classname:%s ChildsWnd:%d[%s] Btns:%d Descr:%s", nPhase,
                    r.strCaption.c_str(), r.strClassName.c_str(),
                    static_cast<int>(r.children.size()), ListChildren(r).c_str(), nButtons,
                    strButtons.c_str());
}
