// Arkivo's program entry: the argument vector as UTF-16 texts, the log in the
// backup folder, then the entry routine. Its exit code is the program's only
// report to the installer.
#include <exception>
#include <string>
#include <vector>

#include "Arkivo.h"
#include "jobs/RunLog.h"
#include "platform/Platform.h"

namespace {

// The exit code of a run that ended with an exception nothing else caught:
// the failure code of the job that was chosen, so the installer still learns
// that the job failed (never an abort, never another code's meaning).
int FailureCodeOf(const std::vector<std::wstring>& args) {
  if (args.size() > 1 && args[1] == L"/backup") return kExitBackupFailed;
  if (args.size() > 1 && args[1] == L"/restore") return kExitRestoreFailed;
  if (args.size() > 1 && args[1] == L"/cdnero") return kExitCdNeroFailed;
  return kExitInitFailed;
}

int Run(const std::vector<std::wstring>& args) {
  try {
    runlog::OpenInBackupFolder();
    return RunArkivo(args, platform::InitFramework);
  } catch (const std::exception&) {
    return FailureCodeOf(args);
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args;
  try {
    args.assign(argv, argv + argc);
  } catch (const std::exception&) {
    return kExitInitFailed;
  }
  return Run(args);
}
#else
#include "common/Utf8.h"

// Arguments are bytes. They are decoded the way the XML files are, without
// loss: a byte that is not UTF-8 becomes a character that the platform seam
// turns back into that very byte, so a path reaches the file system exactly.
int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  try {
    for (int i = 0; i < argc; ++i) args.push_back(Utf8ToWide(std::string(argv[i])));
  } catch (const std::exception&) {
    return kExitInitFailed;
  }
  return Run(args);
}
#endif
