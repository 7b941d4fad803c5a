#include "platform/XcopyEngine.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr size_t kChunk = 1 << 20;

// A buffer size for a file of `size` bytes: no bigger than the file needs
// (fresh memory costs a page fault per page), at most one chunk.
size_t ChunkFor(off_t size) {
  const size_t wanted = static_cast<size_t>(size > 0 ? size : 0) + 1;
  return wanted < 4096 ? 4096 : (wanted > kChunk ? kChunk : wanted);
}

// Reads up to `size` bytes; short only at the end of the file. -1 on error.
ssize_t ReadFull(int fd, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes all bytes; false on any failure.
bool WriteFull(int fd, const char* buffer, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `folder` + "/" + `name`, without doubling a separator.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The folder part of a path, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name after the last separator, trailing separators ignored.
std::string NameOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh temporary name beside `target`, created as an empty file open for
// reading and writing; -1 when none could be made.
int CreateTempBeside(const std::string& target, std::string& temp) {
  temp = FolderOf(target) + ".arkivo-copy.XXXXXX";
  return ::mkostemp(temp.data(), O_CLOEXEC);
}

// True when both open files hold the same bytes, read from their starts.
bool SameContent(int a, int b, size_t chunk) {
  if (::lseek(a, 0, SEEK_SET) != 0 || ::lseek(b, 0, SEEK_SET) != 0) return false;
  std::vector<char> ba(chunk), bb(chunk);
  for (;;) {
    ssize_t na = ReadFull(a, ba.data(), chunk);
    ssize_t nb = ReadFull(b, bb.data(), chunk);
    if (na < 0 || na != nb || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) return false;
    if (na == 0) return true;
  }
}

// What lies at `target` decides whether a copy may replace it. Sets `result`
// and returns false when the copy must not go on: nothing there to replace
// and no reason to stop gives true.
bool MayReplace(const std::string& target, const struct stat& source, const NativeCopy& copy, int& result,
                struct stat& existing, bool& exists) {
  exists = ::lstat(target.c_str(), &existing) == 0;
  result = kXcopyOk;
  if (!exists) return true;
  if (!copy.overwrite) return false;  // left as it is
  // The source itself (the destination reached it through a link) or a
  // folder: that file fails and nothing is touched.
  if (SameFile(existing, source) || S_ISDIR(existing.st_mode)) {
    result = kXcopyWriteFailed;
    return false;
  }
  return true;
}

// Puts a finished temporary entry in place of `target`; the temporary entry
// is removed when that fails.
int PutInPlace(const std::string& temp, const std::string& target) {
  if (::rename(temp.c_str(), target.c_str()) == 0) return kXcopyOk;
  ::unlink(temp.c_str());
  return kXcopyWriteFailed;
}

// Copies the bytes, permission bits and times of an open regular file to
// `target`, through a temporary file beside it.
int CopyOpenFile(int in, const struct stat& st, const std::string& target, const NativeCopy& copy) {
  struct stat existing;
  bool exists = false;
  int result = kXcopyOk;
  if (!MayReplace(target, st, copy, result, existing, exists)) return result;

  std::string temp;
  int out = CreateTempBeside(target, temp);
  if (out < 0) return kXcopyWriteFailed;
  const size_t chunk = ChunkFor(st.st_size);
  std::vector<char> buffer(chunk);
  bool ok = true;
  for (;;) {
    ssize_t n = ReadFull(in, buffer.data(), buffer.size());
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    if (!WriteFull(out, buffer.data(), static_cast<size_t>(n))) { ok = false; break; }
  }
  // A replaced file keeps its owner where the system allows it.
  if (ok && exists && S_ISREG(existing.st_mode)) (void)!::fchown(out, existing.st_uid, existing.st_gid);
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && ::futimens(out, times) == 0;
  // A full disk shows in a write or, on some file systems, only at close.
  // No flush per file: in a tree of many small files it costs more than the
  // copy itself (XCOPY does not flush either), and ext4 writes out a file
  // that replaces another by a rename before the rename itself.
  if (ok && copy.verify) ok = SameContent(in, out, chunk);
  ok = (::close(out) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return kXcopyWriteFailed;
  }
  return PutInPlace(temp, target);
}

// Copies the file at `from`, whose status `st` was taken without opening it.
// `follow`: `from` was named on the command line and may be a link.
int CopyFileAt(const std::string& from, const struct stat& st, const std::string& to, const NativeCopy& copy,
               bool follow) {
  // O_NONBLOCK: should a FIFO have taken the file's place since `st` was
  // taken, the open does not wait for a writer; it is then skipped below.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
  if (in < 0) return kXcopyWriteFailed;
  struct stat opened;
  int result = kXcopyOk;
  if (::fstat(in, &opened) != 0) {
    result = kXcopyWriteFailed;
  } else if (S_ISREG(opened.st_mode) && SameFile(opened, st)) {
    int flags = ::fcntl(in, F_GETFL);
    if (flags >= 0) ::fcntl(in, F_SETFL, flags & ~O_NONBLOCK);
    result = CopyOpenFile(in, opened, to, copy);
  }
  ::close(in);
  return result;
}

// Copies a link as a link: the same target text, never what it points at.
int CopyLink(const std::string& from, const struct stat& st, const std::string& to, const NativeCopy& copy) {
  struct stat existing;
  bool exists = false;
  int result = kXcopyOk;
  if (!MayReplace(to, st, copy, result, existing, exists)) return result;

  std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
  ssize_t n = ::readlink(from.c_str(), text.data(), text.size());
  if (n < 0 || static_cast<size_t>(n) >= text.size()) return kXcopyWriteFailed;
  std::string target(text.data(), static_cast<size_t>(n));

  // A fresh name for the new link: made as a file, then taken by the link.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string temp;
    int fd = CreateTempBeside(to, temp);
    if (fd < 0) return kXcopyWriteFailed;
    ::close(fd);
    ::unlink(temp.c_str());
    if (::symlink(target.c_str(), temp.c_str()) == 0) return PutInPlace(temp, to);
    if (errno != EEXIST) return kXcopyWriteFailed;
  }
  return kXcopyWriteFailed;
}

// Creates a folder of the destination tree. What stands there and is not a
// folder is replaced when it is a link (never followed), else the folder fails.
bool MakeTreeFolder(const std::string& folder) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode) || ::unlink(folder.c_str()) != 0) return false;
  }
  return ::mkdir(folder.c_str(), 0777) == 0;
}

// Creates a folder named on the command line and its missing parents; links
// on the way are followed.
bool MakeNamedFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec && fs::is_directory(folder, ec);
}

// True when a link leads to a folder (its target is looked at, not opened).
bool LinksToFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Entry {
  std::string name;
  struct stat st;  // of the entry itself, links not followed
};

// The entries of a folder, links not followed. False when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<Entry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool ok = true;
  errno = 0;
  while (struct dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    Entry entry;
    entry.name = name;
    if (::fstatat(::dirfd(dir), name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    entries.push_back(entry);
    errno = 0;
  }
  if (errno != 0) ok = false;
  ::closedir(dir);
  return ok;
}

// True when an entry counts as a folder of the tree: a folder, or a link to one.
bool IsFolderEntry(const std::string& folder, const Entry& entry) {
  return S_ISDIR(entry.st.st_mode) || (S_ISLNK(entry.st.st_mode) && LinksToFolder(Join(folder, entry.name)));
}

// True when `folder` itself holds an entry that a copy without /e would copy.
bool HoldsFiles(const std::string& folder) {
  std::vector<Entry> entries;
  ListFolder(folder, entries);
  for (const Entry& entry : entries)
    if ((S_ISREG(entry.st.st_mode) || S_ISLNK(entry.st.st_mode)) && !IsFolderEntry(folder, entry)) return true;
  return false;
}

// Copies the entries of `from` into the existing folder `to`; sub-folders only
// with /e. `top` is the destination folder named on the command line: when it
// lies inside the source tree it is not copied into itself.
int CopyFolder(const std::string& from, const std::string& to, const NativeCopy& copy, const struct stat& top) {
  std::vector<Entry> entries;
  int result = ListFolder(from, entries) ? kXcopyOk : kXcopyWriteFailed;
  for (const Entry& entry : entries) {
    const std::string source = Join(from, entry.name);
    const std::string target = Join(to, entry.name);
    const mode_t mode = entry.st.st_mode;
    int step = kXcopyOk;
    if (IsFolderEntry(from, entry) && !copy.subfolders) continue;
    if (S_ISDIR(mode)) {
      if (SameFile(entry.st, top)) continue;
      step = MakeTreeFolder(target) ? CopyFolder(source, target, copy, top) : kXcopyWriteFailed;
    } else if (S_ISLNK(mode)) {
      step = CopyLink(source, entry.st, target, copy);
    } else if (S_ISREG(mode)) {
      step = CopyFileAt(source, entry.st, target, copy, false);
    }
    // FIFOs, sockets and devices: skipped, never opened.
    if (step != kXcopyOk) result = step;
  }
  return result;
}

}  // namespace

int RunNativeCopy(const NativeCopy& copy) {
  // The source named on the command line is followed when it is a link.
  struct stat st;
  if (::stat(copy.source.c_str(), &st) != 0) return kXcopyNotFound;

  if (S_ISDIR(st.st_mode)) {
    // Without /e a folder with no file of its own creates nothing; with /e
    // the tree is copied even when it holds only (empty) folders.
    if (!copy.subfolders && !HoldsFiles(copy.source)) return kXcopyOk;
    struct stat top;
    if (!MakeNamedFolder(copy.destination) || ::stat(copy.destination.c_str(), &top) != 0)
      return kXcopyWriteFailed;
    return CopyFolder(copy.source, copy.destination, copy, top);
  }
  if (!S_ISREG(st.st_mode)) return kXcopyOk;  // a FIFO, socket or device: skipped

  std::string target = copy.destination;
  std::error_code ec;
  bool intoFolder = copy.destinationIsFolder || fs::is_directory(copy.destination, ec);
  if (intoFolder) {
    if (!MakeNamedFolder(copy.destination)) return kXcopyWriteFailed;
    target = Join(copy.destination, NameOf(copy.source));
  } else {
    std::string parent = FolderOf(copy.destination);
    if (!parent.empty() && !MakeNamedFolder(parent)) return kXcopyWriteFailed;
  }
  return CopyFileAt(copy.source, st, target, copy, true);
}

}  // namespace platform
