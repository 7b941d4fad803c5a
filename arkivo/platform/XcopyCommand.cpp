#include "platform/XcopyCommand.h"

#include <cwctype>

namespace platform {

const wchar_t kXcopyPrefix[] = L"/c XCOPY ";

bool XcopyArguments(const std::wstring& parameters, std::wstring& arguments) {
  const std::wstring prefix = kXcopyPrefix;
  if (parameters.compare(0, prefix.size(), prefix) != 0) return false;
  arguments = parameters.substr(prefix.size());
  return true;
}

namespace {

// Reads the next blank-separated word at `at`; a word in double quotes runs to
// the next double quote. False at the end of the text or on an open quote.
bool NextWord(const std::wstring& text, size_t& at, std::wstring& word, bool& quoted) {
  while (at < text.size() && text[at] == L' ') ++at;
  if (at >= text.size()) return false;
  quoted = text[at] == L'"';
  if (quoted) {
    size_t close = text.find(L'"', at + 1);
    if (close == std::wstring::npos) return false;
    word = text.substr(at + 1, close - at - 1);
    at = close + 1;
    return at >= text.size() || text[at] == L' ';
  }
  size_t end = text.find(L' ', at);
  if (end == std::wstring::npos) end = text.size();
  word = text.substr(at, end - at);
  at = end;
  return true;
}

// Sets the flag of one switch ("/e", "/i", "/v", "/y", any letter case).
bool ApplySwitch(const std::wstring& word, XcopyCommand& command) {
  if (word.size() != 2 || word[0] != L'/') return false;
  switch (std::towlower(word[1])) {
    case L'e': command.subfolders = true; return true;
    case L'i': command.createFolder = true; return true;
    case L'v': command.verify = true; return true;
    case L'y': command.overwrite = true; return true;
    default: return false;
  }
}

}  // namespace

bool ParseXcopyParameters(const std::wstring& parameters, XcopyCommand& command) {
  std::wstring arguments;
  if (!XcopyArguments(parameters, arguments)) return false;
  command = XcopyCommand();
  int paths = 0;
  size_t at = 0;
  std::wstring word;
  bool quoted = false;
  while (at < arguments.size()) {
    size_t before = at;
    if (!NextWord(arguments, at, word, quoted)) {
      // Only trailing blanks may remain.
      if (arguments.find_first_not_of(L' ', before) != std::wstring::npos) return false;
      break;
    }
    if (!quoted && !word.empty() && word[0] == L'/') {
      if (!ApplySwitch(word, command)) return false;
    } else if (paths == 0) {
      command.source = word;
      ++paths;
    } else if (paths == 1) {
      command.destination = word;
      ++paths;
    } else {
      return false;
    }
  }
  return paths == 2 && !command.source.empty() && !command.destination.empty();
}

}  // namespace platform
