#include "jobs/ShellCopy.h"

#include "jobs/RunLog.h"
#include "platform/Platform.h"
#include "platform/XcopyCommand.h"

bool RunShellCopy(const std::wstring& parameters) {
  // A copy process that could not be started copied nothing: that is a failure.
  return runlog::CopyRan(parameters, platform::RunXcopy(parameters));
}

std::wstring CopyParameters(const std::wstring& source, const std::wstring& destination,
                            const wchar_t* switches) {
  std::wstring text = platform::kXcopyPrefix;
  text += L'"';
  text += source;
  text += L"\" \"";
  text += destination;
  text += L'"';
  text += switches;
  return text;
}

bool IsQuotable(const std::wstring& path) { return path.find(L'"') == std::wstring::npos; }
