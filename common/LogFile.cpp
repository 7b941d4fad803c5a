/*
 * Appends formatted lines to a log file. Write opens the file each time, seeks to its end,
 * prefixes the message with the clock's tick count and time of day, writes one line and closes the
 * file again. SetClock swaps the clock functions, and RotateIfLarger renames a file that has grown
 * past a size.
 */
#include "common/LogFile.h"

#include <cstdarg>

#include "common/Format.h"

CLogFile::CLogFile()
    : m_bOpen(false),
      m_bEnabled(true),
      m_pfnTickCount(logio::TickCount),
      m_pfnTimeOfDay(logio::LocalTimeOfDay) {}

CLogFile::~CLogFile() { m_file.Close(); }

void CLogFile::SetFileName(const std::wstring& strFileName) { m_strFileName = strFileName; }

bool CLogFile::RotateIfLarger(std::int64_t limit, const std::wstring& oldName) {
  if (m_strFileName.empty() || logio::FileSize(m_strFileName) <= limit) return false;
  return logio::RenameReplacing(m_strFileName, oldName);
}

void CLogFile::SetClock(TickCountFn tickCount, TimeOfDayFn timeOfDay) {
  // A null argument restores the platform's clock function.
  m_pfnTickCount = tickCount != nullptr ? tickCount : logio::TickCount;
  m_pfnTimeOfDay = timeOfDay != nullptr ? timeOfDay : logio::LocalTimeOfDay;
}

void CLogFile::Write(const wchar_t* format, ...) {
  if (!m_bEnabled) return;
  if (m_strFileName.empty()) {
    m_bOpen = false;
    return;
  }
  // When opening fails, m_bOpen stays false and the line is dropped; the next Write tries to open
  // the file again.
  if (!m_bOpen) m_bOpen = m_file.OpenForAppend(m_strFileName);
  if (m_bOpen) {
    m_file.SeekToEnd();
    va_list args;
    va_start(args, format);
    std::wstring message = FormatTextV(format, args);
    va_end(args);
    if (message.size() > kMaxMessage) message.resize(kMaxMessage);

    // The tick count is unsigned but printed signed, as "%ld" of a 32-bit long.
    long tick = static_cast<long>(static_cast<std::int32_t>(m_pfnTickCount()));
    int hour = 0, minute = 0, second = 0;
    m_pfnTimeOfDay(hour, minute, second);
    std::wstring time = FormatText(L"%02d:%02d:%02d", hour, minute, second);
    // Because of the signed conversion, a tick count of 0xFFFFFFFF prints as -1.
    std::wstring prefix = FormatText(L"%ld - %s ", tick, time.c_str());
    m_file.WriteString(prefix + message + L"\n");
  }
  if (m_bEnabled && m_bOpen) {
    m_file.Close();
    m_bOpen = false;
  }
}
