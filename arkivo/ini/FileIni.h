// CFileIni: an INI file held in memory as every one of its lines, each
// classified, beside its unique sections and their keys in file order.
//
// Loading never rejects content: a line that is not blank, not a comment and
// not a usable header or key line (a repeated section or key included) is kept
// as a comment line with ";" put in front of it. The model is read-only once
// loaded and is never written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of an INI file.
class CLinea {
 public:
  enum { KIND_TEXT = 0, KIND_SECTION = 1, KIND_KEY = 2 };

  CLinea() = default;
  CLinea(const CLinea&) = default;
  CLinea(CLinea&&) noexcept = default;  // the virtual destructor would otherwise make moves copies
  CLinea& operator=(const CLinea&) = default;
  CLinea& operator=(CLinea&&) noexcept = default;
  virtual ~CLinea() = default;

  std::wstring indent;             // white space before a header or key; empty for text
  int kind = KIND_TEXT;            // KIND_TEXT, KIND_SECTION or KIND_KEY
  std::wstring text;               // text: the whole line; header: what follows "]"
  std::wstring spaceBeforeEquals;  // key line: white space between key and "="
  std::wstring spaceAfterEquals;   // key line: white space between "=" and value
  int section = -1;                // header: section it opens; key line: its section
  int entry = -1;                  // key line: its entry within the section
};

class CFileIni {
 public:
  struct Entry {
    std::wstring key;
    std::wstring value;
  };

  struct Sezione {
    std::wstring name;  // exactly as written between the brackets
    std::vector<Entry> entries;
  };

  CFileIni() = default;
  CFileIni(const CFileIni&) = default;
  CFileIni(CFileIni&&) noexcept = default;
  CFileIni& operator=(const CFileIni&) = default;
  CFileIni& operator=(CFileIni&&) noexcept = default;
  virtual ~CFileIni() = default;

  // Reads the file at `path` and classifies its lines. False, with lastError
  // "Reading lines failed.", only when the file cannot be opened; then the
  // object stays empty. Call once, on a fresh object.
  bool Load();

  // Fills `fileLines` with the lines of the file at `filePath`. The file is
  // opened without sharing, up to 3 times with a 100 ms pause after each
  // failed attempt. False when every attempt failed.
  bool ReadLines(const std::wstring& filePath, std::vector<std::wstring>& fileLines);

  // Cuts bytes into lines at each CR LF pair; every other byte, lone CR, lone
  // LF and 0 included, becomes one character of the same value (0..255). n
  // pairs give n + 1 lines; no bytes give one empty line.
  static void SplitLines(const std::string& bytes, std::vector<std::wstring>& fileLines);

  // Builds lines, sections and entries from the lines of a file: Load without
  // the file. Replaces whatever the object held.
  void ClassifyLines(std::vector<std::wstring> fileLines);

  // The same from the bytes of a file, cut as SplitLines cuts them: what Load
  // does once the file is read. Gives the model ClassifyLines gives.
  void ClassifyBytes(const std::string& bytes);

  // Index of the section named `name` (ASCII case ignored, blanks significant),
  // or -1.
  int FindSection(const std::wstring& name) const;

  // Index of the entry keyed `key` (ASCII case ignored) in section `sectionIndex`,
  // or -1, also for a section index out of range.
  int FindKey(int sectionIndex, const std::wstring& key) const;

  // Copy of the value of `key` in section `sectionName`. Empty on failure, with
  // lastError "Unable to locate specified key." (no such section) or "Unable to
  // locate specified value." (no such key). Success leaves lastError alone.
  std::wstring GetValue(const std::wstring& sectionName, const std::wstring& key);

  std::wstring path;
  std::vector<CLinea> lines;
  std::vector<Sezione> sections;
  std::wstring lastError;

 private:
  // One slot of the lookup table: a section (entry -1) or one entry of a
  // section, with the hash of its ASCII-folded name. section -1 = empty slot.
  struct Slot {
    uint32_t hash;
    int32_t section;
    int32_t entry;
  };

  // Open-addressing table over the model's own names; built while loading, so
  // the duplicate checks and lookups do not walk the arrays. It covers
  // sections[0, indexedSections) and, per section, its first indexedEntries[i]
  // entries; anything beyond that (a model changed by hand) is walked.
  std::vector<Slot> index;
  size_t indexUsed = 0;
  size_t indexedSections = 0;
  std::vector<int32_t> indexedEntries;

  // Where classification stands between two lines.
  struct Classifier {
    bool noSectionYet = true;
    bool inDuplicateSection = false;
    int current = -1;
  };

  // The exclusive read of the file, up to 3 attempts with a pause after each failure.
  bool ReadBytes(const std::wstring& filePath, std::string& bytes);
  // Empties the model and makes room for `lineCount` lines, the lookup table
  // for `names` names (it grows beyond that as needed).
  void StartClassifying(size_t lineCount, size_t names);
  // Classifies one more line, s[0, n): wide characters, or bytes that stand
  // for the characters of the same values; true when it opened a new section.
  template <typename Char>
  bool ClassifyLine(const Char* s, size_t n, Classifier& state);

  int LookUp(uint32_t hash, int sectionIndex, const std::wstring& name, size_t* freeSlot = nullptr) const;
  void GrowIndex();
  void AddToIndex(size_t slot, uint32_t hash, int sectionIndex, int entryIndex);
};
