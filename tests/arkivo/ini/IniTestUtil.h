// Helpers shared by the INI tests: expected records and the rebuilding of a
// file's lines from a loaded model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini/FileIni.h"

namespace initest {

// One expected CLinea.
struct Rec {
  int kind;
  std::wstring indent;
  std::wstring text;
  std::wstring spaceBeforeEquals;
  std::wstring spaceAfterEquals;
  int section;
  int entry;
};

inline Rec Text(const std::wstring& text) { return {CLinea::KIND_TEXT, L"", text, L"", L"", -1, -1}; }
inline Rec Header(const std::wstring& indent, const std::wstring& trailer, int section) {
  return {CLinea::KIND_SECTION, indent, trailer, L"", L"", section, -1};
}
inline Rec Key(const std::wstring& indent, const std::wstring& before, const std::wstring& after, int section,
               int entry) {
  return {CLinea::KIND_KEY, indent, L"", before, after, section, entry};
}

// One expected section: its name and its entries as key/value pairs.
struct Sec {
  std::wstring name;
  std::vector<std::pair<std::wstring, std::wstring>> entries;
};

inline void ExpectLines(const CFileIni& ini, const std::vector<Rec>& expected) {
  ASSERT_EQ(ini.lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const CLinea& got = ini.lines[i];
    const Rec& want = expected[i];
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.indent, want.indent);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.spaceBeforeEquals, want.spaceBeforeEquals);
    EXPECT_EQ(got.spaceAfterEquals, want.spaceAfterEquals);
    EXPECT_EQ(got.section, want.section);
    EXPECT_EQ(got.entry, want.entry);
  }
}

inline void ExpectSections(const CFileIni& ini, const std::vector<Sec>& expected) {
  ASSERT_EQ(ini.sections.size(), expected.size());
  for (size_t s = 0; s < expected.size(); ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    EXPECT_EQ(ini.sections[s].name, expected[s].name);
    ASSERT_EQ(ini.sections[s].entries.size(), expected[s].entries.size());
    for (size_t j = 0; j < expected[s].entries.size(); ++j) {
      EXPECT_EQ(ini.sections[s].entries[j].key, expected[s].entries[j].first);
      EXPECT_EQ(ini.sections[s].entries[j].value, expected[s].entries[j].second);
    }
  }
}

// The line a record stands for: a header as "[" name "]" trailer, a key line
// as key, blanks, "=", blanks, value, a text line as its text.
inline std::wstring RebuildLine(const CFileIni& ini, const CLinea& rec) {
  if (rec.kind == CLinea::KIND_SECTION) return rec.indent + L"[" + ini.sections[rec.section].name + L"]" + rec.text;
  if (rec.kind == CLinea::KIND_KEY) {
    const CFileIni::Entry& e = ini.sections[rec.section].entries[rec.entry];
    return rec.indent + e.key + rec.spaceBeforeEquals + L"=" + rec.spaceAfterEquals + e.value;
  }
  return rec.text;
}

inline std::vector<std::wstring> Rebuild(const CFileIni& ini) {
  std::vector<std::wstring> out;
  for (const CLinea& rec : ini.lines) out.push_back(RebuildLine(ini, rec));
  return out;
}

}  // namespace initest
