#include "ini/FileIni.h"

#include <cstring>
#include <utility>

#include "platform/Platform.h"

namespace {

const int kOpenAttempts = 3;
const unsigned kOpenPauseMs = 100;

// Blank, tab, line feed, vertical tab, form feed or carriage return.
inline bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// A-Z as a-z; every other code unit unchanged.
inline uint32_t FoldAscii(wchar_t c) {
  uint32_t u = static_cast<uint32_t>(c);
  return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

// A character of a line: a byte of the file stands for the character of the
// same value (0..255).
inline wchar_t CharOf(unsigned char c) { return static_cast<wchar_t>(c); }
inline wchar_t CharOf(wchar_t c) { return c; }

// Index of the first non-white-space character of s[0, n) at or after `from`; n when none.
template <typename Char>
size_t SkipSpace(const Char* s, size_t n, size_t from) {
  while (from < n && IsSpace(CharOf(s[from]))) ++from;
  return from;
}

// Index of the first `c` in s[from, n); n when none.
inline size_t Find(const unsigned char* s, size_t n, size_t from, char c) {
  const void* at = from < n ? std::memchr(s + from, c, n - from) : nullptr;
  return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - s) : n;
}
inline size_t Find(const wchar_t* s, size_t n, size_t from, char c) {
  const wchar_t* at = from < n ? std::char_traits<wchar_t>::find(s + from, n - from, static_cast<wchar_t>(c)) : nullptr;
  return at ? static_cast<size_t>(at - s) : n;
}

// s[from, to) as a text of its own, built in one allocation and one pass.
// (Bytes widen to the characters of the same values, here and wherever a
// text is appended a range of them.)
template <typename Char>
std::wstring Chars(const Char* from, const Char* to) {
  return std::wstring(from, to);
}

// True when the texts are equal with ASCII letter case ignored.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Finishes a hash so that nearby inputs spread over the whole table.
inline uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// Hash of a name with ASCII case folded, for the section `sectionIndex` (-1
// for a section name itself).
uint32_t HashName(const std::wstring& name, int sectionIndex) {
  uint32_t h = 2166136261u;
  for (wchar_t c : name) h = (h ^ FoldAscii(c)) * 16777619u;
  return Mix(h ^ (static_cast<uint32_t>(sectionIndex + 1) * 0x9e3779b1u));
}

// The CR of the first CR LF pair at or after `from`; `end` when there is none.
const char* NextLineEnd(const char* from, const char* end) {
  while (from < end) {
    const char* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(end - from)));
    if (!cr) break;
    if (cr + 1 < end && cr[1] == '\n') return cr;
    from = cr + 1;
  }
  return end;
}

// Number of lines in bytes[from, end): one more than its CR LF pairs.
size_t CountLines(const char* from, const char* end) {
  size_t count = 1;
  for (const char* p = from; (p = NextLineEnd(p, end)) != end; p += 2) ++count;
  return count;
}

// Adds a text line holding s[0, n) with ";" put in front: the line commented out.
template <typename Char>
void AddCommentedOut(std::vector<CLinea>& lines, const Char* s, size_t n) {
  std::wstring& text = lines.emplace_back().text;
  text.reserve(n + 1);
  text += L';';
  text.append(s, s + n);
}

// How many of the lines from `from` up to the next line that starts (after
// white space) with "[" hold an "=": no section has more key lines than that
// unless a broken header line lies among them.
size_t KeyLinesAhead(const char* from, const char* end) {
  size_t count = 0;
  while (from < end) {
    const char* stop = NextLineEnd(from, end);
    const char* p = from;
    while (p < stop && IsSpace(static_cast<unsigned char>(*p))) ++p;
    if (p < stop && *p == '[') break;
    if (p < stop && std::memchr(p, '=', static_cast<size_t>(stop - p))) ++count;
    from = stop == end ? end : stop + 2;
  }
  return count;
}

}  // namespace

bool CFileIni::Load() {
  std::string bytes;
  if (!ReadBytes(path, bytes)) {
    lastError = L"Reading lines failed.";
    return false;
  }
  ClassifyBytes(bytes);
  return true;
}

bool CFileIni::ReadBytes(const std::wstring& filePath, std::string& bytes) {
  bool read = false;
  for (int attempt = 0; attempt < kOpenAttempts && !read; ++attempt) {
    read = platform::ReadFileExclusive(filePath, bytes);
    if (!read) platform::SleepMilliseconds(kOpenPauseMs);
  }
  return read;
}

bool CFileIni::ReadLines(const std::wstring& filePath, std::vector<std::wstring>& fileLines) {
  fileLines.clear();
  std::string bytes;
  if (!ReadBytes(filePath, bytes)) return false;
  SplitLines(bytes, fileLines);
  return true;
}

void CFileIni::SplitLines(const std::string& bytes, std::vector<std::wstring>& fileLines) {
  fileLines.clear();
  const char* const end = bytes.data() + bytes.size();
  fileLines.reserve(CountLines(bytes.data(), end));
  for (const char* start = bytes.data();; ) {
    const char* stop = NextLineEnd(start, end);
    fileLines.push_back(Chars(reinterpret_cast<const unsigned char*>(start),
                              reinterpret_cast<const unsigned char*>(stop)));
    if (stop == end) break;
    start = stop + 2;
  }
}

void CFileIni::ClassifyLines(std::vector<std::wstring> fileLines) {
  StartClassifying(fileLines.size(), 0);
  Classifier state;
  for (std::wstring& fileLine : fileLines) {
    ClassifyLine(fileLine.data(), fileLine.size(), state);
    std::wstring().swap(fileLine);  // freed once classified
  }
}

void CFileIni::ClassifyBytes(const std::string& bytes) {
  const char* const end = bytes.data() + bytes.size();
  // Every line names at most one section or key: with a table sized for all
  // of them, loading never rehashes.
  const size_t lineCount = CountLines(bytes.data(), end);
  StartClassifying(lineCount, lineCount);
  Classifier state;
  for (const char* start = bytes.data();; ) {
    const char* stop = NextLineEnd(start, end);
    const char* next = stop == end ? end : stop + 2;
    // Classified straight from the bytes: no wide copy of the line is made.
    if (ClassifyLine(reinterpret_cast<const unsigned char*>(start), static_cast<size_t>(stop - start), state))
      sections.back().entries.reserve(KeyLinesAhead(next, end));
    if (stop == end) break;
    start = next;
  }
}

void CFileIni::StartClassifying(size_t lineCount, size_t names) {
  lines.clear();
  sections.clear();
  indexedSections = 0;
  indexedEntries.clear();
  // The records and the table of a large file are asked for large pages
  // before their first touch: a fault per small page is most of the cost of
  // filling fresh memory.
  lines.reserve(lineCount);
  platform::PreferLargePages(lines.data(), lines.capacity() * sizeof(CLinea));
  size_t slots = 16;
  while (slots < 2 * (names + 1)) slots *= 2;  // at most half full
  if (index.capacity() < slots) {
    std::vector<Slot>().swap(index);
    index.reserve(slots);
    platform::PreferLargePages(index.data(), index.capacity() * sizeof(Slot));
  }
  index.assign(slots, Slot{0, -1, -1});
  indexUsed = 0;
}

template <typename Char>
bool CFileIni::ClassifyLine(const Char* s, size_t n, Classifier& state) {
  const size_t start = SkipSpace(s, n, 0);

  // Blank line or comment: kept as it is.
  if (start == n || CharOf(s[start]) == L';') {
    lines.emplace_back().text = Chars(s, s + n);
    return false;
  }

  if (CharOf(s[start]) == L'[') {
    size_t open = start;
    while (open < n && CharOf(s[open]) == L'[') ++open;
    const size_t close = Find(s, n, open, ']');
    if (close == n) {
      AddCommentedOut(lines, s, n);
      return false;
    }
    std::wstring name = Chars(s + open, s + close);
    const uint32_t hash = HashName(name, -1);
    size_t slot = 0;
    GrowIndex();
    if (LookUp(hash, -1, name, &slot) >= 0) {
      AddCommentedOut(lines, s, n);
      state.inDuplicateSection = true;
      return false;
    }
    state.current = static_cast<int>(sections.size());
    CLinea& rec = lines.emplace_back();
    rec.indent = Chars(s, s + start);
    rec.kind = CLinea::KIND_SECTION;
    // Anything after "]" other than a comment becomes one.
    const size_t first = SkipSpace(s, n, close + 1);
    if (first < n && CharOf(s[first]) != L';') {
      rec.text.reserve(n - close);
      rec.text.append(s + close + 1, s + first);
      rec.text += L';';
      rec.text.append(s + first, s + n);
    } else {
      rec.text = Chars(s + close + 1, s + n);
    }
    rec.section = state.current;
    sections.push_back(Sezione{std::move(name), {}});
    indexedEntries.push_back(0);
    AddToIndex(slot, hash, state.current, -1);
    indexedSections = sections.size();
    state.noSectionYet = false;
    state.inDuplicateSection = false;
    return true;
  }

  // Key line candidate: needs a section to belong to, and an "=".
  if (state.noSectionYet || state.inDuplicateSection) {
    AddCommentedOut(lines, s, n);
    return false;
  }
  const size_t equals = Find(s, n, start, '=');
  if (equals == n) {
    AddCommentedOut(lines, s, n);
    return false;
  }
  size_t keyEnd = equals;
  while (keyEnd > start && IsSpace(CharOf(s[keyEnd - 1]))) --keyEnd;
  bool usableKey = keyEnd > start;
  for (size_t i = start; i < keyEnd && usableKey; ++i) usableKey = CharOf(s[i]) != L'[' && CharOf(s[i]) != L';';
  if (!usableKey) {
    AddCommentedOut(lines, s, n);
    return false;
  }
  std::wstring key = Chars(s + start, s + keyEnd);
  const uint32_t hash = HashName(key, state.current);
  size_t slot = 0;
  GrowIndex();
  if (LookUp(hash, state.current, key, &slot) >= 0) {
    AddCommentedOut(lines, s, n);
    return false;
  }
  const size_t valueStart = SkipSpace(s, n, equals + 1);
  std::vector<Entry>& entries = sections[static_cast<size_t>(state.current)].entries;
  CLinea& rec = lines.emplace_back();
  rec.indent = Chars(s, s + start);
  rec.kind = CLinea::KIND_KEY;
  rec.spaceBeforeEquals = Chars(s + keyEnd, s + equals);
  rec.spaceAfterEquals = Chars(s + equals + 1, s + valueStart);
  rec.section = state.current;
  rec.entry = static_cast<int>(entries.size());
  AddToIndex(slot, hash, state.current, static_cast<int>(entries.size()));
  entries.push_back(Entry{std::move(key), Chars(s + valueStart, s + n)});
  indexedEntries[static_cast<size_t>(state.current)] = static_cast<int32_t>(entries.size());
  return false;
}

int CFileIni::FindSection(const std::wstring& name) const {
  if (sections.size() == indexedSections) return LookUp(HashName(name, -1), -1, name);
  for (size_t i = 0; i < sections.size(); ++i)
    if (EqualsNoCase(sections[i].name, name)) return static_cast<int>(i);
  return -1;
}

int CFileIni::FindKey(int sectionIndex, const std::wstring& key) const {
  if (sectionIndex < 0 || static_cast<size_t>(sectionIndex) >= sections.size()) return -1;
  const std::vector<Entry>& entries = sections[static_cast<size_t>(sectionIndex)].entries;
  if (sections.size() == indexedSections &&
      entries.size() == static_cast<size_t>(indexedEntries[static_cast<size_t>(sectionIndex)]))
    return LookUp(HashName(key, sectionIndex), sectionIndex, key);
  for (size_t i = 0; i < entries.size(); ++i)
    if (EqualsNoCase(entries[i].key, key)) return static_cast<int>(i);
  return -1;
}

std::wstring CFileIni::GetValue(const std::wstring& sectionName, const std::wstring& key) {
  const int sectionIndex = FindSection(sectionName);
  const int entryIndex = FindKey(sectionIndex, key);
  if (sectionIndex < 0) {
    lastError = L"Unable to locate specified key.";
    return std::wstring();
  }
  if (entryIndex < 0) {
    lastError = L"Unable to locate specified value.";
    return std::wstring();
  }
  return sections[static_cast<size_t>(sectionIndex)].entries[static_cast<size_t>(entryIndex)].value;
}

// The section named `name` when `sectionIndex` is -1, else the entry keyed
// `name` in that section; -1 when the table holds none, with `freeSlot` set to
// where it would go. Only called while the table covers the arrays, so its
// indices are in range.
int CFileIni::LookUp(uint32_t hash, int sectionIndex, const std::wstring& name, size_t* freeSlot) const {
  if (index.empty()) return -1;
  const size_t mask = index.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = index[i];
    if (slot.section < 0) {
      if (freeSlot) *freeSlot = i;
      return -1;
    }
    if (slot.hash != hash) continue;
    if (sectionIndex < 0) {
      if (slot.entry < 0 && EqualsNoCase(sections[static_cast<size_t>(slot.section)].name, name))
        return slot.section;
    } else if (slot.section == sectionIndex && slot.entry >= 0 &&
               EqualsNoCase(sections[static_cast<size_t>(slot.section)].entries[static_cast<size_t>(slot.entry)].key,
                            name)) {
      return slot.entry;
    }
  }
}

// Doubles the table when one more slot would make it over half full.
void CFileIni::GrowIndex() {
  if ((indexUsed + 1) * 2 <= index.size()) return;
  std::vector<Slot> old(index.size() * 2, Slot{0, -1, -1});
  old.swap(index);
  const size_t mask = index.size() - 1;
  for (const Slot& slot : old) {
    if (slot.section < 0) continue;
    size_t i = slot.hash & mask;
    while (index[i].section >= 0) i = (i + 1) & mask;
    index[i] = slot;
  }
}

// Fills the free slot a LookUp found for section `sectionIndex` (entryIndex -1)
// or for one of its entries.
void CFileIni::AddToIndex(size_t slot, uint32_t hash, int sectionIndex, int entryIndex) {
  index[slot] = Slot{hash, sectionIndex, entryIndex};
  ++indexUsed;
}
