// The merge of a saved CommonConfig.xml into a newly installed one: the
// user's brand, platform, language and customer details are carried over;
// every other character of the new file stays as installed.
#pragma once

#include <string>

// Reads and parses both files, copies the listed attributes and contents by
// element name from the saved document into the new one, and writes the new
// one back. False, writing nothing, when either file cannot be read or is not
// well formed; true otherwise, whatever was found, copied or written.
bool MergeCommonConfig(const std::wstring& savedFile, const std::wstring& newFile);
