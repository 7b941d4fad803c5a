#include "Arkivo.h"

#include "jobs/Backup.h"
#include "jobs/CDNero.h"
#include "jobs/Restore.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

namespace {

// "/backup" with arguments 2 to 4: configuration folder, module folder, data folder.
// Paths built from an empty argument stay empty, and the steps refuse them.
int RunBackupJob(const std::vector<std::wstring>& args) {
  CBackup job;
  job.CommonConfigFile = PathFromArgument(args[2], L"\\Common\\CommonConfig.xml");
  job.DataFolder = args[4];
  job.FumiFolder = PathFromArgument(args[3], L"\\fumi\\");
  job.EobdIniFile = PathFromArgument(args[3], L"\\eobd\\eobd.ini");
  job.GasFolder = PathFromArgument(args[3], L"\\gas\\");
  job.OscilloIniFile = PathFromArgument(args[3], L"\\oscillo\\oscillo.ini");
  job.UtilityIniFile = PathFromArgument(args[3], L"\\Utility\\Pernix.ini");
  job.WizardConfigFile = PathFromArgument(args[3], L"\\wizard\\ConfigurationWizard.xml");

  // Every step runs, whatever the earlier ones returned.
  bool ok = job.CopyToBackup(job.CommonConfigFile, CBackup::kSettingsFile);
  ok = job.BackupFumiFiles() && ok;
  ok = job.CopyToBackup(job.EobdIniFile, CBackup::kSettingsFile) && ok;
  ok = job.BackupGasFiles() && ok;
  ok = job.CopyToBackup(job.OscilloIniFile, CBackup::kSettingsFile) && ok;
  ok = job.CopyToBackup(job.UtilityIniFile, CBackup::kSettingsFile) && ok;
  ok = job.CopyToBackup(job.WizardConfigFile, CBackup::kSettingsFile) && ok;
  ok = job.CopyToBackup(job.DataFolder, CBackup::kDataTree) && ok;
  return ok ? kExitOk : kExitBackupFailed;
}

// "/restore" with arguments 2 to 4 and an optional "/common": the
// configuration merge first, then the twelve copies, every step whatever the
// earlier ones returned.
int RunRestoreJob(const std::vector<std::wstring>& args) {
  const std::wstring& config = args[2];
  const std::wstring& data = args[3];
  CRestore job;
  job.AutodiaRecFolder = PathFromArgument(data, L"\\autodia\\rec\\");
  job.ClientManagerFolder = PathFromArgument(data, L"\\clientmanager\\");
  job.CommonConfigFile = PathFromArgument(config, L"\\CommonConfig.xml");
  job.DieselConfigFolder = PathFromArgument(config, L"\\diesel\\");
  job.DieselDataFolder = PathFromArgument(data, L"\\diesel\\");
  job.EobdConfigFolder = PathFromArgument(config, L"\\eobd\\");
  job.ExchangeInFolder = PathFromArgument(data, L"\\autodia\\In\\");
  job.ExchangeOutFolder = PathFromArgument(data, L"\\autodia\\Out\\");
  job.GasConfigFolder = PathFromArgument(config, L"\\gas\\");
  job.GasDataFolder = PathFromArgument(data, L"\\gas\\");
  job.OscilloConfigFolder = PathFromArgument(config, L"\\");
  job.OscilloDataFolder = PathFromArgument(data, L"\\oscillo\\");
  job.WizardConfigFolder = PathFromArgument(config, L"\\");

  bool ok = job.RestoreCommonConfig();
  ok = job.RestoreDieselConfig() && ok;
  ok = job.RestoreEobdIni() && ok;
  ok = job.RestoreExchangeIn() && ok;
  ok = job.RestoreExchangeOut() && ok;
  ok = job.RestoreGasConfig() && ok;
  ok = job.RestoreOscilloIni() && ok;
  ok = job.RestoreWizardConfig() && ok;
  ok = job.RestoreAutodia() && ok;
  ok = job.RestoreClientManager() && ok;
  ok = job.RestoreDieselData() && ok;
  ok = job.RestoreGasData() && ok;
  ok = job.RestoreOscilloData() && ok;
  // A second configuration file, only with exactly "/common".
  if (args.size() == 6 && args[5] == L"/common") {
    job.SetCommonConfigFolder(args[4]);
    ok = job.RestoreCommonConfig() && ok;
  }
  return ok ? kExitOk : kExitRestoreFailed;
}

// "/cdnero" with arguments 2 and 3: the suite's folder and the burner's.
int RunCdNeroJob(const std::vector<std::wstring>& args) {
  CCDNero job;
  job.AddinSourceFolder = PathFromArgument(args[2], L"\\bancadati\\addin");
  job.AddinFolder = PathFromArgument(args[3], L"\\neroaddin\\");
  bool ok = job.CopyAddin();
  ok = job.ActivateSettings() && ok;
  return ok ? kExitOk : kExitCdNeroFailed;
}

}  // namespace

int RunArkivo(const std::vector<std::wstring>& args, bool (*initFramework)()) {
  platform::HideConsoleWindow();
  if (!initFramework()) return kExitInitFailed;

  const size_t count = args.size();
  if (count <= 1) return kExitBadCount;
  const std::wstring& command = args[1];
  if (command == L"/backup") return count == 5 ? RunBackupJob(args) : kExitBadCount;
  if (command == L"/restore") return (count == 5 || count == 6) ? RunRestoreJob(args) : kExitBadCount;
  // The installer calls "/cdnero" with other counts too; those do nothing.
  if (command == L"/cdnero") return count == 4 ? RunCdNeroJob(args) : kExitOk;
  return kExitBadSwitch;
}
