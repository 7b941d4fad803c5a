// libFuzzer target for CXmlDoc: parses arbitrary text, checks the index,
// then applies edits chosen by the input and checks that the kept index is
// still the one a fresh parse of the edited text builds.
//
// Input: byte 0 bit 0 picks the text form (0: bytes of a file, which must
// survive decoding and encoding unchanged, and decode the same in pieces
// of 1 + (byte 0 >> 1) bytes; 1: raw 16-bit units); byte 1 gives the number
// of edits (low 3 bits); then 4 bytes per edit; the rest is the document.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/arkivo/xml/XmlTestUtil.h"
#include "common/Utf8.h"
#include "xml/XmlDoc.h"

namespace {

void Check(bool ok, const std::string& what, const CXmlDoc& doc) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\ntext: %s\n", what.c_str(),
               xmltest::Narrow(doc.Text()).c_str());
  std::abort();
}

void CheckDoc(const CXmlDoc& doc, const char* when) {
  std::string broken = xmltest::CheckIndex(doc);
  Check(broken.empty(), std::string(when) + ": " + broken, doc);
  broken = xmltest::CompareWithFreshParse(doc);
  Check(broken.empty(), std::string(when) + ", index differs from a fresh parse: " + broken, doc);
}

// Tokens cover the text without gaps.
void CheckTokens(const CXmlDoc& doc) {
  CXmlDoc::TextCursor cursor;
  cursor.text = &doc.Text();
  CXmlDoc::Token token;
  int32_t at = 0;
  while (CXmlDoc::ScanToken(cursor, token) != CXmlDoc::kTokenEnd) {
    Check(token.start == at && token.length > 0 && cursor.next == at + token.length,
          "token sequence", doc);
    at = cursor.next;
  }
  Check(at == static_cast<int32_t>(doc.Text().size()), "tokens end before the text", doc);
}

// Makes `e` the current child through navigation; false for top-level ones.
bool NavigateTo(CXmlDoc& doc, int32_t e) {
  std::vector<int32_t> chain;
  for (int32_t x = e; x != 0 && chain.size() < 100000; x = doc.Entry(x).parent) chain.push_back(x);
  doc.ResetPosition();
  if (chain.size() < 2) return false;
  std::vector<int32_t> down(chain.rbegin(), chain.rend());
  while (doc.CurrentPosition() != down[0])
    if (!doc.FindSibling()) return false;
  for (size_t k = 1; k < down.size(); ++k) {
    doc.ClearChildPosition();
    while (doc.ChildPosition() != down[k])
      if (!doc.FindElement(L"")) return false;
    if (k + 1 < down.size() && !doc.EnterElement()) return false;
  }
  return doc.ChildPosition() == e;
}

const wchar_t* const kNames[] = {L"x", L"y", L"id", L"a b", L"k=", L""};
const wchar_t* const kValues[] = {L"", L"v", L"<&>'\"", L"&amp;&#65;", L"\u00e8\xD83D\xDE00",
                                  L"a b c d e f g h i j k l m n o p q r s t u v w x y z"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool raw = data[0] & 1;
  const int edits = data[1] & 7;
  size_t at = 2;
  const uint8_t* script = data + at;
  if (size < at + 4u * edits) return 0;
  at += 4u * edits;

  XmlText text;
  if (raw) {
    for (size_t i = at; i + 1 < size; i += 2) text += static_cast<XmlChar>(data[i] | data[i + 1] << 8);
  } else {
    const char* bytes = reinterpret_cast<const char*>(data + at);
    const size_t count = size - at;
    text.resize(count);
    const size_t units = Utf8ToUtf16(bytes, count, count ? &text[0] : nullptr);
    if (units != Utf8ToUtf16(bytes, count, nullptr)) std::abort();
    text.resize(units);
    // The wide converter gives the same units.
    if (Utf8ToWide(std::string(bytes, count)) != WideOf(text.data(), text.size())) std::abort();
    // A file read in pieces decodes to the same units.
    const size_t piece = 1 + (data[0] >> 1);
    XmlText pieces(count + 1, XmlChar());
    Utf8Pieces state;
    size_t n = 0;
    for (size_t from = 0;; from += piece) {
      const size_t take = count - from < piece ? count - from : piece;
      const bool last = from + take == count;
      n += Utf8PieceToUtf16(state, bytes + from, take, last, &pieces[0] + n);
      if (last) break;
    }
    pieces.resize(n);
    if (pieces != text) {
      std::fprintf(stderr, "decoding in pieces of %zu bytes differs\n", piece);
      std::abort();
    }
    // Loading and saving without an edit gives back the very bytes.
    std::string back(Utf16ToUtf8(text.data(), text.size(), nullptr, 0), '\0');
    if (Utf16ToUtf8(text.data(), text.size(), back.empty() ? nullptr : &back[0], back.size()) !=
            back.size() ||
        back != std::string(bytes, count)) {
      std::fprintf(stderr, "bytes changed by a round trip through the converters\n");
      std::abort();
    }
  }

  CXmlDoc doc;
  doc.SetText(text);
  const bool ok = doc.Parse();
  Check(!ok || doc.ResultText().empty(), "well formed with a message", doc);
  CheckTokens(doc);
  CheckDoc(doc, "after parse");
  for (int32_t e = 0; e < doc.EntryCount() && e < 64; ++e) doc.TagNameOf(e);

  for (int k = 0; k < edits; ++k) {
    const uint8_t* op = script + 4 * k;
    if (doc.EntryCount() < 2) break;
    const int32_t e = 1 + static_cast<int32_t>((op[0] | op[1] << 8) % (doc.EntryCount() - 1));
    const bool navigated = NavigateTo(doc, e);
    const XmlText before = doc.Text();
    const CXmlDoc::ElementEntry old = doc.Entry(e);
    const std::wstring value = kValues[op[3] % 6];
    bool done;
    if (navigated) {
      doc.GetAttribute(kNames[op[2] % 6]);
      doc.GetContent();
    }
    if (navigated && (op[2] & 0x80)) {
      // (No read-back check: a stray quote in a tag can hide an attribute from reading.)
      done = doc.SetAttribute(kNames[op[2] % 6], value);
    } else {
      done = doc.SetContent(e, value);
      if (done && navigated) Check(doc.GetContent() == value, "content read back", doc);
    }
    if (!done) {
      Check(doc.Text() == before, "refused edit changed the text", doc);
    } else {
      const size_t head = static_cast<size_t>(old.start);
      const size_t tail = before.size() - static_cast<size_t>(old.start + old.length);
      const XmlText& after = doc.Text();
      Check(after.size() >= head + tail && after.compare(0, head, before, 0, head) == 0 &&
                after.compare(after.size() - tail, tail, before, before.size() - tail, tail) == 0,
            "text outside the element changed", doc);
    }
    CheckDoc(doc, "after edit");
  }
  return 0;
}
