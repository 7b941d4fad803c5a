// kelo's command line: three positional arguments, no switches.
//   kelo <message> <program> <parameters>
#pragma once

#include <string>

extern std::wstring g_strMessage;      // argument 1: the dialog's upper text
extern std::wstring g_strSetupPath;    // argument 2: the program to run
extern std::wstring g_strSetupParams;  // argument 3: its parameters, one text

// Reads an argument vector (argument 0 is kelo itself): the message from
// argument 1; program and parameters only when both are there (argc >= 4).
// Arguments after the third are ignored; texts not given are left untouched.
void ReadCommandLine(int argc, const wchar_t* const* argv, std::wstring& strMessage,
                     std::wstring& strSetupPath, std::wstring& strSetupParams);
