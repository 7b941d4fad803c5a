// Navigation over the position triple.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

namespace {

using xmltest::Parsed;

const wchar_t kDoc[] = L"<root><a x='1'/><b>t</b><a y='2'/></root>";

TEST(Navigate, FindElementWalksTheChildrenOnce) {
  Parsed p(kDoc);
  CXmlDoc& doc = p.doc;
  ASSERT_TRUE(doc.FindElement(L"b"));
  EXPECT_EQ(doc.ChildPosition(), 3);
  EXPECT_EQ(doc.CurrentPosition(), 1);
  EXPECT_EQ(doc.ParentPosition(), 0);
  EXPECT_TRUE(doc.FindElement(L"a"));  // the second "a", after "b"
  EXPECT_EQ(doc.ChildPosition(), 4);
  EXPECT_FALSE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.ChildPosition(), 4);  // unchanged
  doc.ClearChildPosition();
  EXPECT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.ChildPosition(), 2);
  doc.ResetPosition();
  EXPECT_EQ(doc.CurrentPosition(), 0);
  EXPECT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.ChildPosition(), 2);
}

TEST(Navigate, NameComparison) {
  struct Case {
    const wchar_t* wanted;
    int32_t found;  // 0: none
  } cases[] = {
      {L"a", 2},     {L"a[1]", 2}, {L"a/x", 2}, {L"a x", 2}, {L"a=", 2}, {L"a]", 2},
      {L"B", 0},     {L"ab", 0},   {L"a.b", 0}, {L"", 2},    {L"b", 3},  {L"root", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(c.wanted));
    Parsed p(kDoc);
    EXPECT_EQ(p.doc.FindElement(c.wanted), c.found != 0);
    EXPECT_EQ(p.doc.ChildPosition(), c.found);
  }
  // The name read from the text stops at "=", "/", "?", "!" and the like.
  Parsed q(L"<r><x.y/><p?q/></r>");
  EXPECT_TRUE(q.doc.FindElement(L"x.y"));
  EXPECT_TRUE(q.doc.FindElement(L"p"));
}

TEST(Navigate, EnterAndLeave) {
  Parsed p(kDoc);
  CXmlDoc& doc = p.doc;
  EXPECT_FALSE(doc.EnterElement());  // no current element yet
  ASSERT_TRUE(doc.FindElement(L"b"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.ParentPosition(), 1);
  EXPECT_EQ(doc.CurrentPosition(), 3);
  EXPECT_EQ(doc.ChildPosition(), 0);
  EXPECT_FALSE(doc.FindElement(L"a"));  // b has no children
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.ParentPosition(), 0);
  EXPECT_EQ(doc.CurrentPosition(), 1);
  EXPECT_EQ(doc.ChildPosition(), 3);
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(doc.CurrentPosition(), 1);
  EXPECT_EQ(doc.ChildPosition(), 3);
  EXPECT_TRUE(doc.FindElement(L"a"));  // only after "b"
  EXPECT_EQ(doc.ChildPosition(), 4);
}

TEST(Navigate, FindSiblingMovesTheCurrentElement) {
  Parsed p(L"<r><s><t/></s><s><t/><u/></s></r>");
  CXmlDoc& doc = p.doc;
  ASSERT_TRUE(doc.FindElement(L"s"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.CurrentPosition(), 2);
  EXPECT_TRUE(doc.FindSibling(L"s"));
  EXPECT_EQ(doc.CurrentPosition(), 4);
  EXPECT_EQ(doc.ParentPosition(), 1);
  EXPECT_TRUE(doc.FindElement(L"u"));
  EXPECT_EQ(doc.ChildPosition(), 6);
  EXPECT_FALSE(doc.FindSibling(L"s"));
  EXPECT_EQ(doc.CurrentPosition(), 4);
  EXPECT_EQ(doc.ChildPosition(), 6);
}

TEST(Navigate, EnteringAChildlessElementSearchesTheTopLevel) {
  // With no current element FindElement makes the first element of the level
  // current; under a childless one it finds nothing there and searches the
  // top-level elements, leaving one of them as current child.
  Parsed p(L"<r><e/></r>");
  CXmlDoc& doc = p.doc;
  ASSERT_TRUE(doc.FindElement(L"e"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.CurrentPosition(), 2);
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.CurrentPosition(), 0);
  EXPECT_TRUE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.ChildPosition(), 1);
  EXPECT_EQ(doc.CurrentPosition(), 0);
  EXPECT_EQ(doc.GetAttribute(L"x"), L"");  // no current element
  EXPECT_FALSE(doc.SetAttribute(L"x", L"1"));
}

}  // namespace
