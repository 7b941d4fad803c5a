// CLogFile: a log writer, one line per Write. The file is opened for each
// line and closed again, so every line is on disk when Write returns and other
// processes can read the log between lines.
//
// Line: the tick count as "%ld", " - ", the local time as "%H:%M:%S", a blank,
// the message, CR LF; one byte per character (see ToTextModeBytes).
#pragma once

#include <cstdint>
#include <string>

#include "common/TextFile.h"

class CLogFile {
 public:
  // Where the prefix takes its tick count and time of day from; the platform's
  // clock unless a test sets its own.
  typedef std::uint32_t (*TickCountFn)();
  typedef void (*TimeOfDayFn)(int& hour, int& minute, int& second);

  // The longest message, in UTF-16 code units; longer ones are cut.
  static const size_t kMaxMessage = 10240 - 1;

  CLogFile();
  ~CLogFile();

  void SetFileName(const std::wstring& strFileName);
  // Formats a message (see Format.h for the directives) and appends it as one
  // line. A line that cannot be written is lost; nothing is reported.
  void Write(const wchar_t* format, ...);

  // When the log file holds more than `limit` bytes, renames it to
  // `oldName`, replacing an older one, so that the next line starts a new
  // file. False when it was not renamed (small enough, missing, or the rename
  // failed).
  bool RotateIfLarger(std::int64_t limit, const std::wstring& oldName);

  void SetClock(TickCountFn tickCount, TimeOfDayFn timeOfDay);

 private:
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  CTextFile m_file;
  bool m_bOpen;
  bool m_bEnabled;
  std::wstring m_strFileName;
  TickCountFn m_pfnTickCount;
  TimeOfDayFn m_pfnTimeOfDay;
};
