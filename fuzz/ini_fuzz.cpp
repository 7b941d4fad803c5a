// Arbitrary bytes through the INI reader's line cutting and classification,
// checking what every load must guarantee: one record per line that rebuilds
// the line, unique sections and keys, indices rising in file order, lookups
// that agree with a plain walk, and a rebuilt file that loads to the same model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ini/FileIni.h"

namespace {

#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      __builtin_printf("check failed: %s (line %d)\n", #cond, __LINE__); \
      std::abort();                                                   \
    }                                                                 \
  } while (0)

bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

bool AllSpace(const std::wstring& s) {
  for (wchar_t c : s)
    if (!IsSpace(c)) return false;
  return true;
}

size_t SkipSpace(const std::wstring& s, size_t from) {
  while (from < s.size() && IsSpace(s[from])) ++from;
  return from;
}

std::wstring Fold(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return s;
}

// A trailer as loading leaves it: ";" before its first non-blank, unless that is ";".
std::wstring FixTrailer(std::wstring t) {
  size_t first = SkipSpace(t, 0);
  if (first < t.size() && t[first] != L';') t.insert(first, 1, L';');
  return t;
}

// One line back from its record.
std::wstring Rebuild(const CFileIni& ini, const CLinea& rec) {
  if (rec.kind == CLinea::KIND_SECTION)
    return rec.indent + L"[" + ini.sections[rec.section].name + L"]" + rec.text;
  if (rec.kind == CLinea::KIND_KEY) {
    const CFileIni::Entry& e = ini.sections[rec.section].entries[rec.entry];
    return rec.indent + e.key + rec.spaceBeforeEquals + L"=" + rec.spaceAfterEquals + e.value;
  }
  return rec.text;
}

int LinearFindSection(const CFileIni& ini, const std::wstring& name) {
  for (size_t i = 0; i < ini.sections.size(); ++i)
    if (Fold(ini.sections[i].name) == Fold(name)) return static_cast<int>(i);
  return -1;
}

int LinearFindKey(const CFileIni& ini, int s, const std::wstring& key) {
  if (s < 0 || static_cast<size_t>(s) >= ini.sections.size()) return -1;
  const auto& entries = ini.sections[s].entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (Fold(entries[i].key) == Fold(key)) return static_cast<int>(i);
  return -1;
}

void CheckModel(const CFileIni& ini, const std::vector<std::wstring>& input) {
  CHECK(ini.lines.size() == input.size());
  std::set<std::wstring> sectionNames;
  std::vector<size_t> keyLines(ini.sections.size(), 0);
  int headers = 0;
  int current = -1;
  for (size_t i = 0; i < input.size(); ++i) {
    const CLinea& rec = ini.lines[i];
    const std::wstring& line = input[i];
    const size_t start = SkipSpace(line, 0);
    if (rec.kind == CLinea::KIND_TEXT) {
      CHECK(rec.indent.empty() && rec.spaceBeforeEquals.empty() && rec.spaceAfterEquals.empty());
      CHECK(rec.section == -1 && rec.entry == -1);
      const bool keptAsIs = start == line.size() || line[start] == L';';
      CHECK(rec.text == (keptAsIs ? line : L";" + line));
    } else if (rec.kind == CLinea::KIND_SECTION) {
      CHECK(rec.section == headers);
      CHECK(rec.entry == -1 && rec.spaceBeforeEquals.empty() && rec.spaceAfterEquals.empty());
      CHECK(rec.indent == line.substr(0, start));
      size_t open = start;
      while (open < line.size() && line[open] == L'[') ++open;
      CHECK(open > start);
      const std::wstring& name = ini.sections[rec.section].name;
      CHECK(name.find(L']') == std::wstring::npos);
      CHECK(line.compare(open, name.size(), name) == 0);
      CHECK(open + name.size() < line.size() && line[open + name.size()] == L']');
      CHECK(rec.text == FixTrailer(line.substr(open + name.size() + 1)));
      CHECK(sectionNames.insert(Fold(name)).second);
      current = headers++;
    } else {
      CHECK(rec.kind == CLinea::KIND_KEY);
      CHECK(current >= 0 && rec.section == current);
      CHECK(rec.entry == static_cast<int>(keyLines[current]));
      ++keyLines[current];
      const CFileIni::Entry& e = ini.sections[rec.section].entries[rec.entry];
      CHECK(!e.key.empty() && e.key.find_first_of(L"[;=") == std::wstring::npos);
      CHECK(!IsSpace(e.key[0]) && !IsSpace(e.key.back()));
      CHECK(e.value.empty() || !IsSpace(e.value[0]));
      CHECK(AllSpace(rec.indent) && AllSpace(rec.spaceBeforeEquals) && AllSpace(rec.spaceAfterEquals));
      CHECK(Rebuild(ini, rec) == line);
    }
  }
  CHECK(static_cast<size_t>(headers) == ini.sections.size());
  for (size_t s = 0; s < ini.sections.size(); ++s) {
    const auto& entries = ini.sections[s].entries;
    CHECK(keyLines[s] == entries.size());
    std::set<std::wstring> keys;
    for (size_t j = 0; j < entries.size(); ++j) {
      CHECK(keys.insert(Fold(entries[j].key)).second);
      CHECK(ini.FindKey(static_cast<int>(s), entries[j].key) == static_cast<int>(j));
      CHECK(ini.FindKey(static_cast<int>(s), Fold(entries[j].key)) == static_cast<int>(j));
    }
    CHECK(ini.FindSection(ini.sections[s].name) == static_cast<int>(s));
    CHECK(ini.FindSection(Fold(ini.sections[s].name)) == static_cast<int>(s));
  }
  // Lookups of arbitrary names agree with a plain walk (keys in every section
  // only while that stays cheap).
  const bool everySection = input.size() * ini.sections.size() <= 20000;
  for (const std::wstring& probe : input) {
    const int s = ini.FindSection(probe);
    CHECK(s == LinearFindSection(ini, probe));
    for (size_t t = 0; t < ini.sections.size(); ++t)
      if (everySection || static_cast<int>(t) == s)
        CHECK(ini.FindKey(static_cast<int>(t), probe) == LinearFindKey(ini, static_cast<int>(t), probe));
    CHECK(ini.FindKey(-1, probe) == -1 && ini.FindKey(static_cast<int>(ini.sections.size()), probe) == -1);
  }
}

bool SameModel(const CFileIni& a, const CFileIni& b) {
  if (a.lines.size() != b.lines.size() || a.sections.size() != b.sections.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i) {
    const CLinea& x = a.lines[i];
    const CLinea& y = b.lines[i];
    if (x.indent != y.indent || x.kind != y.kind || x.text != y.text ||
        x.spaceBeforeEquals != y.spaceBeforeEquals || x.spaceAfterEquals != y.spaceAfterEquals ||
        x.section != y.section || x.entry != y.entry)
      return false;
  }
  for (size_t s = 0; s < a.sections.size(); ++s) {
    if (a.sections[s].name != b.sections[s].name) return false;
    if (a.sections[s].entries.size() != b.sections[s].entries.size()) return false;
    for (size_t j = 0; j < a.sections[s].entries.size(); ++j)
      if (a.sections[s].entries[j].key != b.sections[s].entries[j].key ||
          a.sections[s].entries[j].value != b.sections[s].entries[j].value)
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::wstring> input;
  CFileIni::SplitLines(bytes, input);

  // The lines joined with CR LF give the bytes back.
  std::string joined;
  for (size_t i = 0; i < input.size(); ++i) {
    if (i) joined += "\r\n";
    for (wchar_t c : input[i]) {
      CHECK(c >= 0 && c <= 255);
      joined += static_cast<char>(c);
    }
  }
  CHECK(joined == bytes);

  CFileIni ini;
  ini.ClassifyLines(input);
  CheckModel(ini, input);

  // Load's way, straight from the bytes, gives the same model.
  CFileIni fromBytes;
  fromBytes.ClassifyBytes(bytes);
  CHECK(SameModel(ini, fromBytes));

  // The rebuilt file is a fixed point: it loads to the same model.
  std::vector<std::wstring> rebuilt;
  for (const CLinea& rec : ini.lines) rebuilt.push_back(Rebuild(ini, rec));
  CFileIni again;
  again.ClassifyLines(rebuilt);
  CHECK(SameModel(ini, again));
  return 0;
}
