/*
 * Runs one command-line job per call and returns its exit code. RunArkivo logs the start, lets
 * RunCommand hide the console, start the framework and check argument 1 and the argument count,
 * then logs the end with the code it returns. Each job runner builds its paths from the arguments,
 * runs its steps in a fixed order with each step named in the log first, and folds their results
 * into one flag that picks between exit code 0 and that job's failure code.
 */
#include "Arkivo.h"

#include <cstdint>

#include "jobs/Backup.h"
#include "jobs/CDNero.h"
#include "jobs/Restore.h"
#include "jobs/RunLog.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

namespace {

// "/backup" with arguments 2 to 4: configuration folder, module folder, data folder.
// Paths built from an empty argument stay empty, and the steps refuse them.
int RunBackupJob(const std::vector<std::wstring>& args) {
  CBackup job;
  job.CommonConfigFile = PathFromArgument(args[2], L"\\Common\\CommonConfig.xml");
  // The data folder is the argument itself with no suffix; unlike the other paths it is copied as
  // a whole tree in the last step.
  job.DataFolder = args[4];
  job.FumiFolder = PathFromArgument(args[3], L"\\fumi\\");
  job.EobdIniFile = PathFromArgument(args[3], L"\\eobd\\eobd.ini");
  job.GasFolder = PathFromArgument(args[3], L"\\gas\\");
  job.OscilloIniFile = PathFromArgument(args[3], L"\\oscillo\\oscillo.ini");
  job.UtilityIniFile = PathFromArgument(args[3], L"\\Utility\\Pernix.ini");
  job.WizardConfigFile = PathFromArgument(args[3], L"\\wizard\\ConfigurationWizard.xml");

  // Every step runs, whatever the earlier ones returned; the log names each
  // before it runs.
  using runlog::Step;
  const int settings = CBackup::kSettingsFile;
  // The first result starts ok. Each later line puts its step before "&& ok", so an earlier
  // failure never skips a step. If Step returns false, that step's call is skipped and the step
  // counts as failed.
  bool ok = Step(L"CopyToBackup CommonConfigFile") && job.CopyToBackup(job.CommonConfigFile, settings);
  ok = Step(L"BackupFumiFiles") && job.BackupFumiFiles() && ok;
  ok = Step(L"CopyToBackup EobdIniFile") && job.CopyToBackup(job.EobdIniFile, settings) && ok;
  ok = Step(L"BackupGasFiles") && job.BackupGasFiles() && ok;
  ok = Step(L"CopyToBackup OscilloIniFile") && job.CopyToBackup(job.OscilloIniFile, settings) && ok;
  ok = Step(L"CopyToBackup UtilityIniFile") && job.CopyToBackup(job.UtilityIniFile, settings) && ok;
  ok = Step(L"CopyToBackup WizardConfigFile") && job.CopyToBackup(job.WizardConfigFile, settings) && ok;
  // kDataTree is the only destination kind whose switches include /e.
  ok = Step(L"CopyToBackup DataFolder") && job.CopyToBackup(job.DataFolder, CBackup::kDataTree) && ok;
  // Exit code 0 only when all eight steps returned true; otherwise 4.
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
  // Both the oscillo and wizard configuration folders are the configuration argument itself plus a
  // backslash.
  job.OscilloConfigFolder = PathFromArgument(config, L"\\");
  job.OscilloDataFolder = PathFromArgument(data, L"\\oscillo\\");
  job.WizardConfigFolder = PathFromArgument(config, L"\\");

  using runlog::Step;
  // The configuration merge runs before any copy, and its result starts ok.
  bool ok = Step(L"RestoreCommonConfig") && job.RestoreCommonConfig();
  ok = Step(L"RestoreDieselConfig") && job.RestoreDieselConfig() && ok;
  ok = Step(L"RestoreEobdIni") && job.RestoreEobdIni() && ok;
  ok = Step(L"RestoreExchangeIn") && job.RestoreExchangeIn() && ok;
  ok = Step(L"RestoreExchangeOut") && job.RestoreExchangeOut() && ok;
  ok = Step(L"RestoreGasConfig") && job.RestoreGasConfig() && ok;
  ok = Step(L"RestoreOscilloIni") && job.RestoreOscilloIni() && ok;
  ok = Step(L"RestoreWizardConfig") && job.RestoreWizardConfig() && ok;
  ok = Step(L"RestoreAutodia") && job.RestoreAutodia() && ok;
  ok = Step(L"RestoreClientManager") && job.RestoreClientManager() && ok;
  ok = Step(L"RestoreDieselData") && job.RestoreDieselData() && ok;
  ok = Step(L"RestoreGasData") && job.RestoreGasData() && ok;
  ok = Step(L"RestoreOscilloData") && job.RestoreOscilloData() && ok;
  // A second configuration file, only with exactly "/common".
  if (args.size() == 6 && args[5] == L"/common") {
    // Argument 4 is used only here: the merge is repointed to it and then runs a second time.
    job.SetCommonConfigFolder(args[4]);
    ok = Step(L"RestoreCommonConfig /common") && job.RestoreCommonConfig() && ok;
  }
  return ok ? kExitOk : kExitRestoreFailed;
}

// "/cdnero" with arguments 2 and 3: the suite's folder and the burner's.
int RunCdNeroJob(const std::vector<std::wstring>& args) {
  CCDNero job;
  // The source path has no trailing backslash; the add-in folder ends with one.
  job.AddinSourceFolder = PathFromArgument(args[2], L"\\bancadati\\addin");
  job.AddinFolder = PathFromArgument(args[3], L"\\neroaddin\\");
  using runlog::Step;
  bool ok = Step(L"CopyAddin") && job.CopyAddin();
  ok = Step(L"ActivateSettings") && job.ActivateSettings() && ok;
  return ok ? kExitOk : kExitCdNeroFailed;
}

// The checks and the job of one run; its exit code.
int RunCommand(const std::vector<std::wstring>& args, bool (*initFramework)()) {
  using runlog::Refused;
  platform::HideConsoleWindow();
  // Initialisation comes before any argument check, so even a run with no switch fails with code 1
  // when it returns false.
  if (!initFramework()) return Refused(kExitInitFailed, L"framework initialisation failed");

  // The count includes argument 0. For example, "/backup" with its three paths makes a count of 5.
  const int count = static_cast<int>(args.size());
  // A count of 1 means only the program's path was given.
  if (count <= 1) return Refused(kExitBadCount, L"no switch");
  const std::wstring& command = args[1];
  if (command == L"/backup") {
    if (count != 5) return Refused(kExitBadCount, L"\"/backup\" with argument count %d, not 5", count);
    return RunBackupJob(args);
  }
  if (command == L"/restore") {
    if (count != 5 && count != 6)
      return Refused(kExitBadCount, L"\"/restore\" with argument count %d, not 5 or 6", count);
    return RunRestoreJob(args);
  }
  // The installer calls "/cdnero" with other counts too; those do nothing.
  if (command == L"/cdnero") {
    // The refusal is logged, but the exit code is 0.
    if (count != 4) return Refused(kExitOk, L"\"/cdnero\" with argument count %d, not 4: nothing done", count);
    return RunCdNeroJob(args);
  }
  // Switches are compared exactly and case-sensitively, so "/Backup" gives code 3.
  return Refused(kExitBadSwitch, L"unknown switch \"%s\"", command.c_str());
}

}  // namespace

int RunArkivo(const std::vector<std::wstring>& args, bool (*initFramework)()) {
  // The value returned here goes to Ended unchanged, and the exit code is passed through as it is.
  const std::uint32_t started = runlog::Started(args);
  const int exitCode = RunCommand(args, initFramework);
  runlog::Ended(exitCode, started);
  return exitCode;
}
