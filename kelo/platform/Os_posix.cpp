// POSIX side of kelo's platform seam. Paths are converted from UTF-16 to UTF-8.
#include "platform/Os.h"

#include <unistd.h>

#include "common/Utf8.h"

namespace os {

bool RemoveFile(const std::wstring& path) {
  return unlink(WideToUtf8(path).c_str()) == 0;
}

}  // namespace os
