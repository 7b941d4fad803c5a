// CXmlDoc's files: UTF-8 bytes in, UTF-8 bytes out, read and written whole.
#include <new>
#include <string>

#include "platform/Platform.h"
#include "common/Utf8.h"
#include "xml/XmlDoc.h"

namespace {

const wchar_t kLabel[] = L"";  // the encoding label of the result texts: always empty

}  // namespace

bool CXmlDoc::LoadText(const std::wstring& path) {
  std::string bytes;
  try {
    if (!platform::ReadFileBytes(path, bytes)) {
      m_result = platform::LastErrorText();
      return false;
    }
  } catch (const std::bad_alloc&) {
    m_result = L"Not enough memory to read the file";
    return false;
  }
  if (bytes.size() > 0x7FFFFFFF) {
    m_result = L"File too large";
    return false;
  }
  const int32_t size = static_cast<int32_t>(bytes.size());
  int32_t count = 0;
  if (size != 0) {
    count = Utf8ToWide(bytes.data(), size, nullptr);
    std::wstring decoded;
    try {
      decoded.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      m_result = L"Not enough memory to read the file";
      return false;
    }
    // resize() leaves room for the terminating 0 that the decoder writes.
    Utf8ToWide(bytes.data(), size, &decoded[0]);
    m_text.swap(decoded);
  } else {
    m_text.clear();
  }
  m_result = kLabel + std::to_wstring(size) + L" bytes to " + std::to_wstring(count) + L" wide chars";
  return true;
}

bool CXmlDoc::SaveText(const std::wstring& path) {
  const int32_t chars = static_cast<int32_t>(m_text.size());
  std::string bytes;
  if (chars != 0) {
    const int count = WideToUtf8(m_text.c_str(), nullptr, 0);
    try {
      bytes.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      m_result = L"Not enough memory to write the file";
      return false;
    }
    WideToUtf8(m_text.c_str(), &bytes[0], count + 1);
  }
  bool ok;
  try {
    ok = platform::WriteFileReplacing(path, bytes);
  } catch (const std::bad_alloc&) {
    m_result = L"Not enough memory to write the file";
    return false;
  }
  if (!ok) {
    m_result = platform::LastErrorText();
    return false;
  }
  m_result = std::to_wstring(chars) + L" wide chars to " + kLabel + std::to_wstring(bytes.size()) +
             L" bytes";
  return true;
}
