/*
 * Writes the run's diagnostic lines through one file-scope CLogFile. The CLogFile has no file name
 * until Open names it, and Close takes the name away again. Started and Ended frame a run with a
 * start line and a duration measured in ticks. Each outcome helper writes one indented line
 * holding its paths and result, then returns that result. Free text goes through Line as a single
 * "%s" argument, so a percent sign in a path is never read as a format.
 */
#include "jobs/RunLog.h"

#include <cstdarg>

#include "common/Format.h"
#include "common/LogFile.h"
#include "common/Version.h"
#include "common/platform/LogIo.h"
#include "jobs/CommonConfigMerge.h"
#include "platform/Platform.h"
#include "platform/XcopyCommand.h"

namespace runlog {
namespace {

CLogFile g_runLog;  // no file name until Open: writes nothing

// One line, taken as it is (a path may hold a percent sign).
void Line(const std::wstring& text) { g_runLog.Write(L"%s", text.c_str()); }

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// "  <source> -> <destination>: " for the lines of one copy.
std::wstring CopyHead(const std::wstring& source, const std::wstring& destination) {
  std::wstring head = L"  " + Quoted(source);
  // An empty destination, NothingToCopy's default, leaves only the source: `  "C:\x": `.
  if (!destination.empty()) head += L" -> " + Quoted(destination);
  return head + L": ";
}

}  // namespace

void Open(const std::wstring& folder) {
  // Its result is not looked at; the file is named either way.
  platform::CreateFolder(folder);
  const std::wstring file = folder + L"\\Arkivo.log";
  g_runLog.SetFileName(file);
  // Rotation runs at each Open, before the run's first line, so a log above kRotateAbove starts
  // the run in a fresh file.
  g_runLog.RotateIfLarger(kRotateAbove, file + L".old");
}

void OpenInBackupFolder() {
  const std::wstring cad = platform::CommonAppDataFolder();
  // Without a common data folder no file is named and the whole run logs nothing.
  if (!cad.empty()) Open(cad + L"\\Arkivo");
}

void Close() { g_runLog.SetFileName(L""); }

std::uint32_t Started(const std::vector<std::wstring>& args) {
  int year = 0, month = 0, day = 0;
  logio::LocalDate(year, month, day);
  std::wstring line = FormatText(L"Arkivo %s started on %04d-%02d-%02d, arguments:", PRODUCT_VERSION_TEXT,
                                 year, month, day);
  // Index 0, the program's path, is skipped: {"arkivo.exe", "backup", "C:\x"} gives ` "backup"
  // "C:\x"`, and a vector of one element gives " none".
  for (size_t i = 1; i < args.size(); ++i) line += L" " + Quoted(args[i]);
  if (args.size() <= 1) line += L" none";
  Line(line);
  return logio::TickCount();
}

void Ended(int exitCode, std::uint32_t startTick) {
  const unsigned long elapsed = static_cast<unsigned long>(logio::TickCount() - startTick);
  g_runLog.Write(L"end: exit code %d after %lu ms", exitCode, elapsed);
}

int Refused(int exitCode, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring what = FormatTextV(format, args);
  va_end(args);
  // The formatted reason comes first and the exit code follows it, e.g. "<reason>: exit code 2".
  Line(what + FormatText(L": exit code %d", exitCode));
  return exitCode;
}

bool Step(const wchar_t* name) {
  g_runLog.Write(L"step %s", name);
  return true;
}

bool NothingToCopy(const std::wstring& source, const std::wstring& destination) {
  Line(CopyHead(source, destination) + L"nothing to copy (source missing)");
  return true;
}

bool NoMatch(const std::wstring& pattern) {
  Line(L"  " + Quoted(pattern) + L": nothing to copy (no match)");
  return true;
}

bool RefusedQuote(const std::wstring& source, const std::wstring& destination) {
  return RefusedPath(source, destination, L"path holds a double quote");
}

bool RefusedPath(const std::wstring& source, const std::wstring& destination, const wchar_t* reason) {
  Line(CopyHead(source, destination) + L"refused: " + reason);
  return false;
}

bool NoCommonDataFolder() {
  Line(L"  refused: no common application data folder");
  return false;
}

bool CopyRan(const std::wstring& parameters, int exitCode) {
  std::wstring arguments = parameters;
  // arguments starts as a copy of the parameter text and is handed to XcopyArguments to fill for
  // the line.
  platform::XcopyArguments(parameters, arguments);
  // -1 means no copy process started, so there is no exit code to give and the platform's last
  // error is written instead.
  if (exitCode == -1)
    Line(L"  XCOPY " + arguments + L": not started: " + platform::LastErrorText());
  else
    Line(L"  XCOPY " + arguments + FormatText(L": exit code %d", exitCode));
  // Only exit code 0 counts: both -1 and any XCOPY error code make the step false.
  return exitCode == 0;
}

bool Moved(const std::wstring& from, const std::wstring& to, bool moved) {
  Line(L"  move " + Quoted(from) + L" -> " + Quoted(to) +
       (moved ? std::wstring(L": done") : L": failed: " + platform::LastErrorText()));
  return moved;
}

bool Merged(const std::wstring& savedFile, const std::wstring& newFile, const MergeOutcome& outcome) {
  std::wstring line = L"  merge " + Quoted(savedFile) + L" into " + Quoted(newFile);
  // E.g. ok with 7 values: ": 7 listed values carried over"; on failure the reason is followed by
  // " (7 listed values carried over, 2 not set)".
  if (outcome.ok)
    line += FormatText(L": %d listed values carried over", outcome.valuesCarried);
  else
    line += L": failed: " + outcome.failure +
            FormatText(L" (%d listed values carried over, %d not set)", outcome.valuesCarried, outcome.valuesNotSet);
  Line(line);
  return outcome.ok;
}

}  // namespace runlog
