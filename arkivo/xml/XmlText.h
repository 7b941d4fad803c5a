// The text of a CXmlDoc: UTF-16 code units of two bytes on every platform
// (wchar_t on Windows, char16_t where wchar_t is wider), so that a document
// takes the same memory everywhere. Names and values pass to and from callers
// as std::wstring; both hold UTF-16 code units, so the conversion between
// them is unit by unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Utf8.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define XMLTEXT_SSE2 1
#endif

using XmlChar = Utf16Unit;
using XmlText = std::basic_string<XmlChar>;

static_assert(sizeof(XmlChar) == 2, "a text unit is 16 bits");

// `count` units of a document's text as a caller's text.
inline std::wstring WideOf(const XmlChar* units, size_t count) {
  return std::wstring(units, units + count);
}

// A caller's text as document text.
inline XmlText XmlTextOf(const std::wstring& text) { return XmlText(text.begin(), text.end()); }

// The first `unit` among `count` units at `s`, nullptr when none. Eight
// units a step where SSE2 is there: the scanner's runs of text and quoted
// values are searched with it.
inline const XmlChar* FindUnit(const XmlChar* s, size_t count, XmlChar unit) {
  size_t i = 0;
#ifdef XMLTEXT_SSE2
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
  for (; count - i >= 8; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)));
    if (mask != 0) return s + i + (__builtin_ctz(mask) >> 1);
  }
#endif
  for (; i < count; ++i)
    if (s[i] == unit) return s + i;
  return nullptr;
}

// The offset of the first unit at or after `at` that is not above `limit`;
// `count` when none. Runs of letters in tags and names are skipped with it,
// eight units a step where SSE2 is there.
inline int32_t FirstUnitNotAbove(const XmlChar* s, int32_t count, int32_t at, XmlChar limit) {
#ifdef XMLTEXT_SSE2
  const __m128i bound = _mm_set1_epi16(static_cast<short>(limit));
  for (; count - at >= 8; at += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    // Saturating subtraction leaves 0 exactly where a unit is not above the bound.
    const __m128i excess = _mm_subs_epu16(v, bound);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(excess, _mm_setzero_si128())));
    if (mask != 0) return at + static_cast<int32_t>(__builtin_ctz(mask) >> 1);
  }
#endif
  while (at < count && s[at] > limit) ++at;
  return at;
}
