// POSIX side of the log writer's seam. Paths become UTF-8 with "/" for every
// backslash; "not shared" is an exclusive flock, which every opener of a log
// honours.
#include "common/platform/LogIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/Utf8.h"

namespace logio {

namespace {

std::string NativePath(const std::wstring& path) { return PosixPathBytes(path); }

tm LocalNow() {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  return local;
}

}  // namespace

FileHandle OpenAppendExclusive(const std::wstring& path) {
  if (path.empty()) return kNoFile;
  int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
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

std::int64_t FileSize(const std::wstring& path) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool RenameReplacing(const std::wstring& from, const std::wstring& to) {
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}


std::uint32_t TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000u +
                                    static_cast<unsigned long long>(ts.tv_nsec) / 1000000u);
}

void LocalTimeOfDay(int& hour, int& minute, int& second) {
  tm local = LocalNow();
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

void LocalDate(int& year, int& month, int& day) {
  tm local = LocalNow();
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
}

}  // namespace logio
