// CXmlDoc: the document record, the element index in blocks, the parser
// with its repair of bad nesting, and navigation.
#include "xml/XmlDoc.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Block allocations left before AllocateBlock starts failing: each call counts it down, at 0 every
// call returns null, and a negative value never limits.
int g_blockAllocationsLeft = -1;  // test seam; -1: no limit

const wchar_t kOutOfMemory[] = L"Not enough memory for the element index";

// Open-element filter: counts, by hash, the names an end tag could close, so
// that an end tag matching nothing does not search a deep stack in vain. It
// is set up only once the stack gets deep; shallow documents never pay.
constexpr int32_t kFilterDepth = 64;
// The hash is masked with kFilterSize - 1, so the size must stay a power of two; 65536 counters
// take 256 KB once built.
constexpr uint32_t kFilterSize = 1u << 16;

// One step of 32-bit FNV-1a (xor the unit in, multiply by the FNV prime), with kHashSeed as its
// offset basis. A collision only leaves a slot nonzero, which costs a search and never a wrong
// answer.
inline uint32_t HashStep(uint32_t h, XmlChar c) { return (h ^ static_cast<uint32_t>(c)) * 16777619u; }
constexpr uint32_t kHashSeed = 2166136261u;

// An element whose end tag is still to come: where its start tag and its
// name lie in the text.
struct OpenTag {
  int32_t start;
  int32_t nameStart;
  int32_t nameLength;
};

// Adds `delta` for each end-tag name that would close a start tag named
// `name`: the name itself, and each part of it before "=", "[" or "]".
void CountKeys(std::vector<uint32_t>& filter, const XmlChar* name, size_t length, uint32_t delta) {
  // The name is hashed once, and a key is dropped at each boundary on the way: for "item[2]" the
  // slots of "item", "item[2" and "item[2]" each gain delta. A delta of ~0u subtracts one by
  // unsigned wraparound. A boundary at position 0 gives no key.
  uint32_t h = kHashSeed;
  for (size_t i = 0; i < length; ++i) {
    const XmlChar c = name[i];
    if (i > 0 && (c == L'=' || c == L'[' || c == L']')) filter[h & (kFilterSize - 1)] += delta;
    h = HashStep(h, c);
  }
  filter[h & (kFilterSize - 1)] += delta;
}

// "%s" filled into the texts of the parser.
std::wstring Quoted(const std::wstring& name) { return L"'" + name + L"'"; }

}  // namespace

void CXmlDoc::FailBlockAllocationsAfter(int count) { g_blockAllocationsLeft = count; }

namespace {
// The largest int32_t: offsets and lengths in the index are 32-bit, so no longer text can be
// indexed.
const size_t kTextLengthLimit = 0x7FFFFFFF;
size_t g_textLengthLimit = kTextLengthLimit;
}  // namespace

size_t CXmlDoc::TextLengthLimit() { return g_textLengthLimit; }

void CXmlDoc::LimitTextLengthForTests(size_t units) {
  // 0 puts the real limit back, so a test cannot leave a limit of zero.
  g_textLengthLimit = units == 0 ? kTextLengthLimit : units;
}

// ElementEntry has no initializers, so entries come back uninitialized and callers fill or copy
// every field. Null means failure, either from the seam or because nothrow new returned null
// instead of throwing.
CXmlDoc::ElementEntry* CXmlDoc::AllocateBlock(int32_t entries) {
  if (g_blockAllocationsLeft == 0) return nullptr;
  if (g_blockAllocationsLeft > 0) --g_blockAllocationsLeft;
  return new (std::nothrow) ElementEntry[static_cast<size_t>(entries)];
}

// Parsing the empty text leaves an index of eight entries holding only the document node, with the
// result "Empty document".
CXmlDoc::CXmlDoc() { Parse(); }

// Unused table slots are null, so every slot up to m_tableSize can be deleted.
CXmlDoc::~CXmlDoc() {
  if (m_blocks) {
    for (int32_t b = 0; b < m_tableSize; ++b) delete[] m_blocks[b];
    delete[] m_blocks;
  }
}

// The old text moves into the parameter and is freed on return. The index and the position keep
// offsets into the old text until Parse runs.
void CXmlDoc::SetText(XmlText text) {
  m_text.swap(text);
  m_result.clear();
}

// --- Index storage ---------------------------------------------------------

bool CXmlDoc::GrowIndex(int32_t want) {
  // A want of 0 asks for half as many entries again as are in use: 8 in use gives 12.
  if (want == 0) want = m_nextFree + m_nextFree / 2;
  if (m_capacity >= want) return true;
  // Blocks hold 65536 entries (entry i is at block i >> 16, slot i & 0xFFFF). last is the block of
  // the highest existing entry, and newLast is the block that entry want - 1 would fall in.
  const int32_t last = m_capacity > 0 ? (m_capacity - 1) >> 16 : 0;
  int32_t newLast = (want - 1) >> 16;
  // A request that reaches past the next block is cut to fill exactly through it: capacity 10 with
  // want 200000 becomes want 131072, which leaves blocks 0 and 1 full.
  if (newLast > last + 1) {  // one block at a time
    newLast = last + 1;
    want = (last + 2) * kBlockEntries;
  }
  if (m_tableSize <= newLast) {
    const int32_t size = newLast * 2 + 4;
    ElementEntry** table = new (std::nothrow) ElementEntry*[static_cast<size_t>(size)];
    if (!table) return false;
    for (int32_t b = 0; b < size; ++b) table[b] = b < m_tableSize ? m_blocks[b] : nullptr;
    delete[] m_blocks;
    m_blocks = table;
    m_tableSize = size;
  }
  const int32_t lastCount = m_capacity - last * kBlockEntries;  // entries in the last block
  ElementEntry* full = nullptr;
  // Only the last block may be shorter than 65536 entries. When a new block is to follow it, it is
  // first replaced by a full-size copy.
  if (newLast > last && lastCount < kBlockEntries) {
    full = AllocateBlock(kBlockEntries);
    if (!full) return false;
    if (lastCount > 0) std::memcpy(full, m_blocks[last], sizeof(ElementEntry) * lastCount);
  }
  // Both allocations happen before any old block is freed, so a failure leaves the entries and
  // m_capacity as they were. Example: capacity 65536 with want 98304 gives a fresh block 1 of
  // 32768 entries and needs no copy.
  ElementEntry* fresh = AllocateBlock(want - newLast * kBlockEntries);
  if (!fresh) {
    delete[] full;
    return false;
  }
  // Growing within one block reallocates it at the new size and copies its lastCount entries
  // across.
  if (newLast == last) {
    if (lastCount > 0) std::memcpy(fresh, m_blocks[last], sizeof(ElementEntry) * lastCount);
    delete[] m_blocks[last];
  } else if (full) {
    delete[] m_blocks[last];
    m_blocks[last] = full;
  }
  m_blocks[newLast] = fresh;
  m_capacity = want;
  return true;
}

// --- Parser ----------------------------------------------------------------

void CXmlDoc::MarkError(const std::wstring& message) {
  // Only the first message is kept; later errors only keep the flag set.
  At(0).marks |= kNotWellFormed;
  if (m_result.empty()) m_result = message;
}

void CXmlDoc::ClearIndex() {
  // Resetting m_nextFree to 1 discards every entry but the document node.
  m_nextFree = 1;
  At(0) = ElementEntry{0, 0, 0, 0, 0, 0, 0, 0};
}

bool CXmlDoc::Parse() {
  // Any earlier result text is put in front of this parse's message at the end: "X" and "No root
  // element" give "X, No root element".
  const std::wstring kept = m_result;
  m_parentPos = m_currentPos = m_childPos = 0;
  m_outOfMemory = false;

  bool ok = false;
  const size_t sized = m_text.size() < kTextLengthLimit ? m_text.size() : kTextLengthLimit;
  // The first request estimates one element per 64 text units plus eight. If that fails, a single
  // entry for the document node is tried.
  if (!GrowIndex(static_cast<int32_t>(sized / 64) + 8) && !GrowIndex(1)) {
    // Not even the document node: an index without entries.
    m_nextFree = 0;
    m_result = kOutOfMemory;
  } else if (m_text.size() > TextLengthLimit()) {
    ClearIndex();
    At(0).marks |= kNotWellFormed;
    m_result = L"Document too large";
  } else {
    ClearIndex();
    if (m_text.empty()) {
      m_result = L"Empty document";
    } else {
      TextCursor cursor;
      cursor.text = &m_text;
      const int32_t first = BuildIndex(cursor);
      At(0).length = static_cast<int32_t>(m_text.size());
      if (first == 0) {
        m_result = L"No root element";
      } else {
        At(0).firstChild = first;
        // A second top-level element only sets this message, over any earlier one; the ok test
        // below still counts it.
        if (At(first).nextSibling != 0) m_result = L"Root element has sibling";
      }
      // Running out of index space replaces every other message and marks the document not well
      // formed.
      if (m_outOfMemory) {
        At(0).marks |= kNotWellFormed;
        m_result = kOutOfMemory;
      }
      ok = !(At(0).marks & kNotWellFormed) && first != 0 && At(first).nextSibling == 0;
    }
  }
  m_parentPos = m_currentPos = m_childPos = 0;
  if (!kept.empty()) m_result = m_result.empty() ? kept : kept + L", " + m_result;
  return ok;
}

// Closes the `count` innermost open elements (from `parent` upwards) as
// unended. Their children, and they themselves, end up as children of
// `target`, the parent of the outermost one, in document order. Every element
// gets its final parent once, so a deep repair stays linear.
void CXmlDoc::CloseUnended(int32_t& parent, int32_t count, int32_t target) {
  int32_t inner = 0;  // the element closed just before: the last original child of the next
  int32_t u = parent;
  for (int32_t k = 0; k < count; ++k) {
    ElementEntry& eu = At(u);
    const int32_t up = eu.parent;
    const int32_t first = eu.firstChild;
    if (first) {
      // Target becomes the parent of each child up to and including inner. Those after inner were
      // moved in by earlier rounds and already have it, which keeps the repair linear.
      for (int32_t c = first; c != 0; c = At(c).nextSibling) {
        At(c).parent = target;
        if (c == inner) break;  // what follows was moved here by the closes before
      }
      // u is its parent's last child: its list follows it there.
      const int32_t lastChild = At(first).prevSibling;
      // u's children are spliced in after u, and the parent's first child, whose prevSibling names
      // the last child, now names lastChild.
      eu.nextSibling = first;
      At(first).prevSibling = u;
      At(At(up).firstChild).prevSibling = lastChild;
      eu.firstChild = 0;
    }
    // An unended element's length covers only its start tag, and its end-tag bits are cleared, so
    // IsEmpty() is true and ContentLength() is 0.
    eu.length = eu.StartTagLength();
    eu.tagLengths &= kMaxStartTag;
    eu.marks |= kUnended;
    inner = u;
    u = up;
  }
  // Example: "<r><a><b><c/>" at the end of the text leaves r, a, b and c as four children of the
  // document node, with parent 0.
  parent = u;
}

int32_t CXmlDoc::BuildIndex(TextCursor& cursor) {
  m_result.clear();
  const XmlChar* s = m_text.data();
  int32_t parent = 0;
  int32_t depth = 0;
  int32_t first = 0;
  // The stack is doubled at the top of the loop whenever it is full, so a push never runs past its
  // end.
  std::vector<OpenTag> stack(16);
  std::vector<uint32_t> filter;  // empty until the stack first gets deep
  Token token;
  // The name of an open element, and as a text for the messages.
  auto nameOf = [s](const OpenTag& tag) { return s + tag.nameStart; };
  auto quotedName = [s](const OpenTag& tag) {
    return Quoted(WideOf(s + tag.nameStart, static_cast<size_t>(tag.nameLength)));
  };

  const int32_t n = static_cast<int32_t>(m_text.size());
  for (;;) {
    if (depth == static_cast<int32_t>(stack.size())) stack.resize(stack.size() * 2);
    // Text and white space up to the next "<" hold nothing to index.
    if (cursor.next < n && s[cursor.next] != L'<') {
      const XmlChar* lt = FindUnit(s + cursor.next, static_cast<size_t>(n - cursor.next), '<');
      cursor.next = lt ? static_cast<int32_t>(lt - s) : n;
    }
    const int32_t kind = ScanToken(cursor, token, false);

    if (kind == kTokenStartTag) {
      // A start tag too long for 22 bits gets no entry and opens nothing; what follows it is
      // indexed under the current parent.
      if (token.length > kMaxStartTag) {
        MarkError(L"Element tag at offset " + std::to_wstring(token.start) + L" too long");
        continue;
      }
      // When the index cannot grow, every open element is closed as unended under the document
      // node, and the rest of the text is not indexed.
      if (m_nextFree == m_capacity && !GrowIndex(0)) {
        m_outOfMemory = true;
        CloseUnended(parent, depth, 0);
        return first;
      }
      const int32_t e = m_nextFree++;
      // The first indexed element is a child of the document node, since parent only leaves 0
      // after a push.
      if (first == 0) first = e;
      ElementEntry& entry = At(e);
      entry.start = token.start;
      entry.length = token.length;
      entry.tagLengths = static_cast<uint32_t>(token.length);
      entry.marks = 0;
      entry.parent = parent;
      entry.firstChild = 0;
      entry.nextSibling = 0;
      ElementEntry& p = At(parent);
      // The list rule is kept: the first child's prevSibling names the last child, whose
      // nextSibling is 0, and a lone child names itself.
      if (p.firstChild == 0) {
        p.firstChild = e;
        entry.prevSibling = e;
      } else {
        ElementEntry& head = At(p.firstChild);
        At(head.prevSibling).nextSibling = e;
        entry.prevSibling = head.prevSibling;
        head.prevSibling = e;
      }
      // An empty-element tag such as "<x/>" stays a leaf whose length is its start tag, and it is
      // never pushed.
      if (!(token.mark & kEmptyElement)) {
        const OpenTag tag{token.start, cursor.nameStart, cursor.nameEnd - cursor.nameStart + 1};
        stack[static_cast<size_t>(depth++)] = tag;
        if (!filter.empty()) CountKeys(filter, nameOf(tag), static_cast<size_t>(tag.nameLength), 1);
        parent = e;
      }
    } else if (kind == kTokenEndTag) {
      const XmlChar* name = s + cursor.nameStart;
      const size_t nameLength = static_cast<size_t>(cursor.nameEnd - cursor.nameStart + 1);
      if (token.length > kMaxEndTag) {
        MarkError(L"Element end tag at offset " + std::to_wstring(token.start) + L" too long");
        continue;
      }
      // The filter is built only at an end tag with 64 or more open elements, and it counts every
      // open name. If its memory cannot be had, the search stays linear.
      if (filter.empty() && depth >= kFilterDepth) {
        try {
          filter.assign(kFilterSize, 0);
          for (int32_t d = 0; d < depth; ++d) {
            const OpenTag& tag = stack[static_cast<size_t>(d)];
            CountKeys(filter, nameOf(tag), static_cast<size_t>(tag.nameLength), 1);
          }
        } catch (const std::bad_alloc&) {
          filter.clear();  // searched the slow way then
        }
      }
      int32_t k = depth;
      if (!filter.empty()) {
        uint32_t h = kHashSeed;
        for (size_t i = 0; i < nameLength; ++i) h = HashStep(h, name[i]);
        // A zero slot proves that no open element can match. A nonzero slot may be a collision, so
        // the linear search still decides.
        if (filter[h & (kFilterSize - 1)] == 0) k = 0;  // surely no match
      }
      // The search runs from the innermost element outwards. NameMatches lets end tag "item" close
      // an open "item[2]", which is why CountKeys counts prefixes.
      while (k > 0) {
        const OpenTag& open = stack[static_cast<size_t>(k - 1)];
        if (NameMatches(name, nameLength, nameOf(open), static_cast<size_t>(open.nameLength))) break;
        --k;
      }
      // An end tag that closes nothing is dropped: the tree is unchanged, and only the flag and,
      // if it is the first, the message are set.
      if (k == 0) {
        At(0).marks |= kNotWellFormed;
        if (m_result.empty())
          m_result = L"No start tag for end tag " + Quoted(WideOf(name, nameLength)) +
                     L" at offset " + std::to_wstring(token.start);
        continue;
      }
      // The end tag matches an outer element, so everything open inside it is closed as unended. m
      // climbs depth - k parents from the innermost and lands on the matched element, which takes
      // the closed elements and their children.
      if (depth > k) {
        const OpenTag& inner = stack[static_cast<size_t>(depth - 1)];
        At(0).marks |= kNotWellFormed;
        if (m_result.empty())
          m_result = L"End tag " + Quoted(WideOf(name, nameLength)) + L" at offset " +
                     std::to_wstring(token.start + 1) + L" does not match start tag " +
                     quotedName(inner) + L" at offset " + std::to_wstring(inner.start);
        int32_t m = parent;
        for (int32_t d = depth; d > k; --d) m = At(m).parent;
        CloseUnended(parent, depth - k, m);
        if (!filter.empty())
          for (int32_t d = k; d < depth; ++d) {
            const OpenTag& tag = stack[static_cast<size_t>(d)];
            CountKeys(filter, nameOf(tag), static_cast<size_t>(tag.nameLength), ~0u);
          }
        depth = k;
      }
      if (!filter.empty()) {
        const OpenTag& tag = stack[static_cast<size_t>(k - 1)];
        CountKeys(filter, nameOf(tag), static_cast<size_t>(tag.nameLength), ~0u);
      }
      // Example: a start tag at 10 with an end tag at 40 of length 6 gives length 36. The end-tag
      // length goes into the top 10 bits.
      ElementEntry& m = At(parent);
      m.length = token.start + token.length - m.start;
      m.tagLengths = (m.tagLengths & kMaxStartTag) | (static_cast<uint32_t>(token.length) << 22);
      parent = m.parent;
      --depth;
    } else if (kind == kTokenError) {
      MarkError(token.text);
    } else if (kind == kTokenEnd) {
      // At the end of the text, anything still open is closed as unended under the document node,
      // and the message names the innermost.
      if (depth > 0) {
        const OpenTag& inner = stack[static_cast<size_t>(depth - 1)];
        MarkError(L"Element " + quotedName(inner) + L" at offset " + std::to_wstring(inner.start) +
                  L" not ended");
        CloseUnended(parent, depth, 0);
      }
      return first;
    }
  }
}

// --- Navigation ------------------------------------------------------------

bool CXmlDoc::ReadNameToken(TextCursor& cursor) {
  const XmlText& text = *cursor.text;
  const int32_t n = static_cast<int32_t>(text.size());
  int32_t at = cursor.next;
  while (at < n && (text[at] == L' ' || text[at] == L'\t' || text[at] == L'\n' || text[at] == L'\r'))
    ++at;
  // At the end of the text the name is empty (nameEnd = nameStart - 1) and the result is false.
  if (at >= n) {
    cursor.nameStart = cursor.next = at;
    cursor.nameEnd = at - 1;
    return false;
  }
  int32_t end = at;
  while (end < n && !std::wcschr(L" \t\n\r<>=\\/?!", text[end])) ++end;
  // When the first unit is itself a delimiter, the name is that one unit, so a true result always
  // moves next forward.
  if (end == at) end = at + 1;
  cursor.nameStart = at;
  cursor.nameEnd = end - 1;
  cursor.next = end;
  return true;
}

std::wstring CXmlDoc::TagNameOf(int32_t element) const {
  if (element == 0 || element >= m_nextFree) return std::wstring();
  TextCursor cursor;
  cursor.text = &m_text;
  cursor.next = At(element).start + 1;
  if (!ReadNameToken(cursor)) return std::wstring();
  return WideOf(m_text.data() + cursor.nameStart,
                static_cast<size_t>(cursor.nameEnd - cursor.nameStart + 1));
}

int32_t CXmlDoc::FindNamedChild(int32_t parent, int32_t after, const std::wstring& name) const {
  if (m_nextFree == 0) return 0;
  // A nonzero after makes the search go on after that sibling; otherwise it starts at the parent's
  // first child. An empty name takes the first candidate, or 0 when there is none.
  int32_t candidate = after ? At(after).nextSibling : At(parent).firstChild;
  if (name.empty()) return candidate;
  TextCursor cursor;
  cursor.text = &m_text;
  for (; candidate != 0; candidate = At(candidate).nextSibling) {
    cursor.next = At(candidate).start + 1;
    ReadNameToken(cursor);
    // The element's name is T and the wanted name is W: asking for "item[2]" or "a b" finds an
    // element named "item" or "a".
    if (NameMatches(m_text.data() + cursor.nameStart,
                    static_cast<size_t>(cursor.nameEnd - cursor.nameStart + 1), name.data(),
                    name.size()))
      return candidate;
  }
  return 0;
}

bool CXmlDoc::FindSibling(const std::wstring& name) {
  // The search covers the siblings after the current element under the parent position. The match
  // becomes current, and the child position is cleared.
  const int32_t found = FindNamedChild(m_parentPos, m_currentPos, name);
  if (found == 0) return false;
  m_currentPos = found;
  m_parentPos = At(found).parent;
  m_childPos = 0;
  return true;
}

bool CXmlDoc::FindElement(const std::wstring& name) {
  // With no current element, the first child of the parent position (the root at first) becomes
  // current before its children are searched.
  if (m_currentPos == 0) FindSibling();
  const int32_t found = FindNamedChild(m_currentPos, m_childPos, name);
  if (found == 0) return false;
  m_childPos = found;
  m_currentPos = At(found).parent;
  m_parentPos = m_currentPos ? At(m_currentPos).parent : 0;
  return true;
}

bool CXmlDoc::EnterElement() {
  if (m_currentPos == 0) return false;
  m_parentPos = m_currentPos;
  // The child becomes current and may be 0; FindElement then first moves to the new parent's first
  // child.
  m_currentPos = m_childPos;
  m_childPos = 0;
  return true;
}

bool CXmlDoc::LeaveElement() {
  if (m_parentPos == 0) return false;
  // The element left becomes the child position, so a following FindElement searches its later
  // siblings.
  m_childPos = m_currentPos;
  m_currentPos = m_parentPos;
  m_parentPos = At(m_parentPos).parent;
  return true;
}

void CXmlDoc::ResetPosition() { m_parentPos = m_currentPos = m_childPos = 0; }

void CXmlDoc::ClearChildPosition() { m_childPos = 0; }
