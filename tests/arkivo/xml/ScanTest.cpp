// The token scanner: kinds, extents, names, marks and messages.
#include <gtest/gtest.h>

#include <vector>

#include "XmlTestUtil.h"

namespace {

struct Scanned {
  int32_t kind, start, length;
  uint32_t mark;
  std::wstring text;
};

std::vector<Scanned> ScanAll(const std::wstring& wide) {
  const XmlText text = xmltest::X(wide);
  std::vector<Scanned> out;
  CXmlDoc::TextCursor cursor;
  cursor.text = &text;
  CXmlDoc::Token token;
  while (CXmlDoc::ScanToken(cursor, token) != CXmlDoc::kTokenEnd) {
    EXPECT_EQ(cursor.next, token.start + token.length);
    bool named = token.kind == CXmlDoc::kTokenStartTag || token.kind == CXmlDoc::kTokenPI ||
                 token.kind == CXmlDoc::kTokenError;
    out.push_back({token.kind, token.start, token.length, token.mark, named ? token.text : L""});
  }
  EXPECT_EQ(token.start, static_cast<int32_t>(text.size()));
  EXPECT_EQ(token.length, 0);
  return out;
}

struct FirstTokenCase {
  const wchar_t* text;
  int32_t kind;
  int32_t length;
  uint32_t mark;
  const wchar_t* name;  // start-tag name, PI target or message
};

const uint32_t E = CXmlDoc::kEmptyElement;

const FirstTokenCase kFirstTokenCases[] = {
    // Start tags and the empty-element mark.
    {L"<a>", 1, 3, 0, L"a"},
    {L"<a/>", 1, 4, E, L"a"},
    {L"<a />", 1, 5, E, L"a"},
    {L"<a x='1'/>", 1, 10, E, L"a"},
    {L"<a x=\"1\"/>", 1, 10, E, L"a"},
    {L"<a x=1/>", 1, 8, 0, L"a"},
    {L"<a x=/>", 1, 7, 0, L"a"},
    {L"<a/ >", 1, 5, 0, L"a"},
    {L"<a x=\">\" y = '>' >t", 1, 18, 0, L"a"},
    {L"<a x=y'>'>", 1, 8, 0, L"a"},           // a quote not right after "=" is plain
    {L"<a x==\"y>\"z>", 1, 9, 0, L"a"},       // "=" after "=" opens no value
    {L"<a x= \t'>'>", 1, 11, 0, L"a"},        // white space keeps waiting for the value
    {L"<a<b x=1>", 1, 9, 0, L"a<b"},          // "<" belongs to the name
    {L"<a=\"b\">", 1, 7, 0, L"a=\"b\""},        // so do "=" and quotes
    {L"<_x:y>", 1, 6, 0, L"_x:y"},
    {L"<\u00e9/>", 1, 4, E, L"\u00e9"},
    {L"<{x/>", 1, 5, E, L"{x"},
    {L"<a x=\"1\"", -1, 8, 0, L"Element tag at offset 0 unterminated"},
    {L"<abc", -1, 4, 0, L"Element tag at offset 0 unterminated"},
    // End tags track no quotes.
    {L"</abc >", 0, 7, 0, L""},
    {L"</a x='>'>", 0, 8, 0, L""},
    {L"</a", -1, 3, 0, L"Element end tag at offset 0 unterminated"},
    // Processing instructions.
    {L"<?xml version=\"1.0\"?>", 16, 21, 0, L"xml"},
    {L"<?\?>", 16, 4, 0, L"?"},
    {L"<?a>b?>", 16, 7, 0, L"a"},
    {L"<?>", -1, 3, 0, L"Processing instruction at offset 0 unterminated"},
    {L"<?pi x", -1, 6, 0, L"Processing instruction at offset 0 unterminated"},
    // Comments and CDATA sections.
    {L"<!-->", 32, 5, 0, L""},
    {L"<!-- a > -- b -->", 32, 17, 0, L""},
    {L"<!-- x", -1, 6, 0, L"Comment at offset 0 unterminated"},
    {L"<!-x>", -1, 5, 0, L"Incorrect comment tag at offset 0"},
    {L"<![CDATA[a>]>b]]>", 8, 17, 0, L""},
    {L"<![C]]>", 8, 7, 0, L""},
    {L"<![CDATA[", -1, 9, 0, L"CDATA Section at offset 0 unterminated"},
    {L"<![x>", -1, 5, 0, L"Incorrect tag at offset 0"},
    // Markup declarations and DOCTYPE.
    {L"<!ELEMENT a ANY>", 64, 16, 0, L""},
    {L"<!ENTITY a \"x>'y\">", 64, 18, 0, L""},
    {L"<!ATTLIST a b CDATA 'x\">y'>", 64, 27, 0, L""},
    {L"<!NOTATION n SYSTEM \"x", -1, 22, 0, L"Doctype at offset 0 unterminated"},
    {L"<!DOCTYPE a [ <!ELEMENT a ANY> ]>", 64, 33, 0, L""},
    {L"<!DOCTYPE a [<!-- > --><?p > ?><!ENTITY e \">\">]>", 64, 48, 0, L""},
    {L"<!DOCTYPE a \"x>y\">", 64, 15, 0, L""},  // quotes are not tracked outside nested items
    {L"<!DOCTYPE a [<![x]>]>", 64, 21, 0, L""},  // a nested error ending at its ">" is harmless
    {L"<!DOCTYPE a [<!DOCTYPE b>]>", 64, 27, 0, L""},
    {L"<!DOCTYPE a [<!x <b>]>", -1, 17, 0, L"Incorrect ! tag at offset 0"},
    {L"<!DOCTYPE a [<!ENTITY e \"x\"><!x <b>]>", -1, 32, 0, L"Incorrect ! tag at offset 27"},
    {L"<!DOCTYPE a [<!ENTITY e \"x\"><!-x <b>]>", -1, 33, 0, L"Incorrect comment tag at offset 27"},
    {L"<!DOCTYPE a [<!ENTITY", -1, 21, 0, L"Doctype at offset 0 unterminated"},
    {L"<!DOCTYPE a", -1, 11, 0, L"Doctype at offset 0 unterminated"},
    // Errors of the characters after "<" and "<!".
    {L"<1b>", -1, 4, 0, L"Incorrect tag name character at offset 0"},
    {L"<@x y='>'>", -1, 10, 0, L"Incorrect tag name character at offset 0"},
    {L"<`>", -1, 3, 0, L"Incorrect tag name character at offset 0"},
    {L"< a>", -1, 4, 0, L"Incorrect tag name character at offset 0"},
    {L"<1a<b>", -1, 3, 0, L"Incorrect tag name character at offset 0"},
    {L"<!x>", -1, 4, 0, L"Incorrect ! tag at offset 0"},
    {L"<!>", -1, 3, 0, L"Incorrect ! tag at offset 0"},
    {L"<1b", -1, 3, 0, L"tag at offset 0 unterminated"},
    {L"<", -1, 1, 0, L"tag at offset 0 unterminated"},
    {L"<!", -1, 2, 0, L"tag at offset 0 unterminated"},
    {L"<!-", -1, 3, 0, L"tag at offset 0 unterminated"},
    {L"<![", -1, 3, 0, L"tag at offset 0 unterminated"},
    // Text and white space.
    {L"abc", 2, 3, 0, L""},
    {L" \t\r\n<a/>", 4, 4, 0, L""},
    {L"  x <a/>", 2, 4, 0, L""},
    {L"a > b<", 2, 5, 0, L""},
    {L"  ", 4, 2, 0, L""},
    {L"\u00a0<a/>", 2, 1, 0, L""},  // only four characters count as white space
};

TEST(ScanToken, FirstTokenOfEachForm) {
  for (const FirstTokenCase& c : kFirstTokenCases) {
    SCOPED_TRACE(xmltest::Narrow(c.text));
    std::vector<Scanned> tokens = ScanAll(c.text);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens[0].kind, c.kind);
    EXPECT_EQ(tokens[0].start, 0);
    EXPECT_EQ(tokens[0].length, c.length);
    EXPECT_EQ(tokens[0].mark, c.mark);
    EXPECT_EQ(xmltest::Narrow(tokens[0].text), xmltest::Narrow(c.name));
  }
}

TEST(ScanToken, EndTagLeavesItsNameInTheCursor) {
  const XmlText text = xmltest::X(L"x</ab c>");
  CXmlDoc::TextCursor cursor;
  cursor.text = &text;
  cursor.next = 1;
  CXmlDoc::Token token;
  ASSERT_EQ(CXmlDoc::ScanToken(cursor, token), 0);
  EXPECT_EQ(cursor.nameStart, 3);
  EXPECT_EQ(cursor.nameEnd, 4);
  EXPECT_EQ(cursor.next, 8);

  const XmlText bare = xmltest::X(L"</>");
  cursor.text = &bare;
  cursor.next = 0;
  ASSERT_EQ(CXmlDoc::ScanToken(cursor, token), 0);
  EXPECT_EQ(cursor.nameEnd, cursor.nameStart - 1);  // empty name
}

TEST(ScanToken, SequenceCoversTheWholeText) {
  const std::wstring text =
      L"<?xml version=\"1.0\"?>\n<!-- c --><r a='1'>t &amp; u<![CDATA[<x>]]><e/></r>\n";
  std::vector<Scanned> tokens = ScanAll(text);
  const int32_t kinds[] = {16, 4, 32, 1, 2, 8, 1, 0, 4};
  ASSERT_EQ(tokens.size(), sizeof kinds / sizeof kinds[0]);
  int32_t at = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].kind, kinds[i]) << i;
    EXPECT_EQ(tokens[i].start, at) << i;
    at += tokens[i].length;
  }
  EXPECT_EQ(tokens[3].text, L"r");
  EXPECT_EQ(tokens[6].mark, CXmlDoc::kEmptyElement);
}

TEST(ScanToken, ErrorTokenEndsBeforeLessThanAndScanningGoesOn) {
  std::vector<Scanned> tokens = ScanAll(L"<1a x='<'<b/>x<");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].kind, -1);
  EXPECT_EQ(tokens[0].length, 7);  // "<" ends it even inside a quoted value
  EXPECT_EQ(tokens[1].kind, -1);   // "<'" : the stray "<" then the quote
  EXPECT_EQ(tokens[1].start, 7);
  EXPECT_EQ(tokens[1].text, L"Incorrect tag name character at offset 7");
  EXPECT_EQ(tokens[2].kind, 1);
  EXPECT_EQ(tokens[2].start, 9);
  EXPECT_EQ(tokens[3].kind, 2);
  EXPECT_EQ(tokens[4].text, L"tag at offset 14 unterminated");
}

TEST(ScanToken, EndOfTextLeavesTheCursorInPlace) {
  const XmlText text = xmltest::X(L"<a/>");
  CXmlDoc::TextCursor cursor;
  cursor.text = &text;
  cursor.next = 4;
  CXmlDoc::Token token;
  EXPECT_EQ(CXmlDoc::ScanToken(cursor, token), -2);
  EXPECT_EQ(CXmlDoc::ScanToken(cursor, token), -2);
  EXPECT_EQ(cursor.next, 4);
}

}  // namespace
