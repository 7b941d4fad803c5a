// CXmlDoc: one XML document kept as a single UTF-16 text, with an index of
// element positions into it, a position triple (parent, current element,
// current child), navigation, and attribute/content edits that splice the
// text in place. Nothing is ever rebuilt from a tree: what an edit does not
// touch stays character for character as it was.
//
// Offsets and lengths count UTF-16 code units from the start of the text,
// which holds them as XmlChar (two bytes on every platform); names and values
// come and go as std::wstring. Element index 0 is the document node; in the
// position fields it means none.
#pragma once

#include <cstdint>
#include <string>

#include "xml/XmlText.h"

class CXmlDoc {
 public:
  // Token kinds of ScanToken.
  enum : int32_t {
    kTokenEnd = -2,        // end of the text
    kTokenError = -1,      // malformed or unterminated markup; text holds the message
    kTokenEndTag = 0,
    kTokenStartTag = 1,    // also an empty-element tag (mark kEmptyElement)
    kTokenText = 2,
    kTokenSpace = 4,       // white space only
    kTokenCData = 8,
    kTokenPI = 16,         // processing instruction, XML declaration included
    kTokenComment = 32,
    kTokenDoctype = 64,    // DOCTYPE or markup declaration
  };
  static constexpr uint32_t kEmptyElement = 0x10000;    // Token::mark: tag ends in "/>"
  static constexpr uint32_t kUnended = 0x100000;        // ElementEntry::marks
  static constexpr uint32_t kNotWellFormed = 0x800000;  // ElementEntry::marks, document node only
  static constexpr uint32_t kCursorQuoted = 0x8000;     // TextCursor::flags: value read last was quoted
  static constexpr uint32_t kCursorNoValue = 0x0001;    // TextCursor::flags: attribute found has no value
  static constexpr int32_t kMaxStartTag = 0x3FFFFF;     // low 22 bits of ElementEntry::tagLengths
  static constexpr int32_t kMaxEndTag = 0x3FF;          // high 10 bits
  static constexpr int32_t kBlockEntries = 65536;

  struct Token {
    int32_t kind = kTokenEnd;
    int32_t start = 0;
    int32_t length = 0;
    uint32_t mark = 0;
    std::wstring text;  // start-tag name, PI target, or error message
  };

  struct TextCursor {
    int32_t nameStart = 0;  // first character of the name or value read last
    int32_t nameEnd = -1;   // its last character; nameStart - 1 when empty
    int32_t next = 0;       // where reading goes on
    const XmlText* text = nullptr;
    uint32_t flags = 0;
  };

  struct ElementEntry {
    int32_t start;        // offset of "<"
    int32_t length;       // through the end tag's ">"; start-tag length when empty or unended
    uint32_t tagLengths;  // start-tag length in the low 22 bits, end-tag length in the high 10
    uint32_t marks;       // kUnended; kNotWellFormed on the document node
    int32_t parent;
    int32_t firstChild;
    int32_t nextSibling;
    int32_t prevSibling;  // the first child's names the last child

    int32_t StartTagLength() const { return static_cast<int32_t>(tagLengths & kMaxStartTag); }
    int32_t EndTagLength() const { return static_cast<int32_t>(tagLengths >> 22); }
    int32_t ContentStart() const { return start + StartTagLength(); }
    int32_t ContentLength() const { return length - StartTagLength() - EndTagLength(); }
    bool IsEmpty() const { return StartTagLength() == length; }
  };

  static_assert(sizeof(ElementEntry) == 32, "an entry is eight 32-bit words");

  CXmlDoc();
  ~CXmlDoc();
  CXmlDoc(const CXmlDoc&) = delete;
  CXmlDoc& operator=(const CXmlDoc&) = delete;

  // Files: UTF-8, no byte-order mark handling. Neither parses nor touches
  // the index or the position. LoadText reads the file piece by piece and
  // decodes each piece as it comes; false when the file cannot be read or
  // changes size while it is read (text unchanged, the system's error in the
  // result text), and "File too large" past TextLengthLimit(). SaveText writes
  // a file beside the target and replaces the target only once every byte is
  // written, so a failed save leaves an existing file as it was.
  bool LoadText(const std::wstring& path);
  bool SaveText(const std::wstring& path);

  // Gives the document a new text and empties the result text; call Parse next.
  void SetText(XmlText text);
  const XmlText& Text() const { return m_text; }
  const std::wstring& ResultText() const { return m_result; }

  // Rebuilds the index and clears the position; true when well formed.
  bool Parse();

  // Navigation on the position triple.
  bool FindElement(const std::wstring& name);
  bool FindSibling(const std::wstring& name = std::wstring());
  bool EnterElement();
  bool LeaveElement();
  void ResetPosition();
  void ClearChildPosition();

  // Attributes and content of the current child. Readers decode references
  // and return empty text on any failure. Writers escape markup, splice the
  // text and keep the index in step; they never move the position.
  // SetAttribute is false, changing nothing, without a current child and
  // element, for an attribute standing without "=" and value, and when the
  // edited start tag would pass kMaxStartTag or no longer read as the same tag.
  std::wstring GetAttribute(const std::wstring& name) const;
  bool SetAttribute(const std::wstring& name, const std::wstring& value);
  bool SetAttribute(const std::wstring& name, int32_t value);
  std::wstring GetContent() const;
  // False for an element with child elements, and for an empty one whose
  // end tag would not fit kMaxEndTag or would not close it.
  bool SetContent(const std::wstring& text);
  bool SetContent(int32_t element, const std::wstring& text);  // any element; 0: false

  // Read access to the index (0 <= element < EntryCount()) and the position.
  int32_t EntryCount() const { return m_nextFree; }
  const ElementEntry& Entry(int32_t element) const { return At(element); }
  int32_t ParentPosition() const { return m_parentPos; }
  int32_t CurrentPosition() const { return m_currentPos; }
  int32_t ChildPosition() const { return m_childPos; }
  int32_t IndexCapacity() const { return m_capacity; }
  int32_t BlockTableSize() const { return m_tableSize; }
  std::wstring TagNameOf(int32_t element) const;

  // Inner operations, open for the tests and the tools.
  // Without copyName a start tag's name is not copied into token.text: the
  // cursor's nameStart and nameEnd bracket it, as for an end tag.
  static int32_t ScanToken(TextCursor& cursor, Token& token, bool copyName = true);
  static bool ReadNameToken(TextCursor& cursor);
  // True when name T (as read from the text) stands for wanted name W: W
  // begins with T and goes on with nothing or one of " =/[]".
  // Either may be document text or a caller's name.
  template <typename T, typename W>
  static bool NameMatches(const T* t, size_t tLength, const W* w, size_t wLength) {
    if (wLength < tLength) return false;
    for (size_t i = 0; i < tLength; ++i)
      if (static_cast<uint32_t>(t[i]) != static_cast<uint32_t>(w[i])) return false;
    if (wLength == tLength) return true;
    const uint32_t c = static_cast<uint32_t>(w[tLength]);
    return c == ' ' || c == '=' || c == '/' || c == '[' || c == ']';
  }
  // A caller's text with markup escaped, as document text to splice in.
  static XmlText EscapeMarkup(const std::wstring& text, bool withQuotes);
  // Document text with its references decoded (length -1: up to a 0 unit).
  static std::wstring DecodeReferences(const XmlChar* text, int32_t length);
  int32_t FindNamedChild(int32_t parent, int32_t after, const std::wstring& name) const;
  // Reads the start tag that the cursor stands in (after its "<") up to
  // tagEnd, the offset of its closing ">".
  bool LocateAttribute(TextCursor& cursor, const std::wstring& name, int32_t tagEnd) const;
  bool GrowIndex(int32_t want);

  // Test seam: block allocations after the next `count` fail (-1: never).
  static void FailBlockAllocationsAfter(int count);

  // The longest text a document takes (its offsets are 32-bit): LoadText
  // refuses a longer file ("File too large"), Parse a longer text. Tests
  // lower it (0 restores it) to show the checks without gigabytes.
  static size_t TextLengthLimit();
  static void LimitTextLengthForTests(size_t units);

 private:
  ElementEntry& At(int32_t i) { return m_blocks[i >> 16][i & 0xFFFF]; }
  const ElementEntry& At(int32_t i) const { return m_blocks[i >> 16][i & 0xFFFF]; }
  static ElementEntry* AllocateBlock(int32_t entries);

  int32_t BuildIndex(TextCursor& cursor);
  void CloseUnended(int32_t& parent, int32_t count, int32_t target);
  void MarkError(const std::wstring& message);
  void ClearIndex();

  bool SetAttributeOf(int32_t e, const std::wstring& name, const std::wstring& value);
  std::wstring ContentOf(int32_t e) const;
  int32_t WriteContent(int32_t e, const XmlText& escaped, int32_t& written);
  bool ReplaceText(int32_t offset, int32_t oldLength, const XmlText& newText);
  void ShiftFollowing(int32_t e, int32_t change, bool skipChildren);

  XmlText m_text;
  std::wstring m_result;
  int32_t m_parentPos = 0;
  int32_t m_currentPos = 0;
  int32_t m_childPos = 0;
  int32_t m_nextFree = 0;
  ElementEntry** m_blocks = nullptr;
  int32_t m_capacity = 0;
  int32_t m_tableSize = 0;
  bool m_outOfMemory = false;
};
