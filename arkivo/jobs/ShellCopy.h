// The one way Arkivo copies: an XCOPY parameter text, run hidden and waited for.
#pragma once

#include <string>

// Runs the copy of an XCOPY parameter text and waits for it without a time
// limit. True only when the copy ran and ended with exit code 0.
bool RunShellCopy(const std::wstring& parameters);

// "/c XCOPY " + source and destination each in double quotes + switches
// (a text that starts with a blank, such as L" /i /v /y").
std::wstring CopyParameters(const std::wstring& source, const std::wstring& destination,
                            const wchar_t* switches);

// True when the path can stand between double quotes: it holds none itself.
bool IsQuotable(const std::wstring& path);
