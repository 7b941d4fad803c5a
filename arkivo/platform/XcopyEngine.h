// The POSIX stand-in for xcopy.exe: copies files and folders with XCOPY's
// documented switch meanings and exit codes. Paths are native ("/").
#pragma once

#include <string>

namespace platform {

// XCOPY's exit codes as the jobs see them.
enum XcopyExit {
  kXcopyOk = 0,           // copied, or nothing to copy
  kXcopyNotFound = 4,     // missing source, or bad syntax
  kXcopyWriteFailed = 5,  // a read or write failed (disk write error)
};

struct NativeCopy {
  std::string source;
  std::string destination;
  bool destinationIsFolder = false;  // the destination ended with a separator
  bool subfolders = false;           // /e
  bool verify = false;               // /v
  bool overwrite = false;            // /y
};

// Runs one copy and returns its exit code. A missing destination folder is
// always created, which is what /i asks for the copies the jobs make.
// - A source file lands in the destination folder (or at the destination
//   path when it names a file that is not a folder and did not end with a
//   separator).
// - A source folder gives its files; with `subfolders` its whole tree, empty
//   folders included (an empty source still creates the destination folder).
//   Without `subfolders` a folder with no file of its own creates nothing.
// - Without `overwrite` an existing target is left as it is.
// - Each file is written under a temporary name beside its target and renamed
//   into place only once complete (and, with `verify`, compared), so a failed
//   copy leaves the earlier file as it was.
// - A target that is the source itself (same device and inode, through a link
//   or a hard link) fails that file and is not touched.
// - The source and destination named here may be links and are followed.
//   Inside the trees links are never followed: a link is copied as a link
//   (with the same target text), and a link found where a file or folder is
//   to be written is replaced, never written through. A link to a folder is
//   a folder's entry: it is copied only with `subfolders`.
// - FIFOs, sockets and devices are skipped without being opened.
int RunNativeCopy(const NativeCopy& copy);

}  // namespace platform
