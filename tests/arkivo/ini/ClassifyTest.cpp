// Classification of lines into text, header and key records, fed line by line
// (no file): what each line becomes, and which sections and entries result.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IniTestUtil.h"
#include "ini/FileIni.h"

using namespace initest;

namespace {

struct ClassifyCase {
  const char* name;
  std::vector<std::wstring> input;
  std::vector<Rec> lines;
  std::vector<Sec> sections;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, RecordsSectionsAndEntries) {
  const ClassifyCase& c = GetParam();
  CFileIni ini;
  ini.ClassifyLines(c.input);
  ExpectLines(ini, c.lines);
  ExpectSections(ini, c.sections);
  EXPECT_TRUE(ini.lastError.empty());
}

const ClassifyCase kCases[] = {
    {"BlankAndCommentLinesKeptUnchanged",
     {L"", L"   ", L" \t\v\f\r", L"  ; indented note", L";[S]", L"\t;k=v"},
     {Text(L""), Text(L"   "), Text(L" \t\v\f\r"), Text(L"  ; indented note"), Text(L";[S]"), Text(L"\t;k=v")},
     {}},
    {"KeyLineBeforeFirstHeaderCommentedOut",
     {L"k=v", L"  x = 1", L"[S]", L"k=w"},
     {Text(L";k=v"), Text(L";  x = 1"), Header(L"", L"", 0), Key(L"", L"", L"", 0, 0)},
     {{L"S", {{L"k", L"w"}}}}},
    {"EmptySectionName",
     {L"[]", L"k=v"},
     {Header(L"", L"", 0), Key(L"", L"", L"", 0, 0)},
     {{L"", {{L"k", L"v"}}}}},
    {"BlankAfterOpeningBracketIsAnotherSection",
     {L"[A]", L"[ A]", L"[A ]", L"[ a]"},
     {Header(L"", L"", 0), Header(L"", L"", 1), Header(L"", L"", 2), Text(L";[ a]")},
     {{L"A", {}}, {L" A", {}}, {L"A ", {}}}},
    {"RepeatedOpeningBracketsAndTrailingBracket",
     {L"[[A]]", L"  [[[B]"},
     {Header(L"", L";]", 0), Header(L"  ", L"", 1)},
     {{L"A", {}}, {L"B", {}}}},
    {"TrailerBecomesComment",
     {L"[A] x", L"[B]  ; note", L"[C]\t", L"[D];x", L"[E]x y", L"[F]]"},
     {Header(L"", L" ;x", 0), Header(L"", L"  ; note", 1), Header(L"", L"\t", 2), Header(L"", L";x", 3),
      Header(L"", L";x y", 4), Header(L"", L";]", 5)},
     {{L"A", {}}, {L"B", {}}, {L"C", {}}, {L"D", {}}, {L"E", {}}, {L"F", {}}}},
    {"HeaderWithoutClosingBracketKeepsCurrentSection",
     {L"[S]", L"a=1", L"[A", L"b=2", L"[[", L"c=3"},
     {Header(L"", L"", 0), Key(L"", L"", L"", 0, 0), Text(L";[A"), Key(L"", L"", L"", 0, 1), Text(L";[["),
      Key(L"", L"", L"", 0, 2)},
     {{L"S", {{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}}}}},
    {"HeaderWithoutClosingBracketBeforeAnySection",
     {L"[A", L"k=v"},
     {Text(L";[A"), Text(L";k=v")},
     {}},
    {"RepeatedSectionBlockCommentedOutUntilNextNewHeader",
     {L"[A]", L"k=1", L"[a] ; again", L"k=2", L"x=3", L"; note", L"[B]", L"y=4", L"  [A]", L"z=5", L"[A", L"w=6",
      L"[C]", L"k=7"},
     {Header(L"", L"", 0), Key(L"", L"", L"", 0, 0), Text(L";[a] ; again"), Text(L";k=2"), Text(L";x=3"),
      Text(L"; note"), Header(L"", L"", 1), Key(L"", L"", L"", 1, 0), Text(L";  [A]"), Text(L";z=5"), Text(L";[A"),
      Text(L";w=6"), Header(L"", L"", 2), Key(L"", L"", L"", 2, 0)},
     {{L"A", {{L"k", L"1"}}}, {L"B", {{L"y", L"4"}}}, {L"C", {{L"k", L"7"}}}}},
    {"WhiteSpaceAroundEqualsKept",
     {L"[S]", L"k = v ", L"\t key\t=\tvalue", L"a=v ; note", L"b==x=y;z", L"c=", L"d =  ", L"e\v=\fv\r"},
     {Header(L"", L"", 0), Key(L"", L" ", L" ", 0, 0), Key(L"\t ", L"\t", L"\t", 0, 1), Key(L"", L"", L"", 0, 2),
      Key(L"", L"", L"", 0, 3), Key(L"", L"", L"", 0, 4), Key(L"", L" ", L"  ", 0, 5),
      Key(L"", L"\v", L"\f", 0, 6)},
     {{L"S",
       {{L"k", L"v "},
        {L"key", L"value"},
        {L"a", L"v ; note"},
        {L"b", L"=x=y;z"},
        {L"c", L""},
        {L"d", L""},
        {L"e", L"v\r"}}}}},
    {"UnusableKeyLinesCommentedOut",
     {L"[S]", L"=v", L"  = v", L"k;x=1", L"k[x=1", L"no equals", L"k]x=1", L"a b=1"},
     {Header(L"", L"", 0), Text(L";=v"), Text(L";  = v"), Text(L";k;x=1"), Text(L";k[x=1"), Text(L";no equals"),
      Key(L"", L"", L"", 0, 0), Key(L"", L"", L"", 0, 1)},
     {{L"S", {{L"k]x", L"1"}, {L"a b", L"1"}}}}},
    {"RepeatedKeyIgnoringCaseCommentedOut",
     {L"[S]", L"K=1", L"k=2", L" K = 3", L"[T]", L"k=4"},
     {Header(L"", L"", 0), Key(L"", L"", L"", 0, 0), Text(L";k=2"), Text(L"; K = 3"), Header(L"", L"", 1),
      Key(L"", L"", L"", 1, 0)},
     {{L"S", {{L"K", L"1"}}}, {L"T", {{L"k", L"4"}}}}},
    {"OnlyAsciiLettersFoldCase",
     // E with acute accent in capitals and small letters, Latin-1 code units.
     {L"[\u00C9]", L"[\u00E9]", L"[\u00E9]", L"\u00C0=1", L"\u00E0=2"},
     {Header(L"", L"", 0), Header(L"", L"", 1), Text(L";[\u00E9]"), Text(L";\u00C0=1"), Text(L";\u00E0=2")},
     {{L"\u00C9", {}}, {L"\u00E9", {}}}},
    {"HeaderCharactersInNamesAndValues",
     {L"[a=b;c]", L"[ [x]", L"k=[v]"},
     {Header(L"", L"", 0), Header(L"", L"", 1), Key(L"", L"", L"", 1, 0)},
     {{L"a=b;c", {}}, {L" [x", {{L"k", L"[v]"}}}}},
    {"OnlyAsciiWhiteSpaceIsTrimmed",
     // No-break space and next-line (bytes A0 and 85) are ordinary characters.
     {L"\u00A0[S]", L"[S]", L"\u00A0k\u0085=\u00A0v\u00A0", L"\u0085"},
     {Text(L";\u00A0[S]"), Header(L"", L"", 0), Key(L"", L"", L"", 0, 0), Text(L";\u0085")},
     {{L"S", {{L"\u00A0k\u0085", L"\u00A0v\u00A0"}}}}},
    {"IndentedHeaderAndKeys",
     {L"\v\f [S] ", L"  k=v", L"\tj\t=\t"},
     {Header(L"\v\f ", L" ", 0), Key(L"  ", L"", L"", 0, 0), Key(L"\t", L"\t", L"\t", 0, 1)},
     {{L"S", {{L"k", L"v"}, {L"j", L""}}}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, ClassifyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

// Rebuilding a loaded file from its records gives the file back, except for
// the ";" put in front of commented-out lines and before a header's trailer,
// and for the extra "[" of a header, which the model does not keep.
TEST(ClassifyRebuild, GivesTheFileBackApartFromAddedSemicolons) {
  const std::vector<std::wstring> file = {
      L"; settings",   L"orphan=1",       L"",           L"  [General] ",  L" name = Arkivo ; note",
      L"path=C:\\x=y", L"NAME=again",     L"[[Paths]]",  L"[general]",     L"lost=1",
      L"[Paths",       L"\tdata\t=\t",    L"[Last] x",   L"\tdata\t=\t",  L"no equals",
      L"=v",
  };
  const std::vector<std::wstring> rebuilt = {
      L"; settings",   L";orphan=1",      L"",           L"  [General] ",  L" name = Arkivo ; note",
      L"path=C:\\x=y", L";NAME=again",    L"[Paths];]",  L";[general]",    L";lost=1",
      L";[Paths",      L";\tdata\t=\t",   L"[Last] ;x",  L"\tdata\t=\t",  L";no equals",
      L";=v",
  };
  CFileIni ini;
  ini.ClassifyLines(file);
  EXPECT_EQ(Rebuild(ini), rebuilt);

  // The rebuilt file is a fixed point: loading it gives the same model.
  CFileIni again;
  again.ClassifyLines(rebuilt);
  EXPECT_EQ(Rebuild(again), rebuilt);
  ASSERT_EQ(again.sections.size(), ini.sections.size());
  for (size_t s = 0; s < ini.sections.size(); ++s) {
    EXPECT_EQ(again.sections[s].name, ini.sections[s].name);
    EXPECT_EQ(again.sections[s].entries.size(), ini.sections[s].entries.size());
  }
}

// ---- Queries --------------------------------------------------------------

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.ClassifyLines({L"[General]", L"Name = Arkivo ", L"empty=", L"[ Spaced ]", L"k=s", L"[Paths]", L"data=1",
                       L"[general]", L"only=in repeated block", L"Name=second"});
  }
  CFileIni ini;
};

TEST_F(QueryTest, SectionAndKeyFoundIgnoringAsciiCase) {
  EXPECT_EQ(ini.FindSection(L"GENERAL"), 0);
  EXPECT_EQ(ini.FindSection(L"paths"), 2);
  EXPECT_EQ(ini.FindKey(0, L"nAmE"), 0);
  EXPECT_EQ(ini.GetValue(L"general", L"NAME"), L"Arkivo ");
  EXPECT_TRUE(ini.lastError.empty());
}

TEST_F(QueryTest, BlanksInSectionNamesAreSignificant) {
  EXPECT_EQ(ini.FindSection(L"Spaced"), -1);
  EXPECT_EQ(ini.FindSection(L" spaced "), 1);
  EXPECT_EQ(ini.FindSection(L"General "), -1);
}

TEST_F(QueryTest, FindKeyRejectsSectionIndexOutOfRange) {
  EXPECT_EQ(ini.FindKey(-1, L"Name"), -1);
  EXPECT_EQ(ini.FindKey(3, L"Name"), -1);
  EXPECT_EQ(ini.FindKey(1000, L"Name"), -1);
  EXPECT_EQ(ini.FindKey(2, L"Name"), -1);
}

TEST_F(QueryTest, KeyOfRepeatedSectionBlockNotFound) {
  EXPECT_EQ(ini.GetValue(L"General", L"only"), L"");
  EXPECT_EQ(ini.lastError, L"Unable to locate specified value.");
  // The first block's key answers, with the first block's value.
  EXPECT_EQ(ini.GetValue(L"General", L"Name"), L"Arkivo ");
}

TEST_F(QueryTest, EmptyValueFoundWithoutError) {
  EXPECT_EQ(ini.FindKey(0, L"EMPTY"), 1);
  EXPECT_EQ(ini.GetValue(L"General", L"empty"), L"");
  EXPECT_TRUE(ini.lastError.empty());
}

TEST_F(QueryTest, MissingSectionOrKeySetsItsOwnText) {
  struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* error;
  } const cases[] = {
      {L"Nowhere", L"Name", L"Unable to locate specified key."},
      {L"Nowhere", L"nothing", L"Unable to locate specified key."},
      {L"General", L"nothing", L"Unable to locate specified value."},
      {L"Paths", L"Name", L"Unable to locate specified value."},
  };
  for (const auto& c : cases) {
    CFileIni copy = ini;
    EXPECT_EQ(copy.GetValue(c.section, c.key), L"");
    EXPECT_EQ(copy.lastError, c.error);
  }
}

TEST_F(QueryTest, SuccessKeepsTheLastFailure) {
  EXPECT_EQ(ini.GetValue(L"General", L"missing"), L"");
  EXPECT_EQ(ini.GetValue(L"Paths", L"data"), L"1");
  EXPECT_EQ(ini.lastError, L"Unable to locate specified value.");
  EXPECT_EQ(ini.GetValue(L"Missing", L"data"), L"");
  EXPECT_EQ(ini.GetValue(L"General", L"Name"), L"Arkivo ");
  EXPECT_EQ(ini.lastError, L"Unable to locate specified key.");
}

TEST(QueryUnloaded, EveryLookupFailsWithMissingSection) {
  CFileIni ini;
  EXPECT_EQ(ini.FindSection(L""), -1);
  EXPECT_EQ(ini.FindKey(0, L""), -1);
  EXPECT_EQ(ini.GetValue(L"", L""), L"");
  EXPECT_EQ(ini.lastError, L"Unable to locate specified key.");
}

// Thousands of sections and keys, so the lookup table is regrown many times;
// every name must still lead to its own index, in any letter case.
TEST(QueryMany, EverySectionAndKeyFoundAfterGrowth) {
  std::vector<std::wstring> file;
  const int kSections = 3000, kKeys = 7;
  for (int s = 0; s < kSections; ++s) {
    file.push_back(L"[Section" + std::to_wstring(s) + L"]");
    for (int k = 0; k < kKeys; ++k) file.push_back(L"Key" + std::to_wstring(k) + L"=" + std::to_wstring(s * k));
    file.push_back(L"[SECTION" + std::to_wstring(s / 2) + L"]");  // repeated, commented out
    file.push_back(L"key0=dup");
  }
  CFileIni ini;
  ini.ClassifyLines(file);
  ASSERT_EQ(ini.sections.size(), static_cast<size_t>(kSections));
  for (int s = 0; s < kSections; ++s) {
    ASSERT_EQ(ini.FindSection(L"sEcTiOn" + std::to_wstring(s)), s);
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(ini.FindKey(s, L"KEY" + std::to_wstring(k)), k);
    ASSERT_EQ(ini.FindKey(s, L"Key" + std::to_wstring(kKeys)), -1);
  }
  EXPECT_EQ(ini.FindSection(L"Section" + std::to_wstring(kSections)), -1);
  EXPECT_EQ(ini.GetValue(L"section2999", L"key6"), std::to_wstring(2999 * 6));
}

// A model filled by hand (not loaded) is searched in file order: the first
// match answers, also when names repeat.
TEST(QueryHandBuilt, FirstMatchInFileOrder) {
  CFileIni ini;
  ini.ClassifyLines({L"[A]", L"k=1"});
  ini.sections.push_back({L"B", {{L"x", L"1"}, {L"X", L"2"}}});
  ini.sections.push_back({L"b", {}});
  ini.sections[0].entries.push_back({L"j", L"2"});
  EXPECT_EQ(ini.FindSection(L"b"), 1);
  EXPECT_EQ(ini.FindSection(L"a"), 0);
  EXPECT_EQ(ini.FindKey(1, L"X"), 0);
  EXPECT_EQ(ini.FindKey(0, L"J"), 1);
  EXPECT_EQ(ini.FindKey(0, L"K"), 0);

  CFileIni bare;  // never loaded
  bare.sections.push_back({L"S", {{L"k", L"1"}, {L"K", L"2"}}});
  EXPECT_EQ(bare.GetValue(L"s", L"K"), L"1");
}

}  // namespace

// ---- Classifying straight from the bytes -----------------------------------

namespace {

// ClassifyBytes gives for `bytes` the records, sections and entries, and the
// lookups, that ClassifyLines gives for the lines SplitLines cuts from them.
void ExpectClassifiedAlike(const std::string& bytes) {
  std::vector<std::wstring> fileLines;
  CFileIni::SplitLines(bytes, fileLines);
  CFileIni want;
  want.ClassifyLines(fileLines);
  CFileIni got;
  got.ClassifyBytes(bytes);

  std::vector<Rec> records;
  for (const CLinea& r : want.lines)
    records.push_back({r.kind, r.indent, r.text, r.spaceBeforeEquals, r.spaceAfterEquals, r.section, r.entry});
  ExpectLines(got, records);
  std::vector<Sec> sections;
  for (const CFileIni::Sezione& section : want.sections) {
    sections.push_back({section.name, {}});
    for (const CFileIni::Entry& e : section.entries) sections.back().entries.emplace_back(e.key, e.value);
  }
  ExpectSections(got, sections);
  for (size_t s = 0; s < got.sections.size(); ++s) {
    ASSERT_EQ(got.FindSection(got.sections[s].name), want.FindSection(got.sections[s].name));
    for (size_t e = 0; e < got.sections[s].entries.size(); ++e)
      ASSERT_EQ(got.FindKey(static_cast<int>(s), got.sections[s].entries[e].key),
                want.FindKey(static_cast<int>(s), got.sections[s].entries[e].key));
  }
}

}  // namespace

// ClassifyBytes (what Load does) gives the model the lines give, whatever the
// bytes: lone CR and LF, zero and high bytes, broken and repeated headers
// among a section's keys (more keys than its look-ahead counted), keys that
// are no keys, a file ending in CR LF or in a lone CR.
TEST(ClassifyBytes, SameModelAsTheLines) {
  const std::string kFiles[] = {
      "",
      "\r\n",
      "[S]",
      "[S]\r\nk=v\r\nx = y \r\n",
      std::string("  [S\xE9] trailer\r\n\tk") + '\0' + "=\xFF\x80\r\n\xEF\xBB\xBF=bom\r",
      "[S]\r\nk=1\r\n[broken\r\nj=2\r\nm=3\r\n[s]\r\nlost=1\r\n[T]\r\nk=1\r\nK=2\r\n",
      "orphan=1\r\n; note\r\n[A]\r\n=v\r\n[x=1\r\n;y=2\r\nno equals\r\n a\rb=c\nd\r\n[[B]]];c\r\n[ B ]\r\n",
      "[A]\n k=1\n[B]\r\nk=2\r\r\n\n[C]\r\n",
  };
  for (const std::string& bytes : kFiles) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    ExpectClassifiedAlike(bytes);
  }
}

// A large generated file with every kind of line, so that sections reserve
// from their look-ahead and the table is sized once for all lines.
TEST(ClassifyBytes, SameModelForALargeMixedFile) {
  std::string bytes;
  for (int s = 0; s < 2000; ++s) {
    bytes += "; section " + std::to_string(s) + "\r\n[Sec" + std::to_string(s % 1500) + "]\r\n";
    for (int k = 0; k < s % 13; ++k) {
      bytes += (k % 4 ? "key" : "  KEY ") + std::to_string(k % 9) + " = " + std::to_string(s * k) + "\r\n";
      if (k == 5) bytes += "[unclosed\r\n";
    }
    bytes += "\r\n";
  }
  ExpectClassifiedAlike(bytes);
}
