// Attribute and content reading and editing of CXmlDoc. Every edit is one
// splice of the text plus one walk over the later index entries; nothing is
// parsed again and the position never moves.
#include <cstring>
#include <new>
#include <string>

#include "xml/XmlDoc.h"

namespace {

inline bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

struct Entity {
  wchar_t character;
  const wchar_t* escaped;
  const wchar_t* name;  // as read back, after the "&"
  int length;
};

const Entity kEntities[] = {
    {L'<', L"&lt;", L"lt;", 3},       {L'&', L"&amp;", L"amp;", 4},
    {L'>', L"&gt;", L"gt;", 3},       {L'\'', L"&apos;", L"apos;", 5},
    {L'"', L"&quot;", L"quot;", 5},
};

// Value of the digits at `p` in `base` (leading white space and a sign
// accepted), limited to 32 bits. The digits stop at the first character that
// is not a digit of the base: `0x41` in base 16 is 0.
int32_t ReadNumber(const XmlChar* p, const XmlChar* end, int base) {
  while (p < end && (IsSpace(*p) || *p == L'\v' || *p == L'\f')) ++p;
  bool negative = false;
  if (p < end && (*p == L'+' || *p == L'-')) negative = *p++ == L'-';
  int64_t value = 0;
  for (; p < end; ++p) {
    int digit;
    if (*p >= L'0' && *p <= L'9') digit = *p - L'0';
    else if (base == 16 && *p >= L'a' && *p <= L'f') digit = *p - L'a' + 10;
    else if (base == 16 && *p >= L'A' && *p <= L'F') digit = *p - L'A' + 10;
    else break;
    if (digit >= base) break;
    if (value <= 0x80000000LL) value = value * base + digit;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFFLL - 1) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// True when the `count` units at `text` are the characters of `ascii`.
bool SameUnits(const XmlChar* text, const wchar_t* ascii, int count) {
  for (int k = 0; k < count; ++k)
    if (static_cast<uint32_t>(text[k]) != static_cast<uint32_t>(ascii[k])) return false;
  return true;
}

}  // namespace

// --- Escaping and references ----------------------------------------------

XmlText CXmlDoc::EscapeMarkup(const std::wstring& text, bool withQuotes) {
  const int count = withQuotes ? 5 : 3;  // "<&>" lead the table
  XmlText out;
  out.reserve(text.size() + text.size() / 10 + 7);
  for (wchar_t c : text) {
    if (out.capacity() - out.size() < 6) out.reserve(out.capacity() * 4);
    int k = 0;
    while (k < count && kEntities[k].character != c) ++k;
    if (k < count) out.append(kEntities[k].escaped, kEntities[k].escaped + kEntities[k].length + 1);
    else out += static_cast<XmlChar>(c);
  }
  return out;
}

std::wstring CXmlDoc::DecodeReferences(const XmlChar* text, int32_t length) {
  if (length < 0)
    for (length = 0; text[length] != 0;) ++length;
  std::wstring out;
  out.reserve(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    const XmlChar c = text[i];
    if (c != L'&') {
      out += static_cast<wchar_t>(c);
      continue;
    }
    if (i + 1 < length && text[i + 1] == L'#') {
      int base = 10;
      int32_t digits = i + 2;
      if (digits < length && text[digits] == L'x') {
        base = 16;
        ++digits;
      }
      int32_t semicolon = -1;
      for (int32_t j = digits; j < length && j < digits + 8; ++j) {
        if (text[j] == L';') {
          semicolon = j;
          break;
        }
      }
      if (semicolon >= 0) {
        // Only a character is decoded: not 0, not a surrogate code point,
        // nothing above U+10FFFF. One above U+FFFF becomes its surrogate pair.
        const int32_t value = ReadNumber(text + digits, text + semicolon, base);
        if (value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
          if (value < 0x10000) {
            out += static_cast<wchar_t>(value);
          } else {
            out += static_cast<wchar_t>(0xD800 | ((value - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 | (value & 0x3FF));
          }
          i = semicolon;
          continue;
        }
      }
      out += L'&';
      continue;
    }
    bool replaced = false;
    for (const Entity& entity : kEntities) {
      if (i < length - entity.length &&
          SameUnits(text + i + 1, entity.name, entity.length)) {
        out += entity.character;
        i += entity.length;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += L'&';
  }
  return out;
}

// --- Attributes --------------------------------------------------------------

bool CXmlDoc::LocateAttribute(TextCursor& cursor, const std::wstring& name, int32_t tagEnd) const {
  // Reads no further than the tag's own ">" (tagEnd): a stray quote can never
  // carry the reading, or an edit, past the start tag.
  const XmlChar* s = cursor.text->data();
  const int32_t limit = tagEnd;
  bool found = false, tagName = true, valueSlot = false;
  int32_t foundB = 0, foundW = 0, foundEnd = 0;
  for (;;) {
    const int32_t b = cursor.next;
    while (cursor.next < limit && IsSpace(s[cursor.next])) ++cursor.next;
    const int32_t w = cursor.next - b;
    if (cursor.next >= limit) {
      cursor.next = b;  // the ">" itself: a new attribute goes before the white space
      break;
    }
    const bool afterEquals = valueSlot;
    valueSlot = false;
    const XmlChar c = s[cursor.next];
    if (c == L'"' || c == L'\'') {
      int32_t q = cursor.next + 1;
      while (q < limit && s[q] != c) ++q;
      cursor.nameStart = cursor.next + 1;
      cursor.nameEnd = q - 1;
      cursor.next = q < limit ? q + 1 : limit;
      cursor.flags |= kCursorQuoted;
      if (found) {
        if (afterEquals) return true;
        break;  // a quoted token without "=": the attribute found has no value
      }
      continue;
    }
    cursor.flags &= ~kCursorQuoted;
    int32_t t = cursor.next;
    if (afterEquals) {
      while (t < limit && !IsSpace(s[t]) && s[t] != L'>') ++t;
    } else {
      while (t < limit && !std::wcschr(L"= \t\n\r>/?", s[t])) ++t;
    }
    if (t == cursor.next) ++t;
    cursor.nameStart = cursor.next;
    cursor.nameEnd = t - 1;
    cursor.next = t;
    if (afterEquals) {
      if (found) return true;
      continue;
    }
    if (c == L'=') {
      valueSlot = true;
      continue;
    }
    if (c == L'>' || c == L'/' || c == L'?') {
      cursor.next = b;
      break;
    }
    if (found) break;  // a name after the one found: it has no value
    if (tagName) {
      tagName = false;
      continue;
    }
    if (NameMatches(s + cursor.nameStart, static_cast<size_t>(t - cursor.nameStart), name.data(),
                    name.size())) {
      found = true;
      foundB = b;
      foundW = w;
      foundEnd = t - 1;
    }
  }
  if (!found) return false;
  cursor.nameStart = foundB + foundW;
  cursor.nameEnd = foundEnd;
  cursor.flags = (cursor.flags & ~kCursorQuoted) | kCursorNoValue;
  return true;
}

std::wstring CXmlDoc::GetAttribute(const std::wstring& name) const {
  if (m_childPos == 0 || m_currentPos == 0 || name.empty() || m_childPos >= m_nextFree)
    return std::wstring();
  const ElementEntry& e = At(m_childPos);
  TextCursor cursor;
  cursor.text = &m_text;
  cursor.next = e.start + 1;
  if (!LocateAttribute(cursor, name, e.start + e.StartTagLength() - 1)) return std::wstring();
  return DecodeReferences(m_text.data() + cursor.nameStart, cursor.nameEnd - cursor.nameStart + 1);
}

// The setters change nothing until their one splice, which is all or
// nothing; memory running out before it is a refusal like any other.
bool CXmlDoc::SetAttribute(const std::wstring& name, const std::wstring& value) {
  try {
    return SetAttributeOf(m_childPos, name, value);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CXmlDoc::SetAttribute(const std::wstring& name, int32_t value) {
  try {
    return SetAttributeOf(m_childPos, name, std::to_wstring(value));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CXmlDoc::SetAttributeOf(int32_t e, const std::wstring& name, const std::wstring& value) {
  if (e == 0 || m_currentPos == 0 || e >= m_nextFree) return false;
  ElementEntry& entry = At(e);
  const int32_t startTag = entry.StartTagLength();
  XmlText v(1, XmlChar('"'));
  v += EscapeMarkup(value, true);
  v += XmlChar('"');

  TextCursor cursor;
  cursor.text = &m_text;
  cursor.next = entry.start + 1;
  int32_t offset, replaced;
  if (LocateAttribute(cursor, name, entry.start + startTag - 1)) {
    // An attribute that stands without "=" and value is left alone.
    if (cursor.flags & kCursorNoValue) return false;
    const bool quoted = (cursor.flags & kCursorQuoted) != 0;
    offset = cursor.nameStart - (quoted ? 1 : 0);
    replaced = cursor.nameEnd - cursor.nameStart + 1 + (quoted ? 2 : 0);
  } else {
    v = XmlChar(' ') + XmlTextOf(name) + XmlChar('=') + v;
    offset = cursor.next;
    replaced = 0;
  }
  const int64_t change = static_cast<int64_t>(v.size()) - replaced;
  if (startTag + change > kMaxStartTag) return false;
  if (static_cast<int64_t>(m_text.size()) + change > 0x7FFFFFFF) return false;

  // The edited tag must still read as one start tag of the same name and kind,
  // or the index would no longer describe the text.
  XmlText before = m_text.substr(static_cast<size_t>(entry.start), static_cast<size_t>(startTag));
  XmlText after = before;
  after.replace(static_cast<size_t>(offset - entry.start), static_cast<size_t>(replaced), v);
  Token oldTag, newTag;
  TextCursor scan;
  scan.text = &before;
  ScanToken(scan, oldTag);
  scan.text = &after;
  scan.next = 0;
  ScanToken(scan, newTag);
  if (newTag.kind != kTokenStartTag || newTag.length != static_cast<int32_t>(after.size()) ||
      newTag.text != oldTag.text || newTag.mark != oldTag.mark)
    return false;

  if (!ReplaceText(offset, replaced, v)) return false;
  const int32_t delta = static_cast<int32_t>(change);
  entry.tagLengths += static_cast<uint32_t>(delta);  // start-tag length sits in the low bits
  entry.length += delta;
  ShiftFollowing(e, delta, false);
  return true;
}

// --- Content -------------------------------------------------------------------

std::wstring CXmlDoc::GetContent() const { return ContentOf(m_childPos); }

std::wstring CXmlDoc::ContentOf(int32_t e) const {
  if (m_nextFree == 0 || e >= m_nextFree) return std::wstring();
  const ElementEntry& entry = At(e);
  if (entry.firstChild != 0 || entry.IsEmpty()) return std::wstring();
  const int32_t from = entry.ContentStart();
  const int32_t end = from + entry.ContentLength();
  const XmlChar* s = m_text.data();
  int32_t lt = from;
  while (lt < end && s[lt] != L'<') ++lt;
  if (lt == end) return DecodeReferences(s + from, end - from);

  std::wstring out;
  TextCursor cursor;
  cursor.text = &m_text;
  cursor.next = from;
  Token token;
  while (cursor.next < end) {
    const int32_t kind = ScanToken(cursor, token);
    if (kind == kTokenEnd) break;
    if (kind == kTokenText) {
      const int32_t stop = token.start + token.length < end ? token.start + token.length : end;
      out += DecodeReferences(s + token.start, stop - token.start);
    } else if (kind == kTokenCData && token.length > 12) {
      out.append(s + token.start + 9, s + token.start + token.length - 3);
    }
  }
  return out;
}

bool CXmlDoc::SetContent(const std::wstring& text) { return SetContent(m_childPos, text); }

bool CXmlDoc::SetContent(int32_t e, const std::wstring& text) {
  if (e == 0 || e >= m_nextFree || At(e).firstChild != 0) return false;
  int32_t written = 0;
  int32_t replaced;
  try {
    replaced = WriteContent(e, EscapeMarkup(text, false), written);
  } catch (const std::bad_alloc&) {
    return false;  // nothing changed: see SetAttribute
  }
  if (replaced < 0) return false;
  const int32_t change = written - replaced;
  ShiftFollowing(e, change, false);
  At(e).length += change;
  return true;
}

// Returns the number of characters replaced, or -1 when the element cannot
// take the content (then nothing changed); `written` gets the length of the
// text put in.
int32_t CXmlDoc::WriteContent(int32_t e, const XmlText& escaped, int32_t& written) {
  ElementEntry& entry = At(e);
  int32_t offset, replaced;
  XmlText fresh;
  const bool empty = entry.IsEmpty();
  if (empty) {
    const std::wstring name = TagNameOf(e);
    // The end tag must fit its 10 bits and close this very start tag when
    // the text is read again.
    const int32_t endTag = static_cast<int32_t>(name.size()) + 3;
    if (endTag > kMaxEndTag) return -1;
    int32_t nameEnd = entry.start + 1;
    while (nameEnd < entry.start + entry.StartTagLength() && !IsSpace(m_text[nameEnd]) &&
           m_text[nameEnd] != L'/' && m_text[nameEnd] != L'>')
      ++nameEnd;
    if (!NameMatches(name.data(), name.size(), m_text.data() + entry.start + 1,
                     static_cast<size_t>(nameEnd - entry.start - 1)))
      return -1;
    fresh.reserve(escaped.size() + name.size() + 3);
    fresh += XmlChar('>');
    fresh += escaped;
    fresh += XmlChar('<');
    fresh += XmlChar('/');
    fresh.append(name.begin(), name.end());
    if (entry.marks & kUnended) {
      offset = entry.start + entry.length - 1;
      replaced = 0;
    } else {
      if (entry.length < 4 || m_text[entry.start + entry.length - 2] != L'/') return -1;
      offset = entry.start + entry.length - 2;
      replaced = 1;
    }
    if (static_cast<int64_t>(m_text.size()) + static_cast<int64_t>(fresh.size()) - replaced > 0x7FFFFFFF)
      return -1;
    if (!ReplaceText(offset, replaced, fresh)) return -1;
    const int32_t startTag = entry.StartTagLength() - replaced;
    entry.tagLengths = static_cast<uint32_t>(startTag) | (static_cast<uint32_t>(endTag) << 22);
    entry.marks &= ~kUnended;
  } else {
    offset = entry.ContentStart();
    replaced = entry.ContentLength();
    if (static_cast<int64_t>(m_text.size()) + static_cast<int64_t>(escaped.size()) - replaced > 0x7FFFFFFF)
      return -1;
    if (!ReplaceText(offset, replaced, escaped)) return -1;
  }
  written = static_cast<int32_t>(empty ? fresh.size() : escaped.size());
  return replaced;
}

// --- Splicing ----------------------------------------------------------------

bool CXmlDoc::ReplaceText(int32_t offset, int32_t oldLength, const XmlText& newText) {
  const size_t length = m_text.size() - static_cast<size_t>(oldLength) + newText.size();
  try {
    if (m_text.capacity() < length) m_text.reserve(length + length / 2 + 128);
    m_text.replace(static_cast<size_t>(offset), static_cast<size_t>(oldLength), newText);
  } catch (const std::bad_alloc&) {
    return false;  // reserve failed before anything changed
  }
  return true;
}

void CXmlDoc::ShiftFollowing(int32_t e, int32_t change, bool skipChildren) {
  if (At(e).StartTagLength() == 0) return;  // the document node
  int32_t enclosing = At(e).parent;         // the innermost element still to grow
  int32_t x = e;
  for (;;) {
    int32_t y;
    if (x != enclosing && At(x).firstChild != 0 && !(x == e && skipChildren)) {
      y = At(x).firstChild;
    } else {
      if (x == enclosing) enclosing = At(enclosing).parent;
      // Next sibling, else that of the nearest ancestor below the enclosing element.
      int32_t a = x;
      for (;;) {
        if (At(a).nextSibling != 0) {
          y = At(a).nextSibling;
          break;
        }
        a = At(a).parent;
        if (a == enclosing) {
          y = enclosing;
          break;
        }
      }
    }
    if (y == enclosing) At(y).length += change;
    else At(y).start += change;
    if (y == 0) return;
    x = y;
  }
}
