// CTextFile: the text file object of a log. Opened for appending and not
// shared while open; text mode: each line feed goes out as CR LF and each
// character as one byte.
#pragma once

#include <string>

#include "common/platform/LogIo.h"

// The bytes of a text in the log's text mode: LF becomes CR LF; U+0000 to
// U+00FF become the byte of the same value (ISO-8859-1); any other character
// (a surrogate pair counts as one) becomes "?".
std::string ToTextModeBytes(const std::wstring& text);

class CTextFile {
 public:
  CTextFile();
  ~CTextFile();  // closes the file when still open

  // Opens a file for writing: created when missing, never truncated, shared
  // with no other opener. False when it cannot be opened.
  bool OpenForAppend(const std::wstring& path);
  bool IsOpen() const { return m_hFile != logio::kNoFile; }
  bool SeekToEnd();
  // Writes the text in text mode at the file position.
  bool WriteString(const std::wstring& text);
  void Close();

 private:
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  logio::FileHandle m_hFile;
};
