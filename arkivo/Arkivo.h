// Arkivo's entry routine: argument checks, one job per run, and the exit code
// that is the program's only report.
#pragma once

#include <string>
#include <vector>

enum ArkivoExit {
  kExitOk = 0,
  kExitInitFailed = 1,     // the framework's initialisation failed
  kExitBadCount = 2,       // no switch, or a wrong argument count
  kExitBadSwitch = 3,      // argument 1 is none of the switches
  kExitBackupFailed = 4,   // "/backup": a step failed
  kExitRestoreFailed = 5,  // "/restore": a step failed
  kExitCdNeroFailed = 6,   // "/cdnero": a step failed
};

// Runs Arkivo on its argument vector (argument 0 is the program's path).
// `initFramework` stands for the framework's start-up; false gives exit code 1.
int RunArkivo(const std::vector<std::wstring>& args, bool (*initFramework)());
