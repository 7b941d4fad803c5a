// The merge of a saved CommonConfig.xml into a newly installed one.
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "jobs/CommonConfigMerge.h"
#include "xml/XmlDoc.h"

namespace {

// Checks MergeCommonConfig, which copies listed values from a saved configuration file into a
// newly installed one and rewrites only the new file. Each test writes both files into a fresh
// TempFolder, runs the merge, then checks the new file's bytes, the MergeOutcome fields (ok,
// valuesCarried, valuesNotSet, failure), or the values read back through CXmlDoc. The cases cover
// elements missing on either side, inputs that make the merge write nothing, a value too long to
// set while the others are still saved, and failure texts that must quote no value. ReadFixture
// opens files in binary, so CR LF and byte-order marks reach the comparisons unchanged.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ARKIVO_FIXTURES) + "/merge/" + name, std::ios::binary);
  // ASSERT_* cannot be used in a function that returns a value, so a missing fixture is only
  // recorded here and an empty string comes back.
  EXPECT_TRUE(in.is_open()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CommonConfigMerge, OnlyTheListedValuesChange) {
  TempFolder temp;
  temp.Write("saved.xml", ReadFixture("saved.xml"));
  temp.Write("new.xml", ReadFixture("installed.xml"));
  // ASSERT stops the test here, so the byte comparison below never runs against a file the merge
  // did not finish.
  ASSERT_TRUE(MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml")).ok);
  // Every other byte (byte-order mark, CR LF, comments, quoting, attribute
  // order, elements in another order) stays as installed.
  EXPECT_EQ(temp.Read("new.xml"), ReadFixture("expected.xml"));
  // The saved file is only read: the merge must leave it byte for byte as it was.
  EXPECT_EQ(temp.Read("saved.xml"), ReadFixture("saved.xml"));
}

TEST(CommonConfigMerge, EscapedValuesReadBackUnchanged) {
  TempFolder temp;
  temp.Write("saved.xml", ReadFixture("saved.xml"));
  temp.Write("new.xml", ReadFixture("installed.xml"));
  ASSERT_TRUE(MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml")).ok);

  // Reading the merged file back checks that the written values were escaped so the parser returns
  // the same text, including "&", "<", double quotes and non-ASCII letters.
  CXmlDoc doc;
  ASSERT_TRUE(doc.LoadText(temp.Wide("new.xml")));
  ASSERT_TRUE(doc.Parse());
  ASSERT_TRUE(doc.FindElement(L"brand"));
  EXPECT_EQ(doc.GetAttribute(L"name"), L"Brand\u00e9 & Co");
  // The position is reset before each top-level search, so finding the next element does not
  // depend on where the previous search stopped.
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindElement(L"titolo-language"));
  EXPECT_EQ(doc.GetContent(), L"Lingua <IT>");
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindElement(L"customerInfo"));
  // Entering customerInfo limits the following searches to its children.
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(L"ragioneSociale"));
  EXPECT_EQ(doc.GetContent(), L"Officina \"Rossi\" & Figli");
  // The child position is cleared so indirizzo is searched among all children of customerInfo,
  // whatever its order relative to ragioneSociale.
  doc.ClearChildPosition();
  ASSERT_TRUE(doc.FindElement(L"indirizzo"));
  EXPECT_EQ(doc.GetContent(), L"Via Universit\u00e0, 3 \u2013 interno 2");
}

// One row of the table below: the two input texts, the exact new file expected afterwards and the
// expected valuesCarried.
struct MergeCase {
  const char* what;
  const char* saved;
  const char* installed;
  const char* expected;  // the new file afterwards
  int carried;           // values set
};

TEST(CommonConfigMerge, ElementsFoundAndMissing) {
  // Traced by row: with no listed element the new file is rewritten with its CR LF and single
  // quotes intact; a side missing customerInfo carries only brand; citta outside customerInfo is
  // not matched; an installed value stays when the saved file lacks it; only the first brand is
  // paired with the first; text is not put into an element that holds child elements; stato counts
  // 2, its code attribute and its text, while x is not carried and code is added after region with
  // double quotes.
  const MergeCase cases[] = {
      {"no listed element: written back unchanged", "<a><b/></a>", "<x>\r\n <y z='1'/>\r\n</x>",
       "<x>\r\n <y z='1'/>\r\n</x>", 0},
      {"customerInfo missing from the saved file", "<c><brand name=\"B\"/></c>",
       "<c><brand name=\"A\"/><customerInfo><citta>Y</citta></customerInfo></c>",
       "<c><brand name=\"B\"/><customerInfo><citta>Y</citta></customerInfo></c>", 1},
      {"customerInfo missing from the new file", "<c><customerInfo><citta>X</citta></customerInfo></c>",
       "<c><citta>Y</citta></c>", "<c><citta>Y</citta></c>", 0},
      {"brand only in the new file", "<c><platform name=\"P\"/></c>", "<c><brand name=\"A\"/></c>",
       "<c><brand name=\"A\"/></c>", 0},
      {"only the first of several", "<c><brand name=\"1\"/><brand name=\"2\"/></c>",
       "<c><brand name=\"a\"/><brand name=\"b\"/></c>", "<c><brand name=\"1\"/><brand name=\"b\"/></c>", 1},
      {"content holding elements is kept", "<c><titolo-language>T</titolo-language></c>",
       "<c><titolo-language><b/></titolo-language></c>", "<c><titolo-language><b/></titolo-language></c>", 0},
      {"stato: code, then text; other attributes kept",
       "<c><customerInfo><stato code='DE' x='1'>Deutschland</stato></customerInfo></c>",
       "<c><customerInfo><stato region=\"EU\"/></customerInfo></c>",
       "<c><customerInfo><stato region=\"EU\" code=\"DE\">Deutschland</stato></customerInfo></c>", 2},
  };
  for (const MergeCase& c : cases) {
    TempFolder temp;
    temp.Write("saved.xml", c.saved);
    temp.Write("new.xml", c.installed);
    const MergeOutcome outcome = MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml"));
    EXPECT_TRUE(outcome.ok) << c.what;
    EXPECT_EQ(outcome.valuesCarried, c.carried) << c.what;
    // None of these values is too long, so nothing may be counted as not set and no failure text
    // may appear.
    EXPECT_EQ(outcome.valuesNotSet, 0) << c.what;
    EXPECT_TRUE(outcome.failure.empty()) << c.what;
    EXPECT_EQ(temp.Read("new.xml"), c.expected) << c.what;
  }
}

TEST(CommonConfigMerge, UnreadableOrBadFilesWriteNothing) {
  const char* good = "<c><brand name=\"B\"/></c>";
  // The brand start tag is never closed, so the closing tag of c does not match it and the text is
  // not well formed.
  const char* bad = "<c><brand name=\"B\"></c>";
  struct {
    const char* what;
    const char* saved;      // null: no such file
    const char* installed;  // null: no such file
  } cases[] = {
      {"no saved file", nullptr, good},
      {"saved file not well formed", bad, good},
      {"new file not well formed", good, bad},
      {"no new file", good, nullptr},
      {"saved file empty", "", good},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    // A null entry leaves the file unwritten, so the path names a file that does not exist.
    if (c.saved) temp.Write("saved.xml", c.saved);
    if (c.installed) temp.Write("new.xml", c.installed);
    EXPECT_FALSE(MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml")).ok) << c.what;
    // Whatever the cause, a failed merge must leave an existing new file as it was.
    if (c.installed) {
      EXPECT_EQ(temp.Read("new.xml"), c.installed) << c.what;
    } else {
      // Without a new file the merge must not create one.
      EXPECT_FALSE(std::filesystem::exists(temp.Path("new.xml"))) << c.what;
    }
  }
}

TEST(CommonConfigMerge, ValueTooLongToSetFailsAndTheOthersAreSaved) {
  // A saved name that fits its own start tag but would take the new one,
  // which holds another long attribute, past the length limit.
  const std::string secret(CXmlDoc::kMaxStartTag - 50, 'S'), pad(100, 'p');
  TempFolder temp;
  temp.Write("saved.xml", "<c><brand name=\"" + secret + "\"/><platform name=\"P\"/>"
                          "<customerInfo><email>mario@example.com</email></customerInfo></c>");
  const std::string installed = "<c><brand pad=\"" + pad + "\" name=\"B\"/><platform name=\"Q\"/>"
                                "<customerInfo><email/></customerInfo></c>";
  temp.Write("new.xml", installed);
  const MergeOutcome outcome = MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml"));
  // ok is false although two values were carried: one failed value makes the whole merge report
  // failure.
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.valuesCarried, 2);
  EXPECT_EQ(outcome.valuesNotSet, 1);
  // brand keeps its installed name "B", while platform and email take the saved values, so the
  // file is still written with the values that could be set.
  EXPECT_EQ(temp.Read("new.xml"), "<c><brand pad=\"" + pad + "\" name=\"B\"/><platform name=\"P\"/>"
                                  "<customerInfo><email>mario@example.com</email></customerInfo></c>");
  // The failure names the file and the element, never a value.
  EXPECT_EQ(outcome.failure, temp.Wide("new.xml") + L": attribute \"name\" of \"brand\" not set");
}

// The failure text must name the file and a position, never text taken from the document.
TEST(CommonConfigMerge, FailureTextsHoldNoValue) {
  // A value broken by a "<" makes the saved file not well formed; the parse
  // message would quote the piece after the "<" as a tag name.
  TempFolder temp;
  temp.Write("saved.xml", "<c><customerInfo><email>mario<rossi@example.com</email></customerInfo></c>");
  temp.Write("new.xml", "<c/>");
  CXmlDoc doc;
  ASSERT_TRUE(doc.LoadText(temp.Wide("saved.xml")));
  ASSERT_FALSE(doc.Parse());
  // The parser's own message does contain the piece of the value, which shows that the checks on
  // the merge's failure text below test something real.
  ASSERT_NE(doc.ResultText().find(L"rossi"), std::wstring::npos);  // what the fixture shows
  const MergeOutcome outcome = MergeCommonConfig(temp.Wide("saved.xml"), temp.Wide("new.xml"));
  EXPECT_FALSE(outcome.ok);
  // The failure text begins with the saved file's path followed by ": ".
  EXPECT_EQ(outcome.failure.find(temp.Wide("saved.xml") + L": "), 0u);
  EXPECT_EQ(outcome.failure.find(L"rossi"), std::wstring::npos);
  EXPECT_EQ(outcome.failure.find(L"example"), std::wstring::npos);
  // The position is given as an offset instead of quoting the text found there.
  EXPECT_NE(outcome.failure.find(L" at offset "), std::wstring::npos);
  // A failure in the saved file leaves the new file untouched.
  EXPECT_EQ(temp.Read("new.xml"), "<c/>");
}

}  // namespace
