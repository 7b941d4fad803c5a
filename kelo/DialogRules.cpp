#include "DialogRules.h"

#include "common/Format.h"

std::wstring BuildLaunchCommandLine(const std::wstring& strProgram, const std::wstring& strParams) {
  return L"\"" + strProgram + L"\" " + strParams;
}

bool IsLaunchablePath(const std::wstring& strProgram) {
  return strProgram.find(L'"') == std::wstring::npos;
}

int ProgressPosition(std::uint32_t nStep) {
  return static_cast<int>(nStep % PROGRESS_MAX) + 1;
}

int StepNumber(std::uint32_t nStep) { return static_cast<int>(nStep / PROGRESS_MAX + 1); }

std::wstring StepText(std::uint32_t nStep) { return FormatText(L"Step %d ...", StepNumber(nStep)); }

int ConfirmChildrenFor(unsigned long major, unsigned long minor) {
  return major == 6 && minor == 0 ? 4 : 3;
}
