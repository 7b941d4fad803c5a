// Helpers shared by the CXmlDoc tests.
#pragma once

#include <string>

#include "xml/XmlDoc.h"

namespace xmltest {

// A document parsed from a text; `ok` is what Parse returned.
struct Parsed {
  CXmlDoc doc;
  bool ok = false;
  explicit Parsed(const std::wstring& text) {
    doc.SetText(XmlTextOf(text));
    ok = doc.Parse();
  }
};

// A wide literal as document text, and document text as a wide text: the
// tests write their texts and expectations as wide literals.
inline XmlText X(const std::wstring& text) { return XmlTextOf(text); }
inline std::wstring W(const XmlText& text) { return WideOf(text.data(), text.size()); }

// UTF-16 text of an ASCII string, for readable failure output.
template <typename Char>
std::string Narrow(const std::basic_string<Char>& text) {
  std::string out;
  for (Char c : text) {
    if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else out += "\\u" + std::to_string(static_cast<unsigned>(c));
  }
  return out;
}

inline std::string Narrow(const wchar_t* text) { return Narrow(std::wstring(text)); }

// One entry as "start+length tag/end marks p f n v".
inline std::string Describe(const CXmlDoc::ElementEntry& e) {
  return std::to_string(e.start) + "+" + std::to_string(e.length) + " " +
         std::to_string(e.StartTagLength()) + "/" + std::to_string(e.EndTagLength()) + " " +
         std::to_string(e.marks) + " p" + std::to_string(e.parent) + " f" +
         std::to_string(e.firstChild) + " n" + std::to_string(e.nextSibling) + " v" +
         std::to_string(e.prevSibling);
}

// Empty when both indexes are the same (the document node's marks aside,
// since an edit can mend what made a text not well formed); else the first
// difference.
inline std::string CompareIndex(const CXmlDoc& kept, const CXmlDoc& fresh) {
  if (kept.EntryCount() != fresh.EntryCount())
    return "entry count " + std::to_string(kept.EntryCount()) + " vs " +
           std::to_string(fresh.EntryCount());
  for (int32_t i = 0; i < kept.EntryCount(); ++i) {
    CXmlDoc::ElementEntry a = kept.Entry(i), b = fresh.Entry(i);
    if (i == 0) a.marks = b.marks = 0;
    std::string da = Describe(a), db = Describe(b);
    if (da != db) return "entry " + std::to_string(i) + ": " + da + " vs " + db;
  }
  return std::string();
}

// Parses the document's text afresh and compares the indexes.
inline std::string CompareWithFreshParse(const CXmlDoc& doc) {
  CXmlDoc fresh;
  fresh.SetText(doc.Text());
  fresh.Parse();
  return CompareIndex(doc, fresh);
}

// Empty when every invariant of the index holds; else what broke.
inline std::string CheckIndex(const CXmlDoc& doc) {
  const int32_t count = doc.EntryCount();
  const int64_t size = static_cast<int64_t>(doc.Text().size());
  if (count < 1) return "no document node";
  const CXmlDoc::ElementEntry& root = doc.Entry(0);
  if (root.start != 0 || root.length != size || root.tagLengths != 0)
    return "document node " + Describe(root);
  int64_t links = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CXmlDoc::ElementEntry& e = doc.Entry(i);
    const std::string at = "entry " + std::to_string(i) + " " + Describe(e) + ": ";
    if (i > 0) {
      if (e.start < 0 || e.length < 3 || e.start + static_cast<int64_t>(e.length) > size)
        return at + "outside the text";
      if (e.StartTagLength() < 3 || e.StartTagLength() + e.EndTagLength() > e.length)
        return at + "tag lengths";
      if (doc.Text()[e.start] != L'<' || doc.Text()[e.start + e.StartTagLength() - 1] != L'>')
        return at + "start tag not delimited";
      if (e.EndTagLength() && doc.Text().compare(e.start + e.length - e.EndTagLength(), 2, X(L"</")) != 0)
        return at + "end tag not delimited";
      if ((e.marks & CXmlDoc::kUnended) && !e.IsEmpty()) return at + "unended but not empty";
      if (e.parent < 0 || e.parent >= count) return at + "parent";
      const CXmlDoc::ElementEntry& p = doc.Entry(e.parent);
      if (e.start < p.start + p.StartTagLength() ||
          e.start + static_cast<int64_t>(e.length) > p.start + static_cast<int64_t>(p.length) - p.EndTagLength())
        return at + "not inside its parent";
    }
    // Children: a chain whose links agree, in text order, not overlapping.
    int32_t last = 0;
    int64_t end = e.ContentStart();
    for (int32_t c = e.firstChild; c != 0; c = doc.Entry(c).nextSibling) {
      if (c <= 0 || c >= count || ++links > count) return at + "child chain broken";
      const CXmlDoc::ElementEntry& ce = doc.Entry(c);
      if (ce.parent != i) return at + "child " + std::to_string(c) + " names another parent";
      if (ce.start < end) return at + "children overlap or out of order";
      if (last != 0 && ce.prevSibling != last) return at + "previous link of " + std::to_string(c);
      end = ce.start + static_cast<int64_t>(ce.length);
      last = c;
    }
    if (e.firstChild != 0 && doc.Entry(e.firstChild).prevSibling != last)
      return at + "first child's previous link does not name the last child";
  }
  if (links != count - 1) return "elements not reachable from the document node";
  return std::string();
}

}  // namespace xmltest
