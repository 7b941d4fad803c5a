#include "jobs/Backup.h"

#include <vector>

#include "jobs/RunLog.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

namespace {

struct Destination {
  const wchar_t* folder;    // appended to CAD
  const wchar_t* switches;  // XCOPY switches
};

const Destination kDestinations[] = {
    {L"\\Arkivo\\", L" /i /v /y"},
    {L"\\Arkivo\\Data\\", L" /e /i /v /y"},
    {L"\\Arkivo\\diesel\\", L" /i /v /y"},
    {L"\\Arkivo\\Data\\diesel\\", L" /i /v /y"},
    {L"\\Arkivo\\gas\\", L" /i /v /y"},
    {L"\\Arkivo\\Data\\gas\\", L" /i /v /y"},
};
constexpr int kKindCount = sizeof kDestinations / sizeof kDestinations[0];

// The module files saved by extension: four into the module's settings
// folder, one into its data folder.
const wchar_t* const kModuleSettingsExtensions[] = {L"crk", L"ini", L"txt", L"xml"};

// Runs the five copies of one module folder; true when all succeed.
bool BackupModule(CBackup& job, const std::wstring& folder, const wchar_t* dataExtension,
                  int settingsKind, int dataKind) {
  bool ok = true;
  for (const wchar_t* extension : kModuleSettingsExtensions)
    ok = job.CopyFilesByExtension(folder, extension, settingsKind) && ok;
  return job.CopyFilesByExtension(folder, dataExtension, dataKind) && ok;
}

}  // namespace

std::wstring CBackup::BackupParameters(const std::wstring& source, const std::wstring& cad, int kind) {
  if (kind < 0 || kind >= kKindCount) return L"";
  return CopyParameters(source, cad + kDestinations[kind].folder, kDestinations[kind].switches);
}

bool CBackup::CopyToBackup(const std::wstring& source, int kind) {
  if (const wchar_t* reason = EmptyPathRefusal(source)) return runlog::RefusedPath(source, L"", reason);
  if (!platform::PathExists(source)) return runlog::NothingToCopy(source);
  if (const wchar_t* reason = CopyPathRefusal(source)) return runlog::RefusedPath(source, L"", reason);
  // Without the common data folder the destination would be a drive's root.
  std::wstring cad = platform::CommonAppDataFolder();
  if (cad.empty()) return runlog::NoCommonDataFolder();
  if (!IsQuotable(cad)) return runlog::RefusedQuote(source, cad);
  std::wstring parameters = BackupParameters(source, cad, kind);
  return !parameters.empty() && RunShellCopy(parameters);
}

bool CBackup::CopyFilesByExtension(const std::wstring& folder, const wchar_t* extension, int kind) {
  // An empty folder path would enumerate the current folder.
  if (const wchar_t* reason = EmptyPathRefusal(folder)) return runlog::RefusedPath(folder, L"", reason);
  const std::wstring pattern = folder + L"*." + extension;
  const std::vector<std::wstring> names = platform::FindMatchingEntries(pattern);
  if (names.empty()) return runlog::NoMatch(pattern);
  bool ok = true;
  for (const std::wstring& name : names) ok = CopyToBackup(folder + name, kind) && ok;
  return ok;
}

bool CBackup::BackupFumiFiles() { return BackupModule(*this, FumiFolder, L"opa", kDieselFile, kDieselData); }

bool CBackup::BackupGasFiles() { return BackupModule(*this, GasFolder, L"gas", kGasFile, kGasData); }
