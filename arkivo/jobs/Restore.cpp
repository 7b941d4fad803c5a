/*
 * Brings saved items back from the Arkivo backup under the common data folder. Each Restore* step
 * passes an item, where it lies, whether sub-folders go along and a destination field to
 * CopyFromBackup. CopyFromBackup checks the destination, builds the source path, skips a missing
 * item and runs one XCOPY through RunShellCopy. RestoreCommonConfig merges the saved
 * CommonConfig.xml into CommonConfigFile instead, which SetCommonConfigFolder must have set first.
 * Every outcome is written through a runlog helper that returns the step's result.
 */
#include "jobs/Restore.h"

#include "jobs/CommonConfigMerge.h"
#include "jobs/RunLog.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

void CRestore::SetCommonConfigFolder(const std::wstring& folder) {
  // A blank folder gives empty text here, which RestoreCommonConfig then refuses as "empty path"
  // instead of merging into a file at the root of the current drive.
  CommonConfigFile = PathFromArgument(folder, L"\\CommonConfig.xml");
}

std::wstring CRestore::RestoreParameters(const std::wstring& source, const std::wstring& destination,
                                         bool withSubfolders) {
  // These are XCOPY switches: /e also copies sub-folders, including empty ones; /i takes the
  // destination as a folder; /v verifies; /y overwrites without asking.
  return CopyParameters(source, destination, withSubfolders ? L" /e /i /v /y" : L" /i /v /y");
}

bool CRestore::CopyFromBackup(const std::wstring& item, SavedIn savedIn, bool withSubfolders,
                              const std::wstring& destination) {
  // Refused even when nothing was saved: the step is wrong whatever is found.
  if (const wchar_t* reason = EmptyPathRefusal(destination)) return runlog::RefusedPath(item, destination, reason);
  // Without the common data folder there is no backup folder to read from.
  std::wstring cad = platform::CommonAppDataFolder();
  if (cad.empty()) return runlog::NoCommonDataFolder();
  // With cad "C:\ProgramData", item "gas" gives "C:\ProgramData\Arkivo\Data\gas" from
  // kDataSubfolder and "C:\ProgramData\Arkivo\gas" from kBackupFolder.
  std::wstring source = cad + (savedIn == kDataSubfolder ? L"\\Arkivo\\Data\\" : L"\\Arkivo\\") + item;
  if (!platform::PathExists(source)) return runlog::NothingToCopy(source, destination);
  // Tested only once the source exists, so a missing item is logged as nothing to copy even when
  // the destination holds a quote.
  if (const wchar_t* reason = CopyPathRefusal(destination, source))
    return runlog::RefusedPath(source, destination, reason);
  return RunShellCopy(RestoreParameters(source, destination, withSubfolders));
}

bool CRestore::RestoreAutodia() { return CopyFromBackup(L"autodia", kDataSubfolder, false, AutodiaRecFolder); }
bool CRestore::RestoreClientManager() {
  return CopyFromBackup(L"clientmanager", kDataSubfolder, true, ClientManagerFolder);
}
// "diesel" is restored twice: the configuration from the backup folder itself, and the data, with
// its sub-folders, from Data.
bool CRestore::RestoreDieselConfig() { return CopyFromBackup(L"diesel", kBackupFolder, false, DieselConfigFolder); }
bool CRestore::RestoreDieselData() { return CopyFromBackup(L"diesel", kDataSubfolder, true, DieselDataFolder); }
bool CRestore::RestoreEobdIni() { return CopyFromBackup(L"eobd.ini", kBackupFolder, false, EobdConfigFolder); }
bool CRestore::RestoreExchangeIn() {
  return CopyFromBackup(L"autodia\\Exchange - In", kDataSubfolder, true, ExchangeInFolder);
}
bool CRestore::RestoreExchangeOut() {
  return CopyFromBackup(L"autodia\\Exchange - Out", kDataSubfolder, true, ExchangeOutFolder);
}
bool CRestore::RestoreGasConfig() { return CopyFromBackup(L"gas", kBackupFolder, false, GasConfigFolder); }
bool CRestore::RestoreGasData() { return CopyFromBackup(L"gas", kDataSubfolder, true, GasDataFolder); }
bool CRestore::RestoreOscilloIni() { return CopyFromBackup(L"oscillo.ini", kBackupFolder, false, OscilloConfigFolder); }
bool CRestore::RestoreOscilloData() { return CopyFromBackup(L"oscillo", kDataSubfolder, true, OscilloDataFolder); }
bool CRestore::RestoreWizardConfig() {
  return CopyFromBackup(L"ConfigurationWizard.xml", kBackupFolder, false, WizardConfigFolder);
}

bool CRestore::RestoreCommonConfig() {
  // The source is given as empty text, so the log line quotes an empty source.
  if (const wchar_t* reason = EmptyPathRefusal(CommonConfigFile))
    return runlog::RefusedPath(L"", CommonConfigFile, reason);
  std::wstring cad = platform::CommonAppDataFolder();
  if (cad.empty()) return runlog::NoCommonDataFolder();
  const std::wstring savedFile = cad + L"\\Arkivo\\CommonConfig.xml";
  // Merged writes the outcome's line and returns outcome.ok, so a merge that set only some values
  // still makes this step fail.
  return runlog::Merged(savedFile, CommonConfigFile, MergeCommonConfig(savedFile, CommonConfigFile));
}
