// Parse: results, messages, the index and its repair of bad nesting.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "XmlTestUtil.h"

namespace {

using xmltest::CheckIndex;
using xmltest::Parsed;

// One table row: the text to parse, whether Parse should succeed, and the exact ResultText
// expected, which is empty on success.
struct ParseCase {
  const wchar_t* text;
  bool ok;
  const wchar_t* result;
};

// Reported offsets count characters from the start of the text. For example, in "<a></b></a>" the
// stray "</b>" begins at offset 3. Text, comments, processing instructions, CDATA and a DOCTYPE
// around or inside the root are skipped without entries. Elements still open when the text ends
// become siblings of the root, so "<a><b>" reports a root sibling rather than an unended element.
const ParseCase kParseCases[] = {
    {L"", false, L"Empty document"},
    {L"  \r\n\t", false, L"No root element"},
    {L"<!-- only a comment -->", false, L"No root element"},
    {L"<a/>", true, L""},
    {L"<a/><b/>", false, L"Root element has sibling"},
    {L"<a></b></a>", false, L"No start tag for end tag 'b' at offset 3"},
    {L"<a><b></a>", false, L"End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
    {L"<a><b>", false, L"Root element has sibling"},
    {L"<a>", false, L"Element 'a' at offset 0 not ended"},
    {L"<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE a [ <!ELEMENT a ANY> ]>\ntext<a>x</a>tail<?pi?>\n",
     true, L""},
    {L"<a><1b></a>", false, L"Incorrect tag name character at offset 3"},
    {L"<1a>", false, L"No root element"},
    {L"<a><b", false, L"Element tag at offset 3 unterminated"},
    {L"<a/></c>", false, L"No start tag for end tag 'c' at offset 4"},
    {L"<A></a>", false, L"No start tag for end tag 'a' at offset 3"},
    {L"\xFEFF<a/>", true, L""},
    {L"<a b='1' c=\"2\"></a >", true, L""},
    {L"<ab></a>", false, L"No start tag for end tag 'a' at offset 4"},
    {L"<a[1]></a>", true, L""},  // the end tag's name is all of the start tag's before "["
    {L"<a=1></a>", true, L""},
    {L"<r><a><b></r>", false, L"End tag 'r' at offset 10 does not match start tag 'b' at offset 6"},
    {L"<a><b></b></a><c>", false, L"Root element has sibling"},
    {L"<a></a></a>", false, L"No start tag for end tag 'a' at offset 7"},
    {L"<a><![CDATA[</a>]]></a>", true, L""},
    {L"<a><!-- </a> --></a>", true, L""},
    {L"<a>x<!-- y</a>", false, L"Comment at offset 4 unterminated"},
    {L"<a></>", false, L"No start tag for end tag '' at offset 3"},
};

// Every case parses fresh text and must leave an index that passes CheckIndex, whether Parse
// succeeds or fails. The sum of the three positions is checked to confirm they are all reset to
// zero.
TEST(Parse, ResultsAndMessages) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(xmltest::Narrow(c.text));
    Parsed p(c.text);
    EXPECT_EQ(p.ok, c.ok);
    EXPECT_EQ(xmltest::Narrow(p.doc.ResultText()), xmltest::Narrow(c.result));
    EXPECT_EQ(CheckIndex(p.doc), "");
    EXPECT_EQ(p.doc.ParentPosition() + p.doc.CurrentPosition() + p.doc.ChildPosition(), 0);
  }
}

// A default-constructed document is already in the state of parsed empty text. It holds only the
// document entry 0, in an index with room for 8 entries.
TEST(Parse, NewDocumentIsParsedEmpty) {
  CXmlDoc doc;
  EXPECT_EQ(doc.ResultText(), L"Empty document");
  EXPECT_EQ(doc.EntryCount(), 1);
  EXPECT_EQ(doc.IndexCapacity(), 8);
  EXPECT_EQ(doc.CurrentPosition(), 0);
}

// Read against the text, each Describe string gives start+length, start/end tag lengths, marks,
// then parent, first child, next sibling and previous sibling. Text nodes "t" and "u" get no
// entries. For example, c starts at 3+10+1+3+1 = 18, and b covers "<b>u<c></c></b>", which is 15
// characters.
TEST(Parse, IndexOfAWellFormedDocument) {
  Parsed p(L"<r><a x='1'/>t<b>u<c></c></b></r>");
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.doc.EntryCount(), 5);
  using xmltest::Describe;
  EXPECT_EQ(Describe(p.doc.Entry(0)), "0+33 0/0 0 p0 f1 n0 v0");
  EXPECT_EQ(Describe(p.doc.Entry(1)), "0+33 3/4 0 p0 f2 n0 v1");   // r
  EXPECT_EQ(Describe(p.doc.Entry(2)), "3+10 10/0 0 p1 f0 n3 v3");   // a: first child names the last
  EXPECT_EQ(Describe(p.doc.Entry(3)), "14+15 3/4 0 p1 f4 n0 v2");   // b
  EXPECT_EQ(Describe(p.doc.Entry(4)), "18+7 3/4 0 p3 f0 n0 v4");    // c: only child names itself
}

TEST(Parse, RepairOfAnUnendedElement) {
  // "b" is unended with length 3; "a" spans the text.
  Parsed p(L"<a><b></a>");
  // The unended "b" keeps a as its parent, but its length shrinks to that of its start tag. a
  // keeps its full span, ended by "</a>".
  ASSERT_EQ(p.doc.EntryCount(), 3);
  EXPECT_EQ(p.doc.Entry(1).length, 10);
  EXPECT_EQ(p.doc.Entry(1).EndTagLength(), 4);
  EXPECT_EQ(p.doc.Entry(2).length, 3);
  EXPECT_EQ(p.doc.Entry(2).marks, CXmlDoc::kUnended);
  EXPECT_EQ(p.doc.Entry(2).parent, 1);

  // Open elements at the end become siblings of the root, in order.
  Parsed q(L"<a><b><c/>");
  ASSERT_EQ(q.doc.EntryCount(), 4);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(q.doc.Entry(i).parent, 0) << i;
  EXPECT_EQ(q.doc.Entry(1).nextSibling, 2);
  EXPECT_EQ(q.doc.Entry(2).nextSibling, 3);
  EXPECT_EQ(q.doc.Entry(3).nextSibling, 0);
  // The first top-level sibling's prevSibling names the last one, as the first child does
  // everywhere.
  EXPECT_EQ(q.doc.Entry(1).prevSibling, 3);
  // <c/> was closed by its own "/>", so repair does not mark it; only b, still open at the end, is
  // unended.
  EXPECT_EQ(q.doc.Entry(3).marks, 0u);  // <c/> is simply empty
  EXPECT_EQ(q.doc.Entry(2).marks, CXmlDoc::kUnended);

  // The children of unended elements follow them inside the element that closed.
  Parsed r(L"<r><a><x/><b><y/></r>");
  EXPECT_EQ(CheckIndex(r.doc), "");
  ASSERT_EQ(r.doc.EntryCount(), 6);
  int32_t order[5], n = 0;
  // The n < 5 bound stops the walk if the sibling chain were to loop.
  for (int32_t c = r.doc.Entry(1).firstChild; c && n < 5; c = r.doc.Entry(c).nextSibling) order[n++] = c;
  ASSERT_EQ(n, 4);
  EXPECT_EQ(order[0], 2);  // a
  EXPECT_EQ(order[1], 3);  // x
  EXPECT_EQ(order[2], 4);  // b
  EXPECT_EQ(order[3], 5);  // y
}

// A second Parse of the same bad text adds its message after the first, separated by ", ", instead
// of replacing it. After new well-formed text is set, Parse succeeds and the message is empty.
TEST(Parse, SecondParseAppendsItsMessageAgain) {
  Parsed p(L"<a/><b/>");
  EXPECT_FALSE(p.doc.Parse());
  EXPECT_EQ(p.doc.ResultText(), L"Root element has sibling, Root element has sibling");
  p.doc.SetText(xmltest::X(L"<a/>"));
  EXPECT_TRUE(p.doc.Parse());
  EXPECT_EQ(p.doc.ResultText(), L"");
}

TEST(Parse, DeepNestingHasNoRecursion) {
  const int depth = 100000;
  std::wstring text;
  for (int i = 0; i < depth; ++i) text += L"<e>";
  std::wstring closed = text;
  for (int i = 0; i < depth; ++i) closed += L"</e>";
  Parsed p(closed);
  EXPECT_TRUE(p.ok);
  ASSERT_EQ(p.doc.EntryCount(), depth + 1);
  EXPECT_EQ(p.doc.Entry(depth).parent, depth - 1);
  // Each "<e>" is 3 characters, so the innermost entry, number depth, starts at 3*(depth-1). Entry
  // 1 spans the whole text.
  EXPECT_EQ(p.doc.Entry(depth).start, 3 * (depth - 1));
  EXPECT_EQ(p.doc.Entry(1).length, static_cast<int32_t>(closed.size()));
  EXPECT_EQ(CheckIndex(p.doc), "");

  // Left open, all of them become top-level siblings.
  Parsed q(text);
  EXPECT_FALSE(q.ok);
  EXPECT_EQ(q.doc.ResultText(), L"Root element has sibling");
  ASSERT_EQ(q.doc.EntryCount(), depth + 1);
  // The root's prevSibling names entry depth, so all 100000 elements sit in one top-level sibling
  // list.
  EXPECT_EQ(q.doc.Entry(1).prevSibling, depth);
  EXPECT_EQ(CheckIndex(q.doc), "");

  // Closed by the outermost end tag only: all inner ones unended, in one repair.
  Parsed r(L"<r>" + text + L"</r>");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(xmltest::Narrow(r.doc.ResultText()),
            "End tag 'r' at offset " + std::to_string(3 + 3 * depth + 1) +
                " does not match start tag 'e' at offset " + std::to_string(3 * depth));
  // r's length, 3 + 3*depth + 4, covers the whole text once its end tag closes it.
  EXPECT_EQ(r.doc.Entry(1).length, static_cast<int32_t>(text.size()) + 7);
  // Every unended "e" hands its children to its parent in turn, so all of them end up directly
  // under r. The last of them, entry depth+1, is r's last child.
  EXPECT_EQ(r.doc.Entry(depth + 1).parent, 1);
  EXPECT_EQ(r.doc.Entry(r.doc.Entry(1).firstChild).prevSibling, depth + 1);
  EXPECT_EQ(CheckIndex(r.doc), "");
}

TEST(Parse, LongTextAndManyElements) {
  std::wstring text = L"<r>";
  text.append(5000000, L'x');
  text += L"</r>";
  Parsed p(text);
  EXPECT_TRUE(p.ok);
  // ContentLength counts only the 5,000,000 characters between "<r>" and "</r>".
  EXPECT_EQ(p.doc.Entry(1).ContentLength(), 5000000);

  // More entries than one block holds.
  std::wstring many = L"<r>";
  for (int i = 0; i < 200000; ++i) many += L"<i/>";
  many += L"</r>";
  Parsed q(many);
  EXPECT_TRUE(q.ok);
  ASSERT_EQ(q.doc.EntryCount(), 200002);
  // Each "<i/>" is 4 characters, so the last of them starts at 3 + 4*199999.
  EXPECT_EQ(q.doc.Entry(200001).start, 3 + 4 * 199999);
  EXPECT_EQ(q.doc.Entry(200001).prevSibling, 200000);
  EXPECT_EQ(q.doc.Entry(2).prevSibling, 200001);
  EXPECT_GE(q.doc.IndexCapacity(), 200002);
  EXPECT_EQ(CheckIndex(q.doc), "");
}

// The index grows in blocks. The test expects a capacity of 3*65536 and then 4*65536, so each call
// adds one block however much is requested. A request below capacity changes nothing. Going past
// four blocks enlarges the block table from 4 to 4*2+4 slots, and capacity then matches the
// request exactly.
TEST(GrowIndex, BlocksGrowOneAtATime) {
  CXmlDoc doc;
  EXPECT_EQ(doc.IndexCapacity(), 8);
  EXPECT_EQ(doc.BlockTableSize(), 4);
  EXPECT_TRUE(doc.GrowIndex(5));  // already there
  EXPECT_EQ(doc.IndexCapacity(), 8);
  EXPECT_TRUE(doc.GrowIndex(100000));
  EXPECT_EQ(doc.IndexCapacity(), 100000);
  EXPECT_TRUE(doc.GrowIndex(1000000));  // asks for block 15: gets block 2
  EXPECT_EQ(doc.IndexCapacity(), 3 * 65536);
  EXPECT_TRUE(doc.GrowIndex(1000000));
  EXPECT_EQ(doc.IndexCapacity(), 4 * 65536);
  EXPECT_TRUE(doc.GrowIndex(4 * 65536 + 1));
  EXPECT_EQ(doc.BlockTableSize(), 4 * 2 + 4);
  EXPECT_TRUE(doc.GrowIndex(0));  // half again of the entries in use: nothing to do
  EXPECT_EQ(doc.IndexCapacity(), 4 * 65536 + 1);
  // The document node survived every move.
  EXPECT_EQ(doc.Entry(0).length, 0);
  EXPECT_EQ(doc.Entry(0).tagLengths, 0u);
}

// Sets the count passed to FailBlockAllocationsAfter for the lifetime of the object, and passes -1
// when it goes out of scope. The limit therefore ends with the scope, even when an assertion
// leaves the test early.
struct AllocationLimit {
  explicit AllocationLimit(int count) { CXmlDoc::FailBlockAllocationsAfter(count); }
  ~AllocationLimit() { CXmlDoc::FailBlockAllocationsAfter(-1); }
};

// The document's first block exists before the limit is set. 70000 nested elements need more
// entries than the blocks the limit lets through, so index growth fails partway through the parse.
TEST(GrowIndex, AllocationFailureEndsAsAFailedParse) {
  std::wstring many = L"<r>";
  for (int i = 0; i < 70000; ++i) many += L"<i>";
  many += L"</r>";
  CXmlDoc doc;
  doc.SetText(xmltest::X(many));
  {
    AllocationLimit limit(1);
    EXPECT_FALSE(doc.Parse());
  }
  // The allocation failure is reported as an ordinary parse failure, and entry 0 is marked not
  // well formed.
  EXPECT_EQ(doc.ResultText(), L"Not enough memory for the element index");
  EXPECT_TRUE(doc.Entry(0).marks & CXmlDoc::kNotWellFormed);
  EXPECT_LT(doc.EntryCount(), 70002);
  EXPECT_EQ(CheckIndex(doc), "");  // what was indexed is consistent

  // Once the limit is lifted, the same document parses new text normally.
  doc.SetText(xmltest::X(L"<a/>"));
  EXPECT_TRUE(doc.Parse());
}

// With no allocation allowed, even the constructor gets no index. Every search, move and edit
// afterwards must return false or an empty string, with no entry to read.
TEST(GrowIndex, NoIndexAtAllIsSafe) {
  AllocationLimit limit(0);
  CXmlDoc doc;
  EXPECT_EQ(doc.ResultText(), L"Not enough memory for the element index");
  EXPECT_EQ(doc.EntryCount(), 0);
  doc.SetText(xmltest::X(L"<a><b x='1'/></a>"));
  EXPECT_FALSE(doc.Parse());
  EXPECT_FALSE(doc.FindElement(L"b"));
  EXPECT_FALSE(doc.FindSibling());
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_EQ(doc.GetContent(), L"");
  EXPECT_EQ(doc.GetAttribute(L"x"), L"");
  EXPECT_FALSE(doc.SetContent(L"t"));
  EXPECT_FALSE(doc.SetAttribute(L"x", L"2"));
}

TEST(Parse, TagsTooLongForTheirWordAreRefused) {
  // The start tag built here is kMaxStartTag + 9 characters long, which is over the limit, so the
  // parse is refused and the tag gets no entry.
  std::wstring longValue(CXmlDoc::kMaxStartTag, L'v');
  Parsed p(L"<r><a x='" + longValue + L"'/></r>");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.doc.ResultText(), L"Element tag at offset 3 too long");
  EXPECT_EQ(p.doc.EntryCount(), 2);  // no entry for the long tag
  EXPECT_EQ(CheckIndex(p.doc), "");

  // Just fitting: start tag of exactly the limit.
  std::wstring fits(CXmlDoc::kMaxStartTag - 10, L'v');  // "<a x='" + "'/>" = 9 + ...
  // "<a x='" (6) + kMaxStartTag - 10 + "' />" (4) totals exactly kMaxStartTag, which is accepted.
  Parsed q(L"<a x='" + fits + L"' />");
  EXPECT_TRUE(q.ok);
  EXPECT_EQ(q.doc.Entry(1).StartTagLength(), CXmlDoc::kMaxStartTag);

  // The end tag is "</" + 1100 + ">", 1103 characters. It starts at offset 1 + 1100 + 1 = 1102 and
  // is refused, which leaves the element unended.
  std::wstring longName(1100, L'n');
  Parsed r(L"<" + longName + L"></" + longName + L">");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(xmltest::Narrow(r.doc.ResultText()),
            "Element end tag at offset " + std::to_string(longName.size() + 2) + " too long");
  EXPECT_EQ(r.doc.Entry(1).marks, CXmlDoc::kUnended);
  EXPECT_EQ(CheckIndex(r.doc), "");

  // "</" + 1020 + ">" is 1023 characters, which is accepted.
  std::wstring fitName(1020, L'n');  // end tag of 1,023 characters
  Parsed s(L"<" + fitName + L"></" + fitName + L">");
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.doc.Entry(1).EndTagLength(), 1023);
}

}  // namespace

namespace {

// The index builder written plainly, one element closed at a time, children
// moved one by one: the reference for the builder's faster repair.
struct PlainEntry {
  // startTag and endTag hold tag lengths, with endTag 0 for an element that has no end tag.
  // children lists entries in document order.
  int32_t start, length, startTag, endTag;
  bool unended;
  std::vector<int32_t> children;
  int32_t parent;
};

// Uses the same ScanToken tokenizer as the document. Open elements sit on a stack with their
// names. An end tag is matched against the stack from the top down with NameMatches. Every element
// above the match is closed as unended before the match is closed. Any element still open at the
// end is closed as unended too, so its children move up step by step.
std::vector<PlainEntry> PlainIndex(const XmlText& text) {
  std::vector<PlainEntry> entries(1, PlainEntry{0, static_cast<int32_t>(text.size()), 0, 0, false, {}, 0});
  std::vector<std::pair<int32_t, std::wstring>> open;  // entry, name
  int32_t parent = 0;
  // Must be called for the top of the open stack, since it pops that entry. The children are
  // appended after the parent's existing children, and parent moves up one level.
  auto closeUnended = [&](int32_t u) {
    PlainEntry& e = entries[u];
    e.length = e.startTag;
    e.unended = true;
    std::vector<int32_t>& siblings = entries[e.parent].children;
    for (int32_t c : e.children) {
      entries[c].parent = e.parent;
      siblings.push_back(c);
    }
    e.children.clear();
    parent = e.parent;
    open.pop_back();
  };
  CXmlDoc::TextCursor cursor;
  cursor.text = &text;
  CXmlDoc::Token token;
  for (;;) {
    const int32_t kind = CXmlDoc::ScanToken(cursor, token);
    if (kind == CXmlDoc::kTokenStartTag) {
      const int32_t e = static_cast<int32_t>(entries.size());
      entries.push_back(PlainEntry{token.start, token.length, token.length, 0, false, {}, parent});
      entries[parent].children.push_back(e);
      if (!(token.mark & CXmlDoc::kEmptyElement)) {
        open.emplace_back(e, token.text);
        parent = e;
      }
    } else if (kind == CXmlDoc::kTokenEndTag) {
      // nameEnd is inclusive, hence the + 1.
      const XmlText name = text.substr(cursor.nameStart, cursor.nameEnd - cursor.nameStart + 1);
      int32_t k = static_cast<int32_t>(open.size());
      while (k > 0 && !CXmlDoc::NameMatches(name.data(), name.size(), open[k - 1].second.data(),
                                            open[k - 1].second.size()))
        --k;
      // An end tag that matches no open element is ignored. It closes nothing and gets no entry.
      if (k == 0) continue;
      while (static_cast<int32_t>(open.size()) > k) closeUnended(open.back().first);
      // k now equals open.size(), so the matching element is on top of the stack.
      PlainEntry& m = entries[open.back().first];
      m.length = token.start + token.length - m.start;
      m.endTag = token.length;
      parent = m.parent;
      open.pop_back();
    } else if (kind == CXmlDoc::kTokenEnd) {
      while (!open.empty()) closeUnended(open.back().first);
      return entries;
    }
  }
}

// Returns an empty string when every entry matches the plain builder. Otherwise it names the first
// difference. Entry 0 is compared only by its child list.
std::string CompareWithPlain(const CXmlDoc& doc) {
  std::vector<PlainEntry> plain = PlainIndex(doc.Text());
  if (static_cast<int32_t>(plain.size()) != doc.EntryCount()) return "entry count";
  for (int32_t i = 1; i < doc.EntryCount(); ++i) {
    const CXmlDoc::ElementEntry& e = doc.Entry(i);
    const PlainEntry& p = plain[i];
    if (e.start != p.start || e.length != p.length || e.StartTagLength() != p.startTag ||
        e.EndTagLength() != p.endTag || bool(e.marks & CXmlDoc::kUnended) != p.unended ||
        e.parent != p.parent)
      return "entry " + std::to_string(i) + " " + xmltest::Describe(e);
  }
  for (int32_t i = 0; i < doc.EntryCount(); ++i) {
    std::vector<int32_t> children;
    // The size bound ends a looping sibling chain.
    for (int32_t c = doc.Entry(i).firstChild; c && children.size() <= plain.size(); c = doc.Entry(c).nextSibling)
      children.push_back(c);
    if (children != plain[i].children) return "children of " + std::to_string(i);
  }
  return std::string();
}

TEST(Parse, RepairMatchesAPlainBuilder) {
  // A fixed seed makes any failing text reproducible. Start names containing "=" and "[" test the
  // name matching. End names such as "x" never match a start tag.
  std::mt19937 random(3);
  const wchar_t* names[] = {L"a", L"b=1", L"c[2]", L"a=x", L"d", L"b"};
  const wchar_t* ends[] = {L"a", L"b", L"c", L"d", L"x", L"c[2]"};
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    const int steps = 20 + static_cast<int>(random() % 400);
    // deepBias raises start tags from 40% to up to 60% of steps, with empty tags at 10% and end
    // tags the rest.
    const int deepBias = static_cast<int>(random() % 3);  // some rounds go past the filter depth
    for (int i = 0; i < steps; ++i) {
      const int r = static_cast<int>(random() % 10);
      if (r < 4 + deepBias) text += std::wstring(L"<") + names[random() % 6] + L">";
      else if (r < 5 + deepBias) text += std::wstring(L"<") + names[random() % 6] + L"/>";
      else text += std::wstring(L"</") + ends[random() % 6] + L">";
    }
    Parsed p(text);
    ASSERT_EQ(CompareWithPlain(p.doc), "") << xmltest::Narrow(text);
    ASSERT_EQ(CheckIndex(p.doc), "") << xmltest::Narrow(text);
  }
}

// Start tags alternate between "<b[x]>" (6) and "<a=1>" (5), 11 characters per pair, so the first
// "</c>" is at 3 + depth/2*11. None of the 100000 stray end tags matches, and the message reports
// only the first.
TEST(Parse, StrayEndTagsUnderADeepStack) {
  const int depth = 100000;
  std::wstring text = L"<r>";
  for (int i = 0; i < depth; ++i) text += (i % 2 ? L"<a=1>" : L"<b[x]>");
  for (int i = 0; i < depth; ++i) text += L"</c>";
  text += L"</a></b></r>";
  Parsed p(text);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(xmltest::Narrow(p.doc.ResultText()),
            "No start tag for end tag 'c' at offset " + std::to_string(3 + depth / 2 * 11));
  // "</a>" and "</b>" close the two innermost elements, "</r>" the rest.
  EXPECT_EQ(p.doc.Entry(depth + 1).EndTagLength(), 4);
  // The last start tag, at i = 99999, is "<a=1>" (entry depth+1), which "</a>" closes. "</b>"
  // closes entry depth.
  EXPECT_EQ(p.doc.Entry(depth).EndTagLength(), 4);
  // Everything between r and those two elements is left to "</r>" and is marked unended.
  EXPECT_EQ(p.doc.Entry(depth - 1).marks, CXmlDoc::kUnended);
  EXPECT_EQ(p.doc.Entry(1).length, static_cast<int32_t>(text.size()));
  EXPECT_EQ(CheckIndex(p.doc), "");
}

}  // namespace
