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

// The result text for the exception being handled: a size past what a
// string can hold is a file too large; anything else is memory running out.
std::wstring ExceptionText(const wchar_t* noMemory) {
  try {
    throw;
  } catch (const std::length_error&) {
    return kTooLarge;
  } catch (...) {
    return noMemory;
  }
}

}  // namespace

bool CXmlDoc::LoadText(const std::wstring& path) {
  try {
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes)) {
      m_result = platform::LastErrorText();
      return false;
    }
    // The file is read in one piece and decoded straight from that buffer,
    // in one pass, into a text with room for the most units the bytes can
    // give. Each unit takes at least one byte, so a file no larger than the
    // limit always fits; a larger one is counted before anything is allocated.
    const size_t size = bytes.size();
    if (size > TextLengthLimit() && Utf8ToWide(bytes.data(), size, nullptr) > TextLengthLimit()) {
      m_result = kTooLarge;
      return false;
    }
    // A large text is asked for large pages before its first touch: a fault
    // per small page is most of the cost of filling a fresh buffer.
    std::wstring decoded;
    decoded.reserve(size);
    platform::PreferLargePages(&decoded[0], decoded.capacity() * sizeof(wchar_t));
    decoded.resize(size);
    const size_t count = size == 0 ? 0 : Utf8ToWide(bytes.data(), size, &decoded[0]);
    decoded.resize(count);
    m_text.swap(decoded);
    m_result = kLabel + std::to_wstring(size) + L" bytes to " + std::to_wstring(count) + L" wide chars";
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
      const size_t n = WideToUtf8(m_text.data() + at, chars - at, buffer, room, &used);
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
