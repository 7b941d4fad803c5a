// The platform seam of the log writer: the few file and clock calls that a
// log needs, and nothing of either program's own seam. LogIo_win32.cpp
// implements it with Win32, LogIo_posix.cpp with POSIX.
//
// Paths are std::wstring holding UTF-16 code units on both platforms, built
// the Windows way: on POSIX each backslash becomes "/".
#pragma once

#include <cstdint>
#include <string>

namespace logio {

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

// The size in bytes of a plain file; -1 when it is missing or not a plain file.
std::int64_t FileSize(const std::wstring& path);

// Renames a file, replacing an existing file of the new name.
bool RenameReplacing(const std::wstring& from, const std::wstring& to);


// Milliseconds since the system started, wrapping at 2^32.
std::uint32_t TickCount();

// The local time of day: hour 0-23, minute and second 0-59.
void LocalTimeOfDay(int& hour, int& minute, int& second);

// The local date: the year, month 1-12 and day 1-31.
void LocalDate(int& year, int& month, int& day);

}  // namespace logio
