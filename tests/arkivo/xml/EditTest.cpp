// Attribute and content reading and editing.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

namespace {

using xmltest::CheckIndex;
using xmltest::CompareWithFreshParse;
using xmltest::Parsed;

// A document with `child` (an element name under the root) as current child.
struct AtChild : Parsed {
  AtChild(const std::wstring& text, const std::wstring& child) : Parsed(text) {
    EXPECT_TRUE(doc.FindElement(child));
  }
};

// The second argument decides the quotes: with true both ' and " become references, with false
// they stay, while <, & and > are escaped either way. An existing reference is not recognised, so
// "&amp;" is escaped again. Each '&' grows to the five units of "&amp;", so 1000 of them give
// 5000.
TEST(Escape, MarkupAndQuotes) {
  EXPECT_EQ(xmltest::W(CXmlDoc::EscapeMarkup(L"a<b&c>d'e\"f", true)), L"a&lt;b&amp;c&gt;d&apos;e&quot;f");
  EXPECT_EQ(xmltest::W(CXmlDoc::EscapeMarkup(L"a<b&c>d'e\"f", false)), L"a&lt;b&amp;c&gt;d'e\"f");
  EXPECT_EQ(xmltest::W(CXmlDoc::EscapeMarkup(L"&amp;", false)), L"&amp;amp;");
  std::wstring many(1000, L'&');
  EXPECT_EQ(CXmlDoc::EscapeMarkup(many, false).size(), 5000u);
}

// Every case passes -1 as the length. Hex needs a lowercase x, and &#0; or an unknown name is kept
// as written. A single pass means "&amp;lt;" yields "&lt;" and is not decoded twice. Leading
// spaces and a '+' sign are accepted. In "&#12ab;" the digits stop at 'a' and the rest up to ';'
// is dropped, leaving U+000C. For a pair, U+1F600 less 0x10000 is 0xF600: 0xD800 + (0xF600 >> 10)
// gives 0xD83D, and 0xDC00 + (0xF600 & 0x3FF) gives 0xDE00.
TEST(Decode, References) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"&#65;", L"A"},          {L"&#x41;", L"A"},        {L"&lt;", L"<"},
      {L"&#X41;", L"&#X41;"},    {L"&#0;", L"&#0;"},       {L"&other;", L"&other;"},
      {L"a &amp; b", L"a & b"},  {L"&gt;&apos;&quot;", L">'\""},
      {L"&amp;lt;", L"&lt;"},    {L"&#12345678;", L"&#12345678;"},  // ";" too far
      {L"&#  42;", L"*"},        {L"&#+65;", L"A"},
      // Above U+FFFF: the surrogate pair of the character named.
      {L"&#123456;", L"\xD838\xDE40"},  {L"&#65536;", L"\xD800\xDC00"},
      {L"&#x10000;", L"\xD800\xDC00"},  {L"&#x1F600;<", L"\xD83D\xDE00<"},
      {L"&#x10FFFF;", L"\xDBFF\xDFFF"}, {L"&#xFFFF;", L"\xFFFF"},
      // No character: a surrogate code point, above U+10FFFF, negative.
      {L"&#xD800;<", L"&#xD800;<"},      {L"&#xDFFF;", L"&#xDFFF;"},
      {L"&#55296;", L"&#55296;"},        {L"&#x110000;", L"&#x110000;"},
      {L"&#-1;", L"&#-1;"},              {L"&#x7FFFFFFF;", L"&#x7FFFFFFF;"},
      // Digits stop at the first character that is not a digit of the base.
      {L"&#x0x41;", L"&#x0x41;"},        {L"&#x0X41;", L"&#x0X41;"},
      {L"&#12ab;", L"\x0C"},     {L"&#;", L"&#;"},         {L"&lt", L"&lt"},
      {L"&", L"&"},              {L"x&", L"x&"},           {L"&#x;", L"&#x;"},
      {L"&#99999999999;", L"&#99999999999;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(c.in));
    EXPECT_EQ(xmltest::Narrow(CXmlDoc::DecodeReferences(xmltest::X(c.in).c_str(), -1)), xmltest::Narrow(c.out));
  }
  // The length bounds the reading: "&lt;" cut before its ";" stays as it is.
  EXPECT_EQ(CXmlDoc::DecodeReferences(xmltest::X(L"&lt;x").c_str(), 3), L"&lt");
}

// The name must match whole, so "xy" is passed over for "x", and the first of two equal names
// wins. An unquoted value runs on to whitespace, which is why "y=2/>" reads "2/". A quoted '>'
// belongs to the value, references in values are decoded, and "x[2]" reads the value of x.
TEST(Attribute, Reading) {
  struct Case {
    const wchar_t* tag;
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {
      {L"<e x='1'/>", L"x", L"1"},
      {L"<e x=\"a&lt;b&#65;\"/>", L"x", L"a<bA"},
      {L"<e x = '1' y=2/>", L"y", L"2/"},
      {L"<e x=1 y='2'/>", L"x", L"1"},
      {L"<e xy='1' x='2'/>", L"x", L"2"},
      {L"<e x='1'/>", L"y", L""},
      {L"<e x='1'/>", L"e", L""},       // the tag name is no attribute
      {L"<e flag x='1'/>", L"flag", L"flag"},  // no value: its own name
      {L"<e x='1' x='2'/>", L"x", L"1"},
      {L"<e x='>'/>", L"x", L">"},
      {L"<e a:b='3'/>", L"a:b", L"3"},
      {L"<e x='1'/>", L"x[2]", L"1"},
      {L"<e x=''/>", L"x", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(c.tag));
    // The tag is wrapped in a root element, so "e" is found as the root's child.
    AtChild a(std::wstring(L"<r>") + c.tag + L"</r>", L"e");
    EXPECT_EQ(a.doc.GetAttribute(c.name), c.value);
  }
}

// Here x belongs to the inner element f, so the search in e's start tag finds nothing.
TEST(Attribute, ReadingStaysInsideTheStartTag) {
  // A stray quote opens a quoted token; it ends at the tag's ">".
  AtChild a(L"<r><e 'q><f x='1'/></e></r>", L"e");
  EXPECT_EQ(a.doc.GetAttribute(L"x"), L"");
}

// readsBack is false where the written attribute cannot be found again by GetAttribute.
struct SetCase {
  const wchar_t* before;
  const wchar_t* name;
  const wchar_t* value;
  const wchar_t* after;  // nullptr: refused, text unchanged
  bool readsBack = true;
};

// A replaced value is always rewritten in double quotes with all five characters escaped. A new
// attribute goes after the last one and before any trailing whitespace, "/>" or ">". For example,
// "<e\n>" becomes "<e y=\"v\"\n>". In "<e x=1/>" the value read is "1/", so the element was never
// empty and stays open.
const SetCase kSetCases[] = {
    {L"<e x='1'/>", L"x", L"v", L"<e x=\"v\"/>"},
    {L"<e x=1>t</e>", L"x", L"v", L"<e x=\"v\">t</e>"},
    {L"<e x=1/>", L"x", L"v", L"<e x=\"v\">"},  // the open element stays open
    {L"<e/>", L"y", L"", L"<e y=\"\"/>"},
    {L"<e x='1' />", L"y", L"v", L"<e x='1' y=\"v\" />"},
    {L"<e\n>t</e>", L"y", L"v", L"<e y=\"v\"\n>t</e>"},
    {L"<e x='1'/>", L"x", L"<&>'\"", L"<e x=\"&lt;&amp;&gt;&apos;&quot;\"/>"},
    {L"<e x = \"1\" y='2'>t</e>", L"y", L"22", L"<e x = \"1\" y=\"22\">t</e>"},
    {L"<e flag/>", L"flag", L"v", nullptr},   // no value to replace
    {L"<e x=/>", L"x", L"v", L"<e x=\"v\">"},  // "/" is the value here
    {L"<e x 'q'/>", L"x", L"v", nullptr},
    {L"<e 'q>", L"y", L"v", L"<e 'q y=\"v\">", false},  // the stray quote hides it from reading
};

TEST(Attribute, Setting) {
  for (const SetCase& c : kSetCases) {
    SCOPED_TRACE(xmltest::Narrow(c.before));
    // The trailing element z shows that an edit leaves the later entries readable.
    const std::wstring text = std::wstring(L"<r>") + c.before + L"<z a='1'>t</z></r>";
    AtChild a(text, L"e");
    // An edit keeps the navigation: the child stays current and the root stays the current element
    // (position 1).
    const int32_t child = a.doc.ChildPosition();
    EXPECT_EQ(a.doc.SetAttribute(c.name, c.value), c.after != nullptr);
    EXPECT_EQ(a.doc.ChildPosition(), child);
    EXPECT_EQ(a.doc.CurrentPosition(), 1);
    if (c.after) {
      EXPECT_EQ(xmltest::Narrow(a.doc.Text()),
                xmltest::Narrow(std::wstring(L"<r>") + c.after + L"<z a='1'>t</z></r>"));
      if (c.readsBack) {
        EXPECT_EQ(a.doc.GetAttribute(c.name), c.value);
      }
    } else {
      EXPECT_EQ(xmltest::W(a.doc.Text()), text);
    }
    // Both helpers must report nothing after every case, refused or not.
    EXPECT_EQ(CheckIndex(a.doc), "");
    EXPECT_EQ(CompareWithFreshParse(a.doc), "");
    // The later element reads as before.
    a.doc.ClearChildPosition();
    ASSERT_TRUE(a.doc.FindElement(L"z"));
    EXPECT_EQ(a.doc.GetAttribute(L"a"), L"1");
    EXPECT_EQ(a.doc.GetContent(), L"t");
  }
}

// The integer overload writes the full decimal text, INT32_MIN included. Each new attribute goes
// after the previous one.
TEST(Attribute, IntegerValue) {
  AtChild a(L"<r><e/></r>", L"e");
  EXPECT_TRUE(a.doc.SetAttribute(L"n", -42));
  EXPECT_TRUE(a.doc.SetAttribute(L"m", INT32_MIN));
  EXPECT_EQ(xmltest::W(a.doc.Text()), L"<r><e n=\"-42\" m=\"-2147483648\"/></r>");
}

// Without a current child, GetAttribute returns empty and SetAttribute refuses, even though the
// root itself has x. An empty name also reads empty. Every refusal leaves the text byte for byte
// as it was.
TEST(Attribute, NoCurrentChildOrElement) {
  Parsed p(L"<r x='1'><e/></r>");
  EXPECT_FALSE(p.doc.SetAttribute(L"x", L"2"));
  EXPECT_EQ(p.doc.GetAttribute(L"x"), L"");
  ASSERT_TRUE(p.doc.FindElement(L"e"));
  EXPECT_EQ(p.doc.GetAttribute(L""), L"");
  p.doc.ClearChildPosition();
  EXPECT_FALSE(p.doc.SetAttribute(L"x", L"2"));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r x='1'><e/></r>");
}

TEST(Attribute, EditRefusedWhenTheTagWouldReadDifferently) {
  // The value after "= =" is unquoted to the attribute reader but quoted to
  // the scanner: inserting there would cut the tag short.
  const std::wstring text = L"<r><e x= =\"1>2\"/></r>";
  AtChild a(text, L"e");
  EXPECT_FALSE(a.doc.SetAttribute(L"y", L"v"));
  EXPECT_EQ(xmltest::W(a.doc.Text()), text);
}

// The start tag is "<e", " x=\"", the value, "\"" and "/>": 9 units plus kMaxStartTag - 20 gives
// kMaxStartTag - 11. Adding ' y="0123456789"' costs 15 units, 4 past the limit. Adding '
// y="012345"' costs 11 and lands exactly on it. Entry 2 is e, after the document (0) and r (1).
TEST(Attribute, StartTagLimit) {
  std::wstring value(CXmlDoc::kMaxStartTag - 20, L'v');
  AtChild a(L"<r><e/><f/></r>", L"e");
  ASSERT_TRUE(a.doc.SetAttribute(L"x", value));  // start tag of kMaxStartTag - 11
  const XmlText before = a.doc.Text();
  EXPECT_FALSE(a.doc.SetAttribute(L"y", L"0123456789"));  // would pass the limit by 4
  EXPECT_EQ(a.doc.Text(), before);
  EXPECT_TRUE(a.doc.SetAttribute(L"y", L"012345"));       // exactly the limit
  EXPECT_EQ(a.doc.Entry(2).StartTagLength(), CXmlDoc::kMaxStartTag);
  EXPECT_EQ(CompareWithFreshParse(a.doc), "");
}

struct ContentCase {
  const wchar_t* before;
  const wchar_t* content;
  const wchar_t* after;  // nullptr: refused
};

// An empty element is opened and given an end tag, keeping any space or attributes in its start
// tag. Old content is replaced whole, comments included. Quotes are not escaped in content. An
// element with child elements is refused.
const ContentCase kContentCases[] = {
    {L"<x/>", L"a<b", L"<x>a&lt;b</x>"},
    {L"<x/>", L"", L"<x></x>"},
    {L"<x />", L"t", L"<x >t</x>"},
    {L"<x a='1'/>", L"t", L"<x a='1'>t</x>"},
    {L"<x>old</x>", L"new & more", L"<x>new &amp; more</x>"},
    {L"<x><!-- c -->old</x>", L"'\"", L"<x>'\"</x>"},
    {L"<x></x>", L">", L"<x>&gt;</x>"},
    {L"<x><y/></x>", L"t", nullptr},
    {L"<x?y/>", L"t", nullptr},  // "</x>" would not close "x?y"
};

TEST(Content, Setting) {
  for (const ContentCase& c : kContentCases) {
    SCOPED_TRACE(xmltest::Narrow(c.before));
    // The leading element p means x is not the first child.
    const std::wstring text = std::wstring(L"<r><p/>") + c.before + L"<z>t</z></r>";
    Parsed p(text);
    ASSERT_TRUE(p.doc.FindElement(L"x"));
    EXPECT_EQ(p.doc.SetContent(c.content), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(xmltest::Narrow(p.doc.Text()),
                xmltest::Narrow(std::wstring(L"<r><p/>") + c.after + L"<z>t</z></r>"));
      EXPECT_EQ(p.doc.GetContent(), c.content);
    } else {
      EXPECT_EQ(xmltest::W(p.doc.Text()), text);
    }
    EXPECT_EQ(CheckIndex(p.doc), "");
    EXPECT_EQ(CompareWithFreshParse(p.doc), "");
  }
}

// Parsing fails, yet the index still holds a, marked as unended. SetContent writes the end tag
// "</a>", four units, and clears the mark. Once b is closed the same way, the text parses without
// error.
TEST(Content, CompletingAnUnendedElement) {
  Parsed p(L"<r><a x='1'><b></r>");
  ASSERT_FALSE(p.ok);
  ASSERT_TRUE(p.doc.FindElement(L"a"));
  EXPECT_TRUE(p.doc.Entry(2).marks & CXmlDoc::kUnended);
  EXPECT_TRUE(p.doc.SetContent(L"v"));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r><a x='1'>v</a><b></r>");
  EXPECT_EQ(p.doc.Entry(2).marks, 0u);
  EXPECT_EQ(p.doc.Entry(2).EndTagLength(), 4);
  EXPECT_EQ(p.doc.GetContent(), L"v");
  EXPECT_EQ(CompareWithFreshParse(p.doc), "");
  ASSERT_TRUE(p.doc.FindElement(L"b"));
  EXPECT_TRUE(p.doc.SetContent(L"w"));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r><a x='1'>v</a><b>w</b></r>");
  CXmlDoc fresh;
  fresh.SetText(p.doc.Text());
  EXPECT_TRUE(fresh.Parse());  // mended
  EXPECT_EQ(xmltest::CompareIndex(p.doc, fresh), "");
}

// The end tag is "</", the name and ">". For 1020 units that makes 1023, the largest 10-bit value.
// The 1021-unit name would need 1024, so that edit is refused and the text is kept.
TEST(Content, EndTagLimit) {
  // The end tag written for an empty element must fit its 10 bits.
  const std::wstring fits(1020, L'n'), tooLong(1021, L'n');
  Parsed p(L"<r><" + fits + L"/><" + tooLong + L"/></r>");
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.doc.SetContent(2, L"t"));
  EXPECT_EQ(p.doc.Entry(2).EndTagLength(), 1023);
  const XmlText before = p.doc.Text();
  EXPECT_FALSE(p.doc.SetContent(3, L"t"));
  EXPECT_EQ(p.doc.Text(), before);
  EXPECT_EQ(CompareWithFreshParse(p.doc), "");
}

// Indices count entries in document order: 0 is the document node, 1 is r (refused because it has
// children), 2 is a and 3 is b. Without a current child, the overload without an index refuses.
TEST(Content, SetContentOfAnyElement) {
  Parsed p(L"<r><a/><b/></r>");
  EXPECT_FALSE(p.doc.SetContent(0, L"t"));
  EXPECT_FALSE(p.doc.SetContent(1, L"t"));  // has children
  EXPECT_FALSE(p.doc.SetContent(L"t"));     // no current child
  EXPECT_TRUE(p.doc.SetContent(3, L"t"));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r><a/><b>t</b></r>");
  EXPECT_TRUE(p.doc.SetContent(1 + 1, L"s"));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r><a>s</a><b>t</b></r>");
  EXPECT_EQ(CompareWithFreshParse(p.doc), "");
}

// References are decoded, and CDATA text is kept. Comments, processing instructions and the stray
// end tag "</y>" are dropped. Whitespace is kept as it stands. An element holding only child
// elements reads as empty.
TEST(Content, Reading) {
  struct Case {
    const wchar_t* element;
    const wchar_t* content;
  } cases[] = {
      {L"<x>a &amp; b<!-- c --> <![CDATA[<z>]]></x>", L"a & b<z>"},
      {L"<x>&#65;&#x41;&lt;</x>", L"AA<"},
      {L"<x>&#X41;&#0;&other;</x>", L"&#X41;&#0;&other;"},
      {L"<x/>", L""},
      {L"<x></x>", L""},
      {L"<x><y/></x>", L""},
      {L"<x> a <?p?> b </x>", L" a  b "},
      {L"<x><![CDATA[]]></x>", L""},
      {L"<x>a</y>b</x>", L"ab"},
      {L"<x> \n</x>", L" \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(c.element));
    Parsed p(std::wstring(L"<r>") + c.element + L"</r>");
    ASSERT_TRUE(p.doc.FindElement(L"x"));
    EXPECT_EQ(p.doc.GetContent(), c.content);
  }
  // Without a current child the document node is read: it has elements.
  Parsed q(L"<r>t</r>");
  EXPECT_EQ(q.doc.GetContent(), L"");
}

// Growing a shifts b, c and d, and lengthens s, r and the document entry. The document entry's
// length then equals the whole text's size. Afterwards b's content and attribute value can both be
// set empty.
TEST(Edit, LaterElementsMoveAndEnclosingOnesGrow) {
  Parsed p(L"<r><s><a/><b x='1'>t</b></s><c><d/></c></r>");
  ASSERT_TRUE(p.doc.FindElement(L"s"));
  ASSERT_TRUE(p.doc.EnterElement());
  ASSERT_TRUE(p.doc.FindElement(L"a"));
  ASSERT_TRUE(p.doc.SetAttribute(L"long", L"0123456789"));
  EXPECT_EQ(CompareWithFreshParse(p.doc), "");
  EXPECT_EQ(p.doc.Entry(0).length, static_cast<int32_t>(p.doc.Text().size()));
  ASSERT_TRUE(p.doc.FindElement(L"b"));
  EXPECT_EQ(p.doc.GetAttribute(L"x"), L"1");
  EXPECT_TRUE(p.doc.SetContent(L""));
  EXPECT_TRUE(p.doc.SetAttribute(L"x", L""));
  EXPECT_EQ(xmltest::W(p.doc.Text()), L"<r><s><a long=\"0123456789\"/><b x=\"\"></b></s><c><d/></c></r>");
  EXPECT_EQ(CompareWithFreshParse(p.doc), "");
}

}  // namespace
