// The merge of a saved CommonConfig.xml into a newly installed one: the
// user's brand, platform, language and customer details are carried over;
// every other character of the new file stays as installed.
#pragma once

#include <string>

// What one merge did: the restore step's result, and what its log line says.
// The log names elements and counts only; the values are the customer's.
struct MergeOutcome {
  bool ok = false;
  int valuesCarried = 0;  // listed attributes and contents set in the new document
  std::wstring failure;   // when not ok: the file concerned and what went wrong
};

// Reads and parses both files, copies the listed attributes and contents by
// element name from the saved document into the new one, and writes the new
// one back. Not ok, writing nothing, when either file cannot be read or is not
// well formed; ok otherwise, whatever was found, copied or written.
MergeOutcome MergeCommonConfig(const std::wstring& savedFile, const std::wstring& newFile);
