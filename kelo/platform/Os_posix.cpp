// POSIX side of kelo's platform seam. Paths are converted from UTF-16 to UTF-8;
// "not shared" is an exclusive flock, which every opener of the log honours.
#include "platform/Os.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace os {

namespace {

// UTF-8 form of a UTF-16 path; a lone surrogate becomes U+FFFD.
std::string PathToUtf8(const std::wstring& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned long c = static_cast<unsigned long>(path[i]) & 0xFFFF;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() &&
        (path[i + 1] & 0xFFFF) >= 0xDC00 && (path[i + 1] & 0xFFFF) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + ((path[i + 1] & 0xFFFF) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

FileHandle OpenAppendExclusive(const std::wstring& path) {
  if (path.empty()) return kNoFile;
  int fd = open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return kNoFile;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return kNoFile;
  }
  return fd;
}

bool SeekToEnd(FileHandle file) {
  return lseek(static_cast<int>(file), 0, SEEK_END) != static_cast<off_t>(-1);
}

bool WriteBytes(FileHandle file, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(static_cast<int>(file), p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) close(static_cast<int>(file));  // also drops the flock
}

bool RemoveFile(const std::wstring& path) { return unlink(PathToUtf8(path).c_str()) == 0; }

std::uint32_t TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000u +
                                    static_cast<unsigned long long>(ts.tv_nsec) / 1000000u);
}

void LocalTimeOfDay(int& hour, int& minute, int& second) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

}  // namespace os
