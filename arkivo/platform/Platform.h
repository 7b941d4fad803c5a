// The platform seam of Arkivo. Every call into the operating system goes
// through these functions; the jobs, the INI reader and the XML document above
// them are the same code on every platform.
//
// Platform_win32.cpp implements them with Win32, Platform_posix.cpp with POSIX
// (there the common data folder is $ProgramData or /var/lib, backslashes in
// paths become "/", and XCOPY is an in-process copy engine).
//
// Texts are std::wstring holding UTF-16 code units on both platforms.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Hides the program's console window, when it has one.
void HideConsoleWindow();

// Stands in for the application framework's start-up; false ends Arkivo with
// exit code 1.
bool InitFramework();

// The machine's common application data folder, created when missing, with no
// trailing separator. Empty when it cannot be found.
std::wstring CommonAppDataFolder();

// Creates a folder when missing (its parent must exist); true when a folder
// is there afterwards.
bool CreateFolder(const std::wstring& path);

// True when a file or folder exists at the path.
bool PathExists(const std::wstring& path);

// Renames a file; never replaces an existing target (false, nothing changes).
bool MoveFileNoReplace(const std::wstring& from, const std::wstring& to);

// Names (not paths) of the entries of a folder that match a "folder\*.ext"
// pattern, in the order the file system yields them. Empty when none match or
// the folder is missing.
std::vector<std::wstring> FindMatchingEntries(const std::wstring& pattern);

// Runs the copy described by an XCOPY parameter text ("/c XCOPY "src" "dst"
// /switches"), hidden, and waits for it without a time limit. Returns XCOPY's
// exit code, or -1 when no copy process could be started.
int RunXcopy(const std::wstring& parameters);

// The most bytes ReadFilePieces gives in one piece.
constexpr size_t kReadPiece = 1024 * 1024;

// Learns a file's size before any of its bytes; false stops the read.
using SizeSink = std::function<bool(unsigned long long size)>;
// Takes the next `count` bytes of a file; `last` on the final piece (an
// empty file gives one empty last piece). False stops the read.
using PieceSink = std::function<bool(const char* piece, size_t count, bool last)>;

// Reads a whole file piece by piece: tells its size, then gives its bytes in
// pieces of at most kReadPiece, a file no larger than that in one read. False
// when it cannot be opened or read, when its size changes during the read
// (then LastErrorText() tells why), and when a sink says false. The sinks
// must not throw.
bool ReadFilePieces(const std::wstring& path, const SizeSink& sized, const PieceSink& take);

// Opens a file for reading without sharing (fails while another process has
// it open) and reads it whole. One attempt; false when the open or read fails,
// and also when the read cannot be sure it saw one version of the file (where
// the system cannot keep writers out, a change seen during the read).
bool ReadFileExclusive(const std::wstring& path, std::string& bytes);

// The largest and the smallest piece WriteFileReplacing asks its source for.
constexpr size_t kWritePiece = 1024 * 1024;
constexpr size_t kMinWritePiece = 16;
// The piece for a file of about `expectedBytes`: that size, kept within the
// two bounds.
inline size_t WritePieceFor(size_t expectedBytes) {
  return expectedBytes < kMinWritePiece ? kMinWritePiece
         : expectedBytes > kWritePiece  ? kWritePiece
                                        : expectedBytes;
}

// Gives a file's bytes piece by piece: fills at most `room` bytes of
// `buffer` and returns how many; 0 once every byte was given. `room` is
// between kMinWritePiece and kWritePiece, so a piece can always take a whole
// UTF-8 character.
// It must not throw.
using ByteSource = std::function<size_t(char* buffer, size_t room)>;

// Writes the bytes to a new file beside `path` (its name + ".saving", one
// fixed name, so a leftover of a killed save is overwritten) and replaces
// `path` with it only after every byte was written and flushed, so an
// existing file is never left half-written. Keeps an existing target's
// attributes or permission bits (on POSIX also its owner and group where
// allowed); refuses a read-only target on Windows. False on any failure (the
// target is then untouched, the new file removed); LastErrorText() tells why.
// `expectedBytes` sizes the pieces (a small file needs no large buffer); a
// wrong guess costs only more or fewer pieces.
bool WriteFileReplacing(const std::wstring& path, const ByteSource& source,
                        size_t expectedBytes = kWritePiece);
inline bool WriteFileReplacing(const std::wstring& path, const std::string& bytes) {
  size_t at = 0;
  return WriteFileReplacing(path, [&bytes, &at](char* buffer, size_t room) {
    const size_t n = bytes.size() - at < room ? bytes.size() - at : room;
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return n;
  }, bytes.size());
}

// Asks the system to back a large buffer that is not yet touched with large
// pages, so that first touching it costs a few faults instead of one per
// small page. Does nothing for buffers smaller than a few large pages and
// where the system offers no such advice; never fails.
void PreferLargePages(void* data, size_t bytes);

// The system's message for the last failed call of this seam, cut before its
// first carriage return or line feed.
std::wstring LastErrorText();

// Pauses the calling thread.
void SleepMilliseconds(unsigned milliseconds);

}  // namespace platform
