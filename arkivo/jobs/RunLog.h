// Arkivo's diagnostic log, "Arkivo.log" in the backup folder: a start line,
// every step of the job with its source, destination and outcome, and an end
// line with the exit code. Nothing reads it back and it never changes what a
// job does: a line that cannot be written is lost. Until Open names the file,
// every call writes nothing.
//
// Only paths, element names and counts are written, never a value of the
// merged configuration (those are the customer's).
//
// The outcome helpers return the step's result, so that a step ends with
// "return runlog::<Outcome>(...)" and logs where it decides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MergeOutcome;

namespace runlog {

// A log larger than this at the start of a run is renamed to
// "Arkivo.log.old" (replacing an older one) before the run writes.
const std::int64_t kRotateAbove = 1024 * 1024;

// Logs to `folder` + "\Arkivo.log", creating the folder when missing.
void Open(const std::wstring& folder);
// Logs to the backup folder: the common application data folder + "\Arkivo".
void OpenInBackupFolder();
// Stops logging.
void Close();

// The start line: version, date and the arguments after the program's path,
// each in double quotes. Returns the tick count for Ended.
std::uint32_t Started(const std::vector<std::wstring>& args);
// The end line: the exit code and how long the run took.
void Ended(int exitCode, std::uint32_t startTick);
// A run that ends before any job: what was wrong (printf-style, see
// common/Format.h), and the exit code, which it returns.
int Refused(int exitCode, const wchar_t* format, ...);

// Names the step that runs next; always true, so that a step reads
// "ok = runlog::Step(L"Name") && job.Name() && ok".
bool Step(const wchar_t* name);

// The outcomes of one copy or move.
bool NothingToCopy(const std::wstring& source, const std::wstring& destination = L"");  // true
bool NoMatch(const std::wstring& pattern);                                               // true
bool RefusedQuote(const std::wstring& source, const std::wstring& destination);          // false
// A copy, move or merge refused before anything ran, with the refusal's
// reason (see CopyPathRefusal in jobs/ShellCopy.h).
bool RefusedPath(const std::wstring& source, const std::wstring& destination, const wchar_t* reason);  // false
bool NoCommonDataFolder();                                                               // false
// XCOPY's exit code, or -1 when no copy process started (the reason is the
// platform's last error); true for exit code 0.
bool CopyRan(const std::wstring& parameters, int exitCode);
// The rename's result, with the system's reason when it failed.
bool Moved(const std::wstring& from, const std::wstring& to, bool moved);
// The merge's two files and how many listed values it carried over; when it
// failed, why, and how many values were carried over or not set before that.
// Returns outcome.ok.
bool Merged(const std::wstring& savedFile, const std::wstring& newFile, const MergeOutcome& outcome);

}  // namespace runlog
