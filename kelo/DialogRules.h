// The plain rules of kelo's progress dialog: the launch command line, the
// progress display and the confirmation dialog's shape by Windows version.
#pragma once

#include <cstdint>
#include <string>

// Progress bar range 0..PROGRESS_MAX; set-up shows position PROGRESS_FIRST.
const int PROGRESS_MAX = 12;
const int PROGRESS_FIRST = 1;

// The program path in double quotes, one blank, the parameters (the blank is
// there also when they are empty). The quotes make the process start the
// program the whole path names, blanks and all.
std::wstring BuildLaunchCommandLine(const std::wstring& strProgram, const std::wstring& strParams);

// True when the program path can stand between the command line's double
// quotes: no Windows file name holds one, and a quote in the path would end
// the quoted part early and turn the rest into arguments.
bool IsLaunchablePath(const std::wstring& strProgram);

// Bar position after a tick has raised the counter to nStep: nStep mod 12 + 1.
int ProgressPosition(std::uint32_t nStep);

// The number shown in the step text: nStep / 12 + 1.
int StepNumber(std::uint32_t nStep);

// "Step %d ..." with StepNumber(nStep).
std::wstring StepText(std::uint32_t nStep);

// Visible descendants of the uninstaller's confirmation dialog on a Windows
// version: 4 on 6.0, 3 on any other.
int ConfirmChildrenFor(unsigned long major, unsigned long minor);
