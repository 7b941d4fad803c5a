// CXmlDoc's files: UTF-8 bytes in, UTF-8 bytes out, read and written whole.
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

}  // namespace

bool CXmlDoc::LoadText(const std::wstring& path) {
  try {
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes)) {
      m_result = platform::LastErrorText();
      return false;
    }
    const size_t size = bytes.size();
    // Each unit takes at least one byte, so a file no larger than the limit
    // always fits; a larger one is counted before anything is allocated.
    if (size > TextLengthLimit() && Utf8ToWide(bytes.data(), size, nullptr) > TextLengthLimit()) {
      m_result = kTooLarge;
      return false;
    }
    std::wstring decoded(size, L'\0');  // room for the most units the bytes can give
    const size_t count = size == 0 ? 0 : Utf8ToWide(bytes.data(), size, &decoded[0]);
    decoded.resize(count);
    m_text.swap(decoded);
    m_result = kLabel + std::to_wstring(size) + L" bytes to " + std::to_wstring(count) + L" wide chars";
    return true;
  } catch (const std::bad_alloc&) {
    m_result = kNoMemoryToRead;
  } catch (const std::length_error&) {
    m_result = kTooLarge;
  } catch (const std::exception&) {
    m_result = kNoMemoryToRead;
  }
  return false;
}

bool CXmlDoc::SaveText(const std::wstring& path) {
  try {
    const size_t chars = m_text.size();
    std::string bytes;
    if (chars != 0) {
      const size_t count = WideToUtf8(m_text.data(), chars, nullptr, 0);
      bytes.resize(count);
      WideToUtf8(m_text.data(), chars, &bytes[0], count);
    }
    if (!platform::WriteFileReplacing(path, bytes)) {
      m_result = platform::LastErrorText();
      return false;
    }
    m_result = std::to_wstring(chars) + L" wide chars to " + kLabel + std::to_wstring(bytes.size()) +
               L" bytes";
    return true;
  } catch (const std::bad_alloc&) {
    m_result = kNoMemoryToWrite;
  } catch (const std::length_error&) {
    m_result = kTooLarge;
  } catch (const std::exception&) {
    m_result = kNoMemoryToWrite;
  }
  return false;
}
