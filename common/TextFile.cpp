/*
 * Turns log text into its one-byte text-mode form and writes it through a logio handle. CTextFile
 * keeps that handle, with kNoFile meaning closed, and every write checks IsOpen first.
 */
#include "common/TextFile.h"

std::string ToTextModeBytes(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned long c = static_cast<unsigned long>(text[i]);
    if (c == L'\n') {
      bytes += "\r\n";
    } else if (c <= 0xFF) {
      bytes += static_cast<char>(c);
    } else {
      // No one-byte form. A surrogate pair is one character: one "?".
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
          static_cast<unsigned long>(text[i + 1]) >= 0xDC00 &&
          static_cast<unsigned long>(text[i + 1]) <= 0xDFFF)
        ++i;
      // A surrogate pair's two units produce this single "?": U+1F600, stored as D83D DE00, gives
      // one byte.
      bytes += '?';
    }
  }
  return bytes;
}

CTextFile::CTextFile() : m_hFile(logio::kNoFile) {}

CTextFile::~CTextFile() { Close(); }

bool CTextFile::OpenForAppend(const std::wstring& path) {
  // Closing first keeps a reopen from holding two handles at once.
  Close();
  m_hFile = logio::OpenAppendExclusive(path);
  return IsOpen();
}

bool CTextFile::SeekToEnd() { return IsOpen() && logio::SeekToEnd(m_hFile); }

bool CTextFile::WriteString(const std::wstring& text) {
  return IsOpen() && logio::WriteBytes(m_hFile, ToTextModeBytes(text));
}

void CTextFile::Close() {
  logio::CloseFile(m_hFile);
  m_hFile = logio::kNoFile;
}
