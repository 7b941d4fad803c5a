// kelo's platform seam for its plain parts: file deletion. Os_win32.cpp
// implements it with Win32, Os_posix.cpp with POSIX so that the plain logic
// builds and is tested natively. The log writer's own file and clock calls
// are in common/platform/LogIo.h.
//
// Paths are std::wstring holding UTF-16 code units on both platforms.
#pragma once

#include <string>

namespace os {

// Deletes a file; false when it is missing or cannot be deleted.
bool RemoveFile(const std::wstring& path);

}  // namespace os
