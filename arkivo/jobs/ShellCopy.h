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

// `argument` + `literal`, the way the command line builds every job path; empty
// text when the argument is empty or only white space. Such an argument names
// no folder: the literal alone would point at the root of the current drive.
std::wstring PathFromArgument(const std::wstring& argument, const wchar_t* literal);

// Why a job path must not be named to a copy or a rename, or nullptr when it
// may. A step that gets a reason fails without running anything.
// - "empty path": what PathFromArgument built from an empty argument (or an
//   argument that was empty or white space when used unchanged). Refused before
//   anything else is looked at, since "missing" cannot be said of it.
// - "path holds a double quote": it would end its quotes in the parameter
//   text early. Copy steps test this after their existence test.
const wchar_t* EmptyPathRefusal(const std::wstring& path);
const wchar_t* CopyPathRefusal(const std::wstring& path);
// The first refusal of two paths, or nullptr when both may be used.
const wchar_t* CopyPathRefusal(const std::wstring& first, const std::wstring& second);
