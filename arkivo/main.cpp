// Arkivo's program entry: the argument vector as UTF-16 texts, the log in the
// backup folder, then the entry routine. Its exit code is the program's only
// report to the installer.
#include <string>
#include <vector>

#include "Arkivo.h"
#include "jobs/RunLog.h"
#include "platform/Platform.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv, argv + argc);
  runlog::OpenInBackupFolder();
  return RunArkivo(args, platform::InitFramework);
}
#else
#include <cstring>

#include "common/Utf8.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 0; i < argc; ++i) {
    int bytes = static_cast<int>(std::strlen(argv[i]));
    std::wstring arg(static_cast<size_t>(Utf8ToWide(argv[i], bytes, nullptr)), L'\0');
    Utf8ToWide(argv[i], bytes, arg.data());
    args.push_back(arg);
  }
  runlog::OpenInBackupFolder();
  return RunArkivo(args, platform::InitFramework);
}
#endif
