// CXmlDoc::ScanToken: cuts the text into tokens, one per call. Reads each
// character once, never copies the text, never stops early: malformed or
// unterminated markup becomes an error token with a message.
#include <cstdint>
#include <string>

#include "xml/XmlDoc.h"

namespace {

using Token = CXmlDoc::Token;

// Sets of characters below 64, one bit each, so that a test is one shift.
constexpr uint64_t Bit(wchar_t c) { return uint64_t{1} << static_cast<unsigned>(c); }
constexpr uint64_t kSpaces = Bit(L' ') | Bit(L'\t') | Bit(L'\n') | Bit(L'\r');
constexpr uint64_t kNameStops = kSpaces | Bit(L'/') | Bit(L'>');

inline bool InSet(uint64_t set, wchar_t c) {
  return static_cast<uint32_t>(c) < 64 && ((set >> static_cast<uint32_t>(c)) & 1) != 0;
}

// The four white-space characters of XML text.
inline bool IsSpace(wchar_t c) { return InSet(kSpaces, c); }

// Where tag names and PI targets stop: white space, "/" and ">".
inline bool EndsName(wchar_t c) { return InSet(kNameStops, c); }

// Characters that may open a start-tag name: "A"-"Z", "_", ":", above 0x60.
inline bool StartsName(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' || static_cast<uint32_t>(c) > 0x60;
}

// Offset of the first name-ending character at or after `at`; n when none.
inline int32_t NameEnd(const XmlChar* s, int32_t n, int32_t at) {
  for (;; ++at) {
    at = FirstUnitNotAbove(s, n, at, u'>');  // letters: never a stop
    if (at >= n || EndsName(s[at])) return at;
  }
}

// Result of reading a tag body: where it ended and how.
struct Stop {
  int32_t at;  // offset of the ">" or "<" met; n at the end of the text
  bool lessThan;
};

// Reads a start tag or error token from `at`: a value quoted after "=" (and
// white space) hides ">"; an error token (kStopAtLt) also ends before a "<",
// quoted or not. An "=" right after another "=" opens no value.
template <bool kStopAtLt>
Stop ScanTagBody(const XmlChar* s, int32_t n, int32_t at) {
  int32_t j = at;
  while (j < n) {
    // Letters and most other characters lie above ">", "=" and "<".
    j = FirstUnitNotAbove(s, n, j, u'>');
    if (j >= n) break;
    const XmlChar c = s[j];
    if (kStopAtLt && c == L'<') return {j, true};
    if (c == L'>') return {j, false};
    if (c != L'=' || (j > 0 && s[j - 1] == L'=')) {
      ++j;
      continue;
    }
    ++j;
    while (j < n && IsSpace(s[j])) ++j;
    if (j < n && (s[j] == L'"' || s[j] == L'\'')) {
      const XmlChar quote = s[j++];
      if (kStopAtLt) {
        for (; j < n && s[j] != quote; ++j)
          if (s[j] == L'<') return {j, true};
      } else if (j < n) {
        const XmlChar* closing = FindUnit(s + j, static_cast<size_t>(n - j), quote);
        j = closing ? static_cast<int32_t>(closing - s) : n;
      }
      if (j < n) ++j;  // past the closing quote
    }
  }
  return {n, false};
}

// Reads a markup declaration from `at`: ">" inside a quoted part does not end it.
int32_t ScanDeclaration(const XmlChar* s, int32_t n, int32_t at) {
  bool inDouble = false, inSingle = false;
  for (int32_t j = at; j < n; ++j) {
    XmlChar c = s[j];
    if (c == L'"' && !inSingle) inDouble = !inDouble;
    else if (c == L'\'' && !inDouble) inSingle = !inSingle;
    else if (c == L'>' && !inDouble && !inSingle) return j;
  }
  return n;
}

// Finds the ">" of a token opened at `start` whose terminator is `a b >`; a
// ">" at a relative offset not above `termLength` does not count.
int32_t ScanTerminated(const XmlChar* s, int32_t n, int32_t start, int32_t termLength, wchar_t a,
                       wchar_t b) {
  for (int32_t j = start + termLength + 1; j < n; ++j) {
    if (s[j] == L'>' && s[j - 1] == b && (a == 0 || s[j - 2] == a)) return j;
  }
  return n;
}

// First ">" at or after `at`, n when none.
int32_t FindGreater(const XmlChar* s, int32_t n, int32_t at) {
  while (at < n && s[at] != L'>') ++at;
  return at;
}

std::wstring Incorrect(const wchar_t* what, int32_t offset) {
  return std::wstring(L"Incorrect ") + what + L" at offset " + std::to_wstring(offset);
}

std::wstring Unterminated(const wchar_t* what, int32_t offset) {
  return std::wstring(what) + L" at offset " + std::to_wstring(offset) + L" unterminated";
}

// Outcome of one item nested in a DOCTYPE.
struct Nested {
  enum { kClosed, kUnterminated, kBroken } how;
  int32_t at;  // the closing ">", or the "<" that broke an error item
  std::wstring message;
};

// Reads one item nested in a DOCTYPE, from its "<" at `lt`. Errors use
// `errorOffset` in their message.
Nested ScanNested(const XmlChar* s, int32_t n, int32_t lt, int32_t errorOffset) {
  const wchar_t* filler = nullptr;
  int32_t errorFrom = 0;
  int32_t i = lt + 1;
  if (i >= n) return {Nested::kUnterminated, n, {}};
  XmlChar c = s[i];
  int32_t end;
  if (c == L'!') {
    if (i + 1 >= n) return {Nested::kUnterminated, n, {}};
    XmlChar d = s[i + 1];
    if (d == L'-') {
      if (i + 2 >= n) return {Nested::kUnterminated, n, {}};
      if (s[i + 2] == L'-') {
        end = ScanTerminated(s, n, lt, 3, L'-', L'-');
      } else {
        filler = L"comment tag";
        errorFrom = i + 2;
      }
    } else if (d == L'E' || d == L'A' || d == L'N') {
      end = ScanDeclaration(s, n, i + 1);
    } else {
      filler = L"! tag";  // "<![" and "<!D" included
      errorFrom = i + 1;
    }
  } else if (c == L'?') {
    end = ScanTerminated(s, n, lt, 2, 0, L'?');
  } else if (StartsName(c)) {
    end = ScanTagBody<false>(s, n, NameEnd(s, n, i)).at;
  } else if (c == L'/') {
    end = FindGreater(s, n, NameEnd(s, n, i + 1));
  } else {
    filler = L"tag name character";
    errorFrom = i;
  }
  if (filler) {
    Stop stop = ScanTagBody<true>(s, n, errorFrom);
    if (stop.at >= n) return {Nested::kUnterminated, n, {}};
    return {stop.lessThan ? Nested::kBroken : Nested::kClosed, stop.at,
            Incorrect(filler, errorOffset)};
  }
  if (end >= n) return {Nested::kUnterminated, n, {}};
  return {Nested::kClosed, end, {}};
}

}  // namespace

int32_t CXmlDoc::ScanToken(TextCursor& cursor, Token& token, bool copyName) {
  const XmlChar* s = cursor.text->data();
  const int32_t n = static_cast<int32_t>(cursor.text->size());
  const int32_t start = cursor.next;
  token.start = start;
  token.mark = 0;
  if (start >= n) {
    token.kind = kTokenEnd;
    token.length = 0;
    return kTokenEnd;
  }

  int32_t kind = kTokenError;
  int32_t after = start;  // offset after the token's last character
  const wchar_t* unterminated = nullptr;
  const wchar_t* filler = nullptr;
  int32_t errorFrom = 0;

  if (s[start] != L'<') {
    kind = kTokenSpace;
    int32_t j = start;
    for (; j < n && s[j] != L'<'; ++j)
      if (!IsSpace(s[j])) kind = kTokenText;
    after = j;
  } else if (start + 1 >= n) {
    unterminated = L"tag";
  } else {
    const int32_t i = start + 1;
    const XmlChar c = s[i];
    if (StartsName(c)) {
      int32_t nameEnd = NameEnd(s, n, i);
      Stop stop = nameEnd < n ? ScanTagBody<false>(s, n, nameEnd) : Stop{n, false};
      if (stop.at >= n) {
        unterminated = L"Element tag";
      } else {
        kind = kTokenStartTag;
        if (copyName) {
          token.text.assign(s + i, s + nameEnd);
        } else {
          cursor.nameStart = i;
          cursor.nameEnd = nameEnd - 1;
        }
        int32_t slash = stop.at - 1;
        if (s[slash] == L'/' &&
            (slash == nameEnd || IsSpace(s[slash - 1]) || s[slash - 1] == L'\'' || s[slash - 1] == L'"'))
          token.mark = kEmptyElement;
        after = stop.at + 1;
      }
    } else if (c == L'/') {
      int32_t nameEnd = NameEnd(s, n, i + 1);
      int32_t gt = FindGreater(s, n, nameEnd);
      if (gt >= n) {
        unterminated = L"Element end tag";
      } else {
        kind = kTokenEndTag;
        cursor.nameStart = i + 1;
        cursor.nameEnd = nameEnd - 1;
        after = gt + 1;
      }
    } else if (c == L'?') {
      int32_t nameEnd = NameEnd(s, n, i + 1);
      int32_t gt = nameEnd < n ? ScanTerminated(s, n, start, 2, 0, L'?') : n;
      if (gt >= n) {
        unterminated = L"Processing instruction";
      } else {
        kind = kTokenPI;
        token.text.assign(s + i + 1, s + nameEnd);
        after = gt + 1;
      }
    } else if (c == L'!') {
      if (i + 1 >= n) {
        unterminated = L"tag";
      } else {
        const XmlChar d = s[i + 1];
        if (d == L'-' || d == L'[') {
          if (i + 2 >= n) {
            unterminated = L"tag";
          } else if (d == L'-' && s[i + 2] != L'-') {
            filler = L"comment tag";
            errorFrom = i + 2;
          } else if (d == L'[' && s[i + 2] != L'C') {
            filler = L"tag";
            errorFrom = i + 2;
          } else {
            const bool comment = d == L'-';
            int32_t gt = comment ? ScanTerminated(s, n, start, 3, L'-', L'-')
                                 : ScanTerminated(s, n, start, 3, L']', L']');
            if (gt >= n) {
              unterminated = comment ? L"Comment" : L"CDATA Section";
            } else {
              kind = comment ? kTokenComment : kTokenCData;
              after = gt + 1;
            }
          }
        } else if (d == L'E' || d == L'A' || d == L'N') {
          int32_t gt = ScanDeclaration(s, n, i + 1);
          if (gt >= n) {
            unterminated = L"Doctype";
          } else {
            kind = kTokenDoctype;
            after = gt + 1;
          }
        } else if (d == L'D') {
          // DOCTYPE: nested items have their own ">"; the first ">" outside them ends it.
          int32_t errorOffset = start;
          kind = kTokenDoctype;
          after = -1;
          for (int32_t j = i + 1; j < n && after < 0; ++j) {
            if (s[j] == L'>') {
              after = j + 1;
            } else if (s[j] == L'<') {
              Nested item = ScanNested(s, n, j, errorOffset);
              if (item.how == Nested::kUnterminated) break;
              if (item.how == Nested::kBroken) {
                kind = kTokenError;
                token.text = std::move(item.message);
                after = item.at;
              } else {
                j = item.at;
                errorOffset = item.at;
              }
            }
          }
          if (after < 0) unterminated = L"Doctype";
        } else {
          filler = L"! tag";
          errorFrom = i + 1;
        }
      }
    } else {
      filler = L"tag name character";
      errorFrom = i;
    }
  }

  if (filler) {
    Stop stop = ScanTagBody<true>(s, n, errorFrom);
    if (stop.at >= n) {
      unterminated = L"tag";
    } else {
      kind = kTokenError;
      token.text = Incorrect(filler, start);
      after = stop.lessThan ? stop.at : stop.at + 1;
    }
  }
  if (unterminated) {
    kind = kTokenError;
    token.text = Unterminated(unterminated, start);
    after = n;
  }
  token.kind = kind;
  token.length = after - start;
  cursor.next = after;
  return kind;
}
