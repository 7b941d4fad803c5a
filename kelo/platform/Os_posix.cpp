// POSIX side of kelo's platform seam. Paths are converted from UTF-16 to UTF-8.
#include "platform/Os.h"

#include <unistd.h>

#include "common/Utf8.h"

namespace os {

bool RemoveFile(const std::wstring& path) {
  int size = WideToUtf8(path.c_str(), nullptr, 0);
  std::string native(static_cast<size_t>(size), '\0');
  WideToUtf8(path.c_str(), native.data(), size + 1);
  return unlink(native.c_str()) == 0;
}

}  // namespace os
