#include "platform/XcopyEngine.h"

#include <fcntl.h>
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

// True when both files hold the same bytes.
bool SameContent(const std::string& a, const std::string& b) {
  int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  std::vector<char> ba(kChunk), bb(kChunk);
  while (same) {
    ssize_t na = ReadFull(fa, ba.data(), kChunk);
    ssize_t nb = ReadFull(fb, bb.data(), kChunk);
    if (na < 0 || na != nb || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) {
      same = false;
    } else if (na == 0) {
      break;
    }
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// Copies one file's bytes, permission bits and modification time; with
// `verify` the written file is read back and compared.
int CopyOneFile(const std::string& from, const std::string& to, const NativeCopy& copy) {
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) return kXcopyWriteFailed;
  if (!copy.overwrite && ::access(to.c_str(), F_OK) == 0) return kXcopyOk;

  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return kXcopyWriteFailed;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    ::close(in);
    return kXcopyWriteFailed;
  }
  std::vector<char> buffer(kChunk);
  bool ok = true;
  for (;;) {
    ssize_t n = ReadFull(in, buffer.data(), buffer.size());
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    if (!WriteFull(out, buffer.data(), static_cast<size_t>(n))) { ok = false; break; }
  }
  ::close(in);
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && ::futimens(out, times) == 0;
  ok = (::close(out) == 0) && ok;
  if (ok && copy.verify) ok = SameContent(from, to);
  return ok ? kXcopyOk : kXcopyWriteFailed;
}

// Creates a folder and its missing parents.
bool MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec && fs::is_directory(folder, ec);
}

// True when `folder` itself holds an entry that is not a folder.
bool HoldsFiles(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!fs::is_directory(it->path(), ec)) return true;
  return false;
}

// Copies the entries of `from` into `to`; sub-folders only with /e.
int CopyFolder(const fs::path& from, const fs::path& to, const NativeCopy& copy) {
  std::error_code ec;
  fs::directory_iterator it(from, ec);
  if (ec) return kXcopyWriteFailed;
  if (!MakeFolder(to)) return kXcopyWriteFailed;
  int result = kXcopyOk;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return kXcopyWriteFailed;
    const fs::path entry = it->path();
    std::error_code sec;
    bool isLink = it->is_symlink(sec);
    bool isFolder = fs::is_directory(entry, sec);
    int step = kXcopyOk;
    if (isFolder) {
      if (!copy.subfolders || isLink) continue;
      step = CopyFolder(entry, to / entry.filename(), copy);
    } else {
      step = CopyOneFile(entry.string(), (to / entry.filename()).string(), copy);
    }
    if (step != kXcopyOk) result = step;
  }
  return result;
}

}  // namespace

int RunNativeCopy(const NativeCopy& copy) {
  std::error_code ec;
  const fs::path source(copy.source);
  const fs::path destination(copy.destination);
  if (!fs::exists(source, ec)) return kXcopyNotFound;

  if (fs::is_directory(source, ec)) {
    // Without /e a folder with no file of its own creates nothing; with /e
    // the tree is copied even when it holds only (empty) folders.
    if (!copy.subfolders && !HoldsFiles(source)) return kXcopyOk;
    return CopyFolder(source, destination, copy);
  }

  fs::path target = destination;
  bool intoFolder = copy.destinationIsFolder || fs::is_directory(destination, ec);
  if (intoFolder) {
    if (!MakeFolder(destination)) return kXcopyWriteFailed;
    target = destination / source.filename();
  } else if (!destination.parent_path().empty() && !MakeFolder(destination.parent_path())) {
    return kXcopyWriteFailed;
  }
  return CopyOneFile(source.string(), target.string(), copy);
}

}  // namespace platform
