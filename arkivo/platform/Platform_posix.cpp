// The platform seam on POSIX. Paths arrive as UTF-16 texts built the Windows
// way; at the file-system boundary they become UTF-8 and every backslash a
// "/" (a doubled separator is harmless).
#include "platform/Platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/ReadPieces.h"
#include "platform/XcopyCommand.h"
#include "platform/XcopyEngine.h"
#include "common/Utf8.h"

namespace platform {
namespace {

int g_lastError = 0;  // errno of the last failed call of this seam

// Added to a file's name for the new file that WriteFileReplacing writes.
const char kSavingSuffix[] = ".saving";

// Without exclusive access, a file read is trusted only when it was left
// unchanged this long before the read began and after it ended.
constexpr long long kSettledMs = 250;

// Remembers errno for LastErrorText(); returns false for use in returns.
bool Fail() {
  g_lastError = errno;
  return false;
}

// Bytes (UTF-8, or not) as a UTF-16 text, without loss.
std::wstring Widen(const std::string& bytes) { return Utf8ToWide(bytes); }

std::string NativePath(const std::wstring& path) { return PosixPathBytes(path); }

// Windows file names cannot hold a double quote; such a path never exists.
bool HoldsQuote(const std::wstring& path) { return path.find(L'"') != std::wstring::npos; }

// True when `name` ends with "." + `extension`, ASCII letter case ignored.
bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size() + 1) return false;
  size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.') return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    char a = name[dot + 1 + i], b = extension[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Reads an open file whole into `bytes` with one read of the size that `st`,
// its status taken just before, tells (a file that shrank meanwhile gives
// what it still has).
bool ReadAll(int fd, const struct stat& st, std::string& bytes) {
  if (static_cast<unsigned long long>(st.st_size) > bytes.max_size()) {
    errno = EFBIG;
    return Fail();
  }
  bytes.reserve(static_cast<size_t>(st.st_size));
  PreferLargePages(&bytes[0], bytes.capacity());
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail();
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

void HideConsoleWindow() {}

bool InitFramework() { return true; }

std::wstring CommonAppDataFolder() {
  const char* configured = std::getenv("ProgramData");
  std::string folder = (configured && *configured) ? configured : "/var/lib";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return Widen(folder);
}

bool CreateFolder(const std::wstring& path) {
  if (HoldsQuote(path)) return false;
  const std::string native = NativePath(path);
  if (::mkdir(native.c_str(), 0755) == 0) return true;
  struct stat st;
  if (errno == EEXIST && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  return Fail();
}

bool PathExists(const std::wstring& path) {
  struct stat st;
  if (HoldsQuote(path)) return false;
  return ::lstat(NativePath(path).c_str(), &st) == 0 || Fail();
}

bool MoveFileNoReplace(const std::wstring& from, const std::wstring& to) {
  if (HoldsQuote(from) || HoldsQuote(to)) return false;
  if (::renameat2(AT_FDCWD, NativePath(from).c_str(), AT_FDCWD, NativePath(to).c_str(),
                  RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return Fail();
  // The file system cannot refuse a replace by itself: test first.
  struct stat st;
  if (::lstat(NativePath(to).c_str(), &st) == 0) {
    errno = EEXIST;
    return Fail();
  }
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 || Fail();
}

std::vector<std::wstring> FindMatchingEntries(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  std::string native = NativePath(pattern);
  size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
  if (mask.compare(0, 2, "*.") != 0) return names;  // only "*.ext" masks are used
  std::string extension = mask.substr(2);

  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !HasExtension(name, extension)) continue;
    std::wstring wide = Widen(name);
    if (!HoldsQuote(wide)) names.push_back(wide);
  }
  ::closedir(dir);
  return names;
}

int RunXcopy(const std::wstring& parameters) {
  XcopyCommand command;
  if (!ParseXcopyParameters(parameters, command)) return kXcopyNotFound;
  NativeCopy copy;
  copy.source = NativePath(command.source);
  copy.destination = NativePath(command.destination);
  copy.destinationIsFolder = !copy.destination.empty() && copy.destination.back() == '/';
  copy.subfolders = command.subfolders;
  copy.verify = command.verify;
  copy.overwrite = command.overwrite;
  return RunNativeCopy(copy);
}

bool ReadFilePieces(const std::wstring& path, const SizeSink& sized, const PieceSink& take) {
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail();
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 || Fail();
  const unsigned long long size = ok ? static_cast<unsigned long long>(st.st_size) : 0;
  ok = ok && sized(size);
  std::unique_ptr<char[]> buffer = ok ? PieceBuffer(size) : nullptr;
  if (ok && !buffer) {
    errno = ENOMEM;
    ok = Fail();
  }
  if (ok) {
    auto readSome = [fd](char* to, size_t count) -> long long {
      for (;;) {
        const ssize_t n = ::read(fd, to, count);
        if (n >= 0 || errno != EINTR) return n;
      }
    };
    switch (ReadInPieces(size, buffer.get(), readSome, take)) {
      case PieceRead::kDone: break;
      case PieceRead::kReadFailed: ok = Fail(); break;
      case PieceRead::kSizeChanged: errno = EAGAIN; ok = Fail(); break;  // written to meanwhile
      case PieceRead::kStopped: ok = false; break;
    }
  }
  ::close(fd);
  return ok;
}

bool ReadFileExclusive(const std::wstring& path, std::string& bytes) {
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail();
  // A write lease is granted only while no other descriptor has the file
  // open, and holds off every later opener until it is given back: the
  // nearest thing to opening without sharing. Only the file's owner gets one.
  // Another opener breaks the lease with a signal; the default one (SIGIO)
  // would end the program, SIGURG is ignored.
  bool leased = ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
  if (!leased && (errno == EAGAIN || errno == EBUSY)) {
    errno = EBUSY;
    Fail();
    ::close(fd);
    return false;
  }
  // Without a lease an exclusive advisory lock keeps out other lockers, but
  // not a plain writer: what was read is then checked below.
  if (!leased && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Fail();
    ::close(fd);
    return false;
  }
  struct timespec started;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &started);
  struct stat before, after;
  bool ok = (::fstat(fd, &before) == 0 || Fail()) && ReadAll(fd, before, bytes);
  // A lease still held after the read kept every other opener out all along,
  // so nothing can have changed the file: its status need not be taken again.
  // Closing the descriptor gives the lease back.
  const bool exclusive = ok && leased && ::fcntl(fd, F_GETLEASE) == F_WRLCK;
  if (exclusive) after = before;
  ok = ok && (exclusive || ::fstat(fd, &after) == 0 || Fail());
  // A read is one version of the file only when nothing changed while it
  // ran. Without exclusive access that is not enough: a writer that has
  // truncated the file and not yet written all of it may simply be slow, and
  // a change within the clock tick in which the read began leaves the change
  // time as it was. So the file must have been left alone for a while before
  // the read began and for as long after it ended.
  auto same = [](const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
  };
  bool oneVersion = ok && same(before, after) && static_cast<off_t>(bytes.size()) == after.st_size;
  if (oneVersion && !exclusive) {
    const long long changedNs = after.st_ctim.tv_sec * 1000000000LL + after.st_ctim.tv_nsec;
    const long long startedNs = started.tv_sec * 1000000000LL + started.tv_nsec;
    oneVersion = changedNs < startedNs - kSettledMs * 1000000LL;
    struct stat later;
    if (oneVersion) SleepMilliseconds(static_cast<unsigned>(kSettledMs));
    oneVersion = oneVersion && ::fstat(fd, &later) == 0 && same(after, later);
  }
  ::close(fd);
  if (!ok) return false;
  if (!oneVersion) {
    errno = EAGAIN;
    bytes.clear();
    return Fail();
  }
  return true;
}

bool WriteFileReplacing(const std::wstring& path, const ByteSource& source, size_t expectedBytes) {
  // Not cleared: the source fills what is written.
  const size_t room = WritePieceFor(expectedBytes);
  std::unique_ptr<char[]> piece(new char[room]);
  const std::string target = NativePath(path);
  // One fixed name beside the target: a save after a killed one replaces
  // the leftover instead of adding another file.
  const std::string temp = target + kSavingSuffix;

  struct stat st;
  const bool existing = ::stat(target.c_str(), &st) == 0;
  if (existing && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return Fail();
  }

  // The new file is always created, never opened through a link: whatever
  // already has the name (the leftover of a killed save, or anything else)
  // is removed and the creation tried once more.
  // A new target gets the usual permissions less the umask (applied by open).
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temp.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST) {
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return Fail();
    fd = ::open(temp.c_str(), flags, 0666);
  }
  if (fd < 0) return Fail();

  bool ok = true;
  if (existing) {
    // The replacement keeps the owner and group where this process may set
    // them (the group alone when only that is allowed), then the permission
    // bits (after the owner, which would clear set-id bits).
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ok = ::fchmod(fd, st.st_mode & 07777) == 0 || Fail();
  }
  for (size_t size = ok ? source(piece.get(), room) : 0; size != 0;
       size = ok ? source(piece.get(), room) : 0) {
    size_t done = 0;
    while (ok && done < size) {
      ssize_t n = ::write(fd, piece.get() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        ok = Fail();
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  ok = ok && (::fsync(fd) == 0 || Fail());
  ok = (::close(fd) == 0 || Fail()) && ok;
  ok = ok && (::rename(temp.c_str(), target.c_str()) == 0 || Fail());
  if (!ok) {
    int saved = g_lastError;
    ::unlink(temp.c_str());
    g_lastError = saved;
    return false;
  }
  // Make the rename itself durable.
  std::string folder = target.substr(0, target.rfind('/') + 1);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void PreferLargePages(void* data, size_t bytes) {
  // Below a few large pages the advice would cost more than it saves.
  constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
  if (bytes < 4 * kLargePage) return;
  const uintptr_t start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
  if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::wstring LastErrorText() {
  std::string message = std::strerror(g_lastError);
  size_t cut = message.find_first_of("\r\n");
  if (cut != std::string::npos) message.resize(cut);
  return Widen(message);
}

void SleepMilliseconds(unsigned milliseconds) {
  struct timespec wait = {static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
