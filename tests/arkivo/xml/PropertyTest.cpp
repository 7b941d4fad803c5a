// The index kept by the edits must always be the index a fresh parse of the
// edited text builds, and an edit must leave the text outside its element alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "XmlTestUtil.h"

namespace {

using xmltest::CheckIndex;
using xmltest::CompareWithFreshParse;

// Random documents: attributes in every quoting, references, comments,
// CDATA, PIs, empty-element tags, and now and then bad nesting.
class DocumentMaker {
 public:
  explicit DocumentMaker(unsigned seed) : random_(seed) {}

  std::wstring Make() {
    out_.clear();
    if (Chance(2)) out_ += L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (Chance(3)) out_ += L"<!-- head -->\n";
    if (Chance(5)) out_ += L"<!DOCTYPE r [ <!ELEMENT r ANY> ]>\n";
    Element(0);
    if (Chance(8)) Element(0);  // a sibling of the root
    if (Chance(3)) out_ += L"\n";
    return out_;
  }

  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }

  std::wstring Name() {
    static const wchar_t* names[] = {L"a", L"b", L"item", L"x:y", L"_z", L"\u00e9t", L"n-1", L"a.b"};
    return names[Below(8)];
  }

  std::wstring Value() {
    static const wchar_t* parts[] = {L"ab", L" ", L"&amp;", L"&lt;", L"\u00e8", L"&#65;", L"1", L"x y", L">"};
    std::wstring v;
    for (int i = Below(4); i > 0; --i) v += parts[Below(9)];
    return v;
  }

  std::wstring Space() {
    static const wchar_t* spaces[] = {L" ", L"  ", L"\n  ", L"\t"};
    return spaces[Below(4)];
  }

 private:
  void Attributes() {
    static const wchar_t* names[] = {L"x", L"y", L"id", L"k2"};
    for (int i = Below(4); i > 0; --i) {
      out_ += Space();
      out_ += names[Below(4)];
      out_ += Chance(4) ? L" = " : L"=";
      switch (Below(3)) {
        case 0: out_ += L"\"" + Value() + L"\""; break;
        case 1: out_ += L"'" + Value() + L"'"; break;
        default: out_ += L"v" + std::to_wstring(Below(100)); break;
      }
    }
  }

  void Element(int depth) {
    const std::wstring name = Name();
    out_ += L"<" + name;
    Attributes();
    if (Chance(4)) {
      out_ += Chance(2) ? L"/>" : L" />";
      return;
    }
    if (Chance(6)) out_ += Space();
    out_ += L">";
    for (int i = Below(5); i > 0; --i) {
      switch (Below(7)) {
        case 0: out_ += L"text &amp; more"; break;
        case 1: out_ += L"<!-- c > -->"; break;
        case 2: out_ += L"<![CDATA[<raw>&]]>"; break;
        case 3: out_ += L"<?pi data?>"; break;
        case 4: out_ += Space(); break;
        default:
          if (depth < 5) Element(depth + 1);
      }
    }
    switch (Below(30)) {
      case 0: return;                                         // left open
      case 1: out_ += L"</" + Name() + L">"; return;          // probably the wrong name
      case 2: out_ += L"</stray></" + name + L">"; return;    // a stray end tag
      default: out_ += L"</" + name + (Chance(5) ? L" >" : L">");
    }
  }

  std::mt19937 random_;
  std::wstring out_;
};

// Makes `e` the current child through the navigation operations; false for
// a top-level element, which has no current element above it.
bool NavigateTo(CXmlDoc& doc, int32_t e) {
  std::vector<int32_t> chain;
  for (int32_t x = e; x != 0; x = doc.Entry(x).parent) chain.push_back(x);
  std::reverse(chain.begin(), chain.end());
  doc.ResetPosition();
  if (chain.size() < 2) return false;
  while (doc.CurrentPosition() != chain[0])
    if (!doc.FindSibling()) return false;
  for (size_t k = 1; k < chain.size(); ++k) {
    doc.ClearChildPosition();
    while (doc.ChildPosition() != chain[k])
      if (!doc.FindElement(L"")) return false;
    if (k + 1 < chain.size() && !doc.EnterElement()) return false;
  }
  return doc.ChildPosition() == e && doc.CurrentPosition() == doc.Entry(e).parent;
}

struct Tally {
  int edits = 0, applied = 0, refused = 0;
};

// One random edit of `doc`, checked against a fresh parse.
void EditAndCheck(CXmlDoc& doc, DocumentMaker& maker, Tally& tally) {
  if (doc.EntryCount() < 2) return;
  const int32_t e = 1 + maker.Below(doc.EntryCount() - 1);
  const bool navigated = NavigateTo(doc, e);
  const XmlText before = doc.Text();
  const CXmlDoc::ElementEntry old = doc.Entry(e);
  const int32_t position[3] = {doc.ParentPosition(), doc.CurrentPosition(), doc.ChildPosition()};
  SCOPED_TRACE("element " + std::to_string(e) + " of " + xmltest::Narrow(before));

  bool ok;
  std::wstring name, value;
  const bool attribute = navigated && maker.Chance(2);
  if (attribute) {
    static const wchar_t* names[] = {L"x", L"y", L"id", L"new", L"k2"};
    name = names[maker.Below(5)];
    value = maker.Value();
    ok = doc.SetAttribute(name, value);
    SCOPED_TRACE("SetAttribute " + xmltest::Narrow(name) + "=" + xmltest::Narrow(value));
  } else {
    value = maker.Chance(4) ? std::wstring() : maker.Value() + L"<&>'\"";
    ok = navigated && maker.Chance(2) ? doc.SetContent(value) : doc.SetContent(e, value);
  }
  ++tally.edits;
  (ok ? tally.applied : tally.refused)++;

  EXPECT_EQ(doc.ParentPosition(), position[0]);
  EXPECT_EQ(doc.CurrentPosition(), position[1]);
  EXPECT_EQ(doc.ChildPosition(), position[2]);
  const XmlText& after = doc.Text();
  if (!ok) {
    EXPECT_EQ(after, before);
  } else {
    const size_t head = static_cast<size_t>(old.start);
    const size_t tail = before.size() - static_cast<size_t>(old.start + old.length);
    ASSERT_GE(after.size(), head + tail);
    EXPECT_EQ(after.compare(0, head, before, 0, head), 0) << "text before the element changed";
    EXPECT_EQ(after.compare(after.size() - tail, tail, before, before.size() - tail, tail), 0)
        << "text after the element changed";
    if (attribute) {
      EXPECT_EQ(doc.GetAttribute(name), value);
    } else if (navigated) {
      EXPECT_EQ(doc.GetContent(), value);
    }
  }
  EXPECT_EQ(CheckIndex(doc), "");
  EXPECT_EQ(CompareWithFreshParse(doc), "");
}

TEST(Property, EditsKeepTheIndexOfAFreshParse) {
  Tally tally;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    DocumentMaker maker(seed);
    CXmlDoc doc;
    doc.SetText(xmltest::X(maker.Make()));
    doc.Parse();
    ASSERT_EQ(CheckIndex(doc), "") << seed;
    for (int step = 0; step < 25; ++step) {
      EditAndCheck(doc, maker, tally);
      if (::testing::Test::HasFailure()) {
        FAIL() << "seed " << seed << " step " << step;
      }
    }
  }
  // The run must have exercised both outcomes, mostly successful edits.
  EXPECT_GT(tally.applied, tally.edits * 3 / 4);
  EXPECT_GT(tally.refused, 0);
}

TEST(Property, ExampleDocuments) {
  const wchar_t* examples[] = {
      L"<root><a x='1'/><b>t</b></root>",
      L"<a><b></a>",
      L"<a><b>",
      L"<a></b></a>",
      L"<r><a x=1/><b x='1'/><c /></r>",
      L"<?xml version=\"1.0\"?>\n<!DOCTYPE a [ <!ELEMENT a ANY> ]>\n<a>x<b y=\"&lt;\">&#65;</b><![CDATA[<z>]]></a>",
      L"\xFEFF<cfg>\n  <brand name=\"A\"/>\n  <lang>it</lang>\n</cfg>\n",
  };
  Tally tally;
  unsigned seed = 100;
  for (const wchar_t* text : examples) {
    for (int run = 0; run < 20; ++run) {
      DocumentMaker maker(++seed);
      CXmlDoc doc;
      doc.SetText(xmltest::X(text));
      doc.Parse();
      for (int step = 0; step < 10; ++step) EditAndCheck(doc, maker, tally);
    }
  }
  EXPECT_GT(tally.applied, 0);
}

}  // namespace
