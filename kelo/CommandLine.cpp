#include "CommandLine.h"

std::wstring g_strMessage;
std::wstring g_strSetupPath;
std::wstring g_strSetupParams;

void ReadCommandLine(int argc, const wchar_t* const* argv, std::wstring& strMessage,
                     std::wstring& strSetupPath, std::wstring& strSetupParams) {
  if (argv == nullptr) return;
  if (argc >= 2 && argv[1] != nullptr) strMessage = argv[1];
  // A program without its parameters argument is not taken.
  if (argc >= 4 && argv[2] != nullptr && argv[3] != nullptr) {
    strSetupPath = argv[2];
    strSetupParams = argv[3];
  }
}
