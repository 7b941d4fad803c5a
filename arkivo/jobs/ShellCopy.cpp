/*
 * Builds and runs XCOPY parameter texts and decides which job paths may be named in them.
 * CopyParameters puts both paths between double quotes, which is why IsQuotable and
 * CopyPathRefusal reject a path holding one. PathFromArgument and EmptyPathRefusal share the same
 * blank test, so a blank argument becomes empty text that a step later refuses as "empty path".
 */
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
  // E.g. source C:\a, destination D:\b and switches " /i /v /y" give the prefix followed by
  // `"C:\a" "D:\b" /i /v /y`.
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

namespace {

// Blank, tab, line feed, vertical tab, form feed or carriage return.
bool IsBlankText(const std::wstring& text) {
  return text.find_first_not_of(L" \t\n\v\f\r") == std::wstring::npos;
}

}  // namespace

std::wstring PathFromArgument(const std::wstring& argument, const wchar_t* literal) {
  return IsBlankText(argument) ? std::wstring() : argument + literal;
}

const wchar_t* EmptyPathRefusal(const std::wstring& path) {
  return IsBlankText(path) ? L"empty path" : nullptr;
}

const wchar_t* CopyPathRefusal(const std::wstring& path) {
  if (const wchar_t* reason = EmptyPathRefusal(path)) return reason;
  return IsQuotable(path) ? nullptr : L"path holds a double quote";
}

const wchar_t* CopyPathRefusal(const std::wstring& first, const std::wstring& second) {
  // The first path's reason wins; the second is tested only when the first may be used.
  const wchar_t* reason = CopyPathRefusal(first);
  return reason ? reason : CopyPathRefusal(second);
}
