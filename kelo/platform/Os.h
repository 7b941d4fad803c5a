// kelo's platform seam for its plain parts: the log file, the clock and file
// deletion. Os_win32.cpp implements it with Win32, Os_posix.cpp with POSIX so
// that the plain logic builds and is tested natively.
//
// Paths are std::wstring holding UTF-16 code units on both platforms.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// An open file; kNoFile when none.
typedef std::intptr_t FileHandle;
const FileHandle kNoFile = -1;

// Opens a file for writing: created when missing, never truncated, and not
// shared with any other opener while open. kNoFile when it cannot be opened.
FileHandle OpenAppendExclusive(const std::wstring& path);

// Moves the file position to the end of the file.
bool SeekToEnd(FileHandle file);

// Writes all bytes at the file position; false when not all were written.
bool WriteBytes(FileHandle file, const std::string& bytes);

// Closes the file; kNoFile is ignored.
void CloseFile(FileHandle file);

// Deletes a file; false when it is missing or cannot be deleted.
bool RemoveFile(const std::wstring& path);

// Milliseconds since the system started, wrapping at 2^32.
std::uint32_t TickCount();

// The local time of day: hour 0-23, minute and second 0-59.
void LocalTimeOfDay(int& hour, int& minute, int& second);

}  // namespace os
