// Win32 side of the log writer's seam.
#include "common/platform/LogIo.h"

#include <windows.h>

namespace logio {

FileHandle OpenAppendExclusive(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0 /* no sharing */, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoFile;
  return reinterpret_cast<FileHandle>(h);
}

bool SeekToEnd(FileHandle file) {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), zero, nullptr, FILE_END) != 0;
}

bool WriteBytes(FileHandle file, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(file), p, chunk, &written, nullptr) || written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

std::int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RenameReplacing(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}


std::uint32_t TickCount() { return GetTickCount(); }

void LocalTimeOfDay(int& hour, int& minute, int& second) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  hour = st.wHour;
  minute = st.wMinute;
  second = st.wSecond;
}

void LocalDate(int& year, int& month, int& day) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  year = st.wYear;
  month = st.wMonth;
  day = st.wDay;
}

}  // namespace logio
