// CXmlDoc's files: UTF-8 bytes in, UTF-8 bytes out.
// The converters are lossless, so a load followed by a save with no edit
// writes back exactly the bytes that were read.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"
#include "common/Utf8.h"
#include "xml/XmlDoc.h"

namespace {

const wchar_t kLabel[] = L"";  // the encoding label of the result texts: always empty
const wchar_t kTooLarge[] = L"File too large";
const wchar_t kNoMemoryToRead[] = L"Not enough memory to read the file";
const wchar_t kNoMemoryToWrite[] = L"Not enough memory to write the file";

// Bytes decoded at a time while loading.
constexpr size_t kDecodeStep = 8192;

// The result text for the exception being handled: a size past what a
// string can hold is a file too large; anything else is memory running out.
const wchar_t* ExceptionText(const wchar_t* noMemory) {
  try {
    throw;
  } catch (const std::length_error&) {
    return kTooLarge;
  } catch (...) {
    return noMemory;
  }
}

// Counts the units a file decodes to, piece by piece, and stops as soon as
// they pass `limit`: how a file of more bytes than the limit is found to fit
// or not without holding any of it. False when the file cannot be read or
// its count passes the limit (`tooLarge`).
bool CountUnits(const std::wstring& path, size_t limit, size_t& units, bool& tooLarge) {
  Utf8Pieces pieces;
  units = 0;
  tooLarge = false;
  return platform::ReadFilePieces(
      path, [](unsigned long long) { return true; },
      [&](const char* piece, size_t bytes, bool last) {
        units += Utf8PieceToUtf16(pieces, piece, bytes, last, nullptr);
        tooLarge = units > limit;
        return !tooLarge;
      });
}

}  // namespace

bool CXmlDoc::LoadText(const std::wstring& path) {
  try {
    // The file comes in pieces, each decoded as it comes: no copy of the
    // whole file is ever held beside the text. A piece is decoded a few
    // thousand bytes at a time into a small buffer that stays in the cache
    // and appended from there, so the text is written once, never first
    // filled with zeros.
    XmlText decoded;
    Utf8Pieces pieces;
    XmlChar units[kDecodeStep + 4];  // a step's bytes and the at most 3 held back
    unsigned long long size = 0;
    bool needsCount = false;           // a file past the limit, not yet counted
    bool countedFirst = false;         // ... and counted: `counted` units
    size_t counted = 0;
    const wchar_t* refusal = nullptr;  // why a sink stopped the read
    const auto sized = [&](unsigned long long bytes) {
      size = bytes;
      // Each unit takes at least one byte, so a file no larger than the
      // limit always fits a text of one unit a byte, reserved once. A
      // larger file is counted first and reserved as counted. A large text
      // is asked for large pages before its first touch: a fault per small
      // page is most of the cost of filling a fresh buffer.
      if (bytes > TextLengthLimit() && !countedFirst) {
        needsCount = true;
        return false;
      }
      try {
        decoded.reserve(bytes > TextLengthLimit() ? counted : static_cast<size_t>(bytes));
        platform::PreferLargePages(&decoded[0], decoded.capacity() * sizeof(XmlChar));
      } catch (const std::exception&) {
        refusal = ExceptionText(kNoMemoryToRead);
        return false;
      }
      return true;
    };
    const auto take = [&](const char* piece, size_t bytes, bool last) {
      size_t at = 0;
      do {
        const size_t step = bytes - at < kDecodeStep ? bytes - at : kDecodeStep;
        const size_t n = Utf8PieceToUtf16(pieces, piece + at, step, last && at + step == bytes, units);
        at += step;
        if (n > TextLengthLimit() - decoded.size()) {
          refusal = kTooLarge;
          return false;
        }
        try {
          decoded.append(units, n);
        } catch (const std::exception&) {
          refusal = ExceptionText(kNoMemoryToRead);
          return false;
        }
      } while (at < bytes);
      return true;
    };
    bool read = platform::ReadFilePieces(path, sized, take);
    if (!read && needsCount) {
      bool tooLarge = false;
      if (!CountUnits(path, TextLengthLimit(), counted, tooLarge)) {
        m_result = tooLarge ? kTooLarge : platform::LastErrorText();
        return false;
      }
      // Read again, now that the text is known to fit (a file of more bytes
      // than the limit decodes to fewer units only with many bytes a
      // character; the limit is checked again as it is decoded).
      countedFirst = true;
      read = platform::ReadFilePieces(path, sized, take);
    }
    if (!read) {
      m_result = refusal ? refusal : platform::LastErrorText();
      return false;
    }
    m_text.swap(decoded);
    m_result = kLabel + std::to_wstring(size) + L" bytes to " + std::to_wstring(m_text.size()) +
               L" wide chars";
    return true;
  } catch (const std::exception&) {
    m_result = ExceptionText(kNoMemoryToRead);
  }
  return false;
}

bool CXmlDoc::SaveText(const std::wstring& path) {
  try {
    // Encoded piece by piece straight into the file's writes: no whole
    // UTF-8 copy of the text is ever built. A piece holds whole characters
    // and always has room for the longest one.
    const size_t chars = m_text.size();
    size_t at = 0, bytes = 0;
    // The pieces are sized for the usual text, up to 3 bytes a unit; a
    // longer encoding only takes another piece.
    const size_t expected = chars < platform::kWritePiece / 3 ? chars * 3 + 4 : platform::kWritePiece;
    const bool written = platform::WriteFileReplacing(path, [&](char* buffer, size_t room) {
      size_t used = 0;
      const size_t n = Utf16ToUtf8(m_text.data() + at, chars - at, buffer, room, &used);
      at += used;
      bytes += n;
      return n;
    }, expected);
    if (!written) {
      m_result = platform::LastErrorText();
      return false;
    }
    m_result = std::to_wstring(chars) + L" wide chars to " + kLabel + std::to_wstring(bytes) + L" bytes";
    return true;
  } catch (const std::exception&) {
    m_result = ExceptionText(kNoMemoryToWrite);
  }
  return false;
}
