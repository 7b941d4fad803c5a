// The merge of a saved CommonConfig.xml into a newly installed one: the
// user's brand, platform, language and customer details are carried over;
// every other character of the new file stays as installed.
#pragma once

#include <string>

// What one merge did: the restore step's result, and what its log line says.
// The log names files, elements and counts only; the values are the
// customer's and never appear here.
struct MergeOutcome {
  bool ok = false;
  int valuesCarried = 0;  // listed attributes and contents actually set in the new document
  int valuesNotSet = 0;   // listed values found in both documents that could not be set
  std::wstring failure;   // when not ok: the file concerned and what went wrong
};

// Reads and parses both files, copies the listed attributes and contents by
// element name from the saved document into the new one, and writes the new
// one back. Not ok, writing nothing, when either file cannot be read or is not
// well formed. Also not ok when a value could not be set (the values that
// could be set are still saved) or when the save fails (the new file then
// stays exactly as it was). An element missing from either document, and a
// new element holding child elements (its content is kept as installed), are
// skipped without failing.
MergeOutcome MergeCommonConfig(const std::wstring& savedFile, const std::wstring& newFile);
