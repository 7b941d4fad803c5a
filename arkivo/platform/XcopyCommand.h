// The XCOPY parameter text that the jobs build, taken apart again by the
// platform: on Windows the part after "/c XCOPY " becomes xcopy.exe's
// arguments; on POSIX the whole text is parsed for the copy engine.
#pragma once

#include <string>

namespace platform {

// Every copy command starts with this text.
extern const wchar_t kXcopyPrefix[];  // "/c XCOPY "

struct XcopyCommand {
  std::wstring source;
  std::wstring destination;
  bool subfolders = false;    // /e: sub-folders too, empty ones included
  bool createFolder = false;  // /i: a missing destination is a folder
  bool verify = false;        // /v: compare each written file with its source
  bool overwrite = false;     // /y: replace existing files without asking
};

// The arguments for xcopy.exe: the text after kXcopyPrefix. False when the
// text does not start with it.
bool XcopyArguments(const std::wstring& parameters, std::wstring& arguments);

// Parses "/c XCOPY "source" "destination" /switch ...". Paths are taken
// literally between their double quotes (or up to a blank when unquoted).
// False for any other shape: a missing or extra path, an unknown switch.
bool ParseXcopyParameters(const std::wstring& parameters, XcopyCommand& command);

}  // namespace platform
