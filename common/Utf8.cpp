#include "common/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define UTF8_SSE2 1
#endif

namespace {

static_assert(sizeof(wchar_t) == 2 || sizeof(wchar_t) == 4, "wchar_t is 16 or 32 bits");

const unsigned kEscapeBase = 0xDC00;  // a lone U+DC80..U+DCFF carries byte 0x80..0xFF

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at `in` (at most `left` bytes), with its
// value in `value`; 0 when the lead byte does not start a valid sequence
// (overlong forms, encoded surrogates, values above U+10FFFF, a sequence cut
// short or broken).
inline size_t ValidSequence(const unsigned char* in, size_t left, unsigned& value) {
  const unsigned lead = in[0];
  if (lead < 0xC2 || lead > 0xF4) return 0;
  if (lead < 0xE0) {
    if (left < 2 || !IsContinuation(in[1])) return 0;
    value = ((lead & 0x1F) << 6) | (in[1] & 0x3F);
    return 2;
  }
  if (left < 2) return 0;
  // The second byte's range rules out overlong forms, surrogates and values
  // above U+10FFFF.
  const unsigned second = in[1];
  unsigned low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  else if (lead == 0xED) high = 0x9F;
  else if (lead == 0xF0) low = 0x90;
  else if (lead == 0xF4) high = 0x8F;
  if (second < low || second > high) return 0;
  if (lead < 0xF0) {
    if (left < 3 || !IsContinuation(in[2])) return 0;
    value = ((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (in[2] & 0x3F);
    return 3;
  }
  if (left < 4 || !IsContinuation(in[2]) || !IsContinuation(in[3])) return 0;
  value = ((lead & 0x07) << 18) | ((second & 0x3F) << 12) | ((in[2] & 0x3F) << 6) | (in[3] & 0x3F);
  return 4;
}

// True when the bytes at `in` (at most `left`) are the start of a valid
// sequence that only lacks its last bytes: more bytes could still finish it.
inline bool CutShort(const unsigned char* in, size_t left) {
  const unsigned lead = in[0];
  if (lead < 0xC2 || lead > 0xF4) return false;
  const size_t need = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (left >= need) return false;
  if (left >= 2) {
    unsigned low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
    if (in[1] < low || in[1] > high) return false;
  }
  return left < 3 || IsContinuation(in[2]);
}

// Copies bytes below 0x80 from `in` to `out` (when writing) while they
// stand there, in blocks; returns how many it took. A block that holds other
// bytes gives its leading ASCII ones, so that text with a letter here and
// there is not restarted byte by byte.
template <bool kWrite, typename Unit>
inline size_t AsciiRun(const unsigned char* in, size_t left, Unit* out) {
  size_t at = 0;
#ifdef UTF8_SSE2
  const __m128i zero = _mm_setzero_si128();
  while (left - at >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high != 0) {
      const size_t ascii = static_cast<size_t>(__builtin_ctz(high));
      if (kWrite)
        for (size_t k = 0; k < ascii; ++k) out[at + k] = static_cast<Unit>(in[at + k]);
      return at + ascii;
    }
    if (kWrite) {
      const __m128i lo = _mm_unpacklo_epi8(v, zero);
      const __m128i hi = _mm_unpackhi_epi8(v, zero);
      __m128i* o = reinterpret_cast<__m128i*>(out + at);
      if (sizeof(Unit) == 2) {
        _mm_storeu_si128(o, lo);
        _mm_storeu_si128(o + 1, hi);
      } else {
        _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, zero));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, zero));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, zero));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, zero));
      }
    }
    at += 16;
  }
#endif
  while (left - at >= 8) {
    uint64_t word;
    std::memcpy(&word, in + at, 8);
    if (word & 0x8080808080808080ULL) break;
    if (kWrite)
      for (int k = 0; k < 8; ++k) out[at + k] = static_cast<Unit>(in[at + k]);
    at += 8;
  }
  return at;
}

// Writes the units of one decoded step at out[0] (when writing); returns
// their number.
template <bool kWrite, typename Unit>
inline size_t PutUnits(unsigned value, Unit* out) {
  if (value < 0x10000) {
    if (kWrite) out[0] = static_cast<Unit>(value);
    return 1;
  }
  if (kWrite) {
    out[0] = static_cast<Unit>(0xD800 | ((value - 0x10000) >> 10));
    out[1] = static_cast<Unit>(0xDC00 | (value & 0x3FF));
  }
  return 2;
}

// Decodes the `count` bytes at `in`; returns the units. Unless `last`, stops
// before a sequence cut short by the end of the bytes; `consumed` gets the
// bytes decoded.
template <bool kWrite, typename Unit>
size_t Decode(const unsigned char* in, size_t count, Unit* out, bool last = true,
              size_t* consumed = nullptr) {
  size_t at = 0, n = 0;
  while (at < count) {
    const unsigned char c = in[at];
    if (c < 0x80) {
      // Runs of ASCII are the usual case: take them in blocks.
      const size_t run = AsciiRun<kWrite>(in + at, count - at, kWrite ? out + n : nullptr);
      if (run != 0) {
        at += run;
        n += run;
        continue;
      }
      if (kWrite) out[n] = static_cast<Unit>(c);
      ++n;
      ++at;
      continue;
    }
    unsigned value;
    const size_t length = ValidSequence(in + at, count - at, value);
    if (length == 0) {
      if (!last && CutShort(in + at, count - at)) break;  // the next piece finishes it
      n += PutUnits<kWrite>(kEscapeBase + c, kWrite ? out + n : nullptr);
      ++at;
    } else {
      n += PutUnits<kWrite>(value, kWrite ? out + n : nullptr);
      at += length;
    }
  }
  if (consumed) *consumed = at;
  return n;
}

template <bool kWrite>
size_t DecodePiece(Utf8Pieces& state, const unsigned char* in, size_t count, bool last,
                   Utf16Unit* out) {
  size_t at = 0, n = 0;
  // Bytes held back from the piece before: their sequence first, topped up
  // from this piece, one step at a time until nothing is held.
  while (state.heldCount > 0) {
    while (state.heldCount < 4 && at < count) state.held[state.heldCount++] = in[at++];
    if (!last && CutShort(state.held, state.heldCount)) return n;  // this piece was too short
    unsigned value;
    size_t length = ValidSequence(state.held, state.heldCount, value);
    if (length == 0) {
      value = state.held[0] < 0x80 ? state.held[0] : kEscapeBase + state.held[0];
      length = 1;
    }
    n += PutUnits<kWrite>(value, kWrite ? out + n : nullptr);
    state.heldCount -= length;
    std::memmove(state.held, state.held + length, state.heldCount);
  }
  size_t consumed = 0;
  n += Decode<kWrite>(in + at, count - at, kWrite ? out + n : nullptr, last, &consumed);
  at += consumed;
  state.heldCount = count - at;  // a cut sequence, at most 3 bytes
  std::memcpy(state.held, in + at, state.heldCount);
  return n;
}

// Number of leading units below 0x80 in whole blocks, narrowed into `out`
// when writing.
template <bool kWrite, typename Unit>
inline size_t AsciiUnits(const Unit* text, size_t left, unsigned char* out) {
  size_t at = 0;
#ifdef UTF8_SSE2
  if (sizeof(Unit) == 2) {
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (left - at >= 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 8));
      const __m128i any = _mm_and_si128(_mm_or_si128(a, b), high);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) != 0xFFFF) break;
      if (kWrite) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(a, b));
      at += 16;
    }
  } else {
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFFFF80u));
    while (left - at >= 16) {
      const __m128i* p = reinterpret_cast<const __m128i*>(text + at);
      const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
      const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
      const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), high);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xFFFF) break;
      if (kWrite) {
        const __m128i ab = _mm_packs_epi32(a, b), cd = _mm_packs_epi32(c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(ab, cd));
      }
      at += 16;
    }
  }
#endif
  while (left - at >= 4) {
    const uint32_t any = static_cast<uint32_t>(text[at]) | static_cast<uint32_t>(text[at + 1]) |
                         static_cast<uint32_t>(text[at + 2]) | static_cast<uint32_t>(text[at + 3]);
    if (any >= 0x80) break;
    if (kWrite)
      for (int k = 0; k < 4; ++k) out[at + k] = static_cast<unsigned char>(text[at + k]);
    at += 4;
  }
  return at;
}

// The bytes of the character at text[i] (units left from i: `left`) into
// `buf`; returns their number and sets `units` to the units it took.
template <typename Unit>
inline size_t EncodeOne(const Unit* text, size_t left, unsigned char* buf, size_t& units) {
  uint32_t value = static_cast<uint32_t>(text[0]);
  units = 1;
  if (value >= 0xD800 && value <= 0xDFFF) {
    const uint32_t next = left > 1 ? static_cast<uint32_t>(text[1]) : 0;
    if (value <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      value = 0x10000 + ((value - 0xD800) << 10) + (next - 0xDC00);
      units = 2;
    } else if (value >= kEscapeBase + 0x80 && value <= kEscapeBase + 0xFF) {
      buf[0] = static_cast<unsigned char>(value - kEscapeBase);  // a byte kept from a file
      return 1;
    } else {
      value = '?';
    }
  } else if (value > 0x10FFFF) {
    value = '?';
  }
  if (value < 0x80) {
    buf[0] = static_cast<unsigned char>(value);
    return 1;
  }
  if (value < 0x800) {
    buf[0] = static_cast<unsigned char>(0xC0 | (value >> 6));
    buf[1] = static_cast<unsigned char>(0x80 | (value & 0x3F));
    return 2;
  }
  if (value < 0x10000) {
    buf[0] = static_cast<unsigned char>(0xE0 | (value >> 12));
    buf[1] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
    buf[2] = static_cast<unsigned char>(0x80 | (value & 0x3F));
    return 3;
  }
  buf[0] = static_cast<unsigned char>(0xF0 | (value >> 18));
  buf[1] = static_cast<unsigned char>(0x80 | ((value >> 12) & 0x3F));
  buf[2] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
  buf[3] = static_cast<unsigned char>(0x80 | (value & 0x3F));
  return 4;
}

template <typename Unit>
size_t Encode(const Unit* text, size_t length, char* output, size_t room, size_t* used) {
  unsigned char* out = reinterpret_cast<unsigned char*>(output);
  size_t i = 0, written = 0;
  while (i < length) {
    if (static_cast<uint32_t>(text[i]) < 0x80) {
      size_t run;
      if (output) {
        const size_t limit = room - written < length - i ? room - written : length - i;
        run = AsciiUnits<true>(text + i, limit, out + written);
        if (run == 0) {
          if (written >= room) break;
          out[written] = static_cast<unsigned char>(text[i]);
          run = 1;
        }
      } else {
        run = AsciiUnits<false>(text + i, length - i, static_cast<unsigned char*>(nullptr));
        if (run == 0) run = 1;
      }
      i += run;
      written += run;
      continue;
    }
    unsigned char buf[4];
    size_t units;
    const size_t n = EncodeOne(text + i, length - i, buf, units);
    if (output) {
      if (room - written < n) break;
      for (size_t k = 0; k < n; ++k) out[written + k] = buf[k];
    }
    written += n;
    i += units;
  }
  if (output && written < room) out[written] = 0;
  if (used) *used = i;
  return written;
}

template <typename Unit>
size_t DecodeAll(const char* bytes, size_t count, Unit* output) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  return output ? Decode<true>(in, count, output) : Decode<false>(in, count, static_cast<Unit*>(nullptr));
}

}  // namespace

size_t Utf8ToWide(const char* bytes, size_t count, wchar_t* output) {
  return DecodeAll(bytes, count, output);
}

size_t WideToUtf8(const wchar_t* text, size_t length, char* output, size_t room, size_t* used) {
  return Encode(text, length, output, room, used);
}

size_t Utf8ToUtf16(const char* bytes, size_t count, Utf16Unit* output) {
  return DecodeAll(bytes, count, output);
}

size_t Utf16ToUtf8(const Utf16Unit* text, size_t length, char* output, size_t room, size_t* used) {
  return Encode(text, length, output, room, used);
}

size_t Utf8PieceToUtf16(Utf8Pieces& state, const char* bytes, size_t count, bool last,
                        Utf16Unit* output) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  return output ? DecodePiece<true>(state, in, count, last, output)
                : DecodePiece<false>(state, in, count, last, nullptr);
}

std::wstring Utf8ToWide(const std::string& bytes) {
  std::wstring text(bytes.size(), L'\0');  // room for the most units the bytes can give
  if (!bytes.empty()) text.resize(Utf8ToWide(bytes.data(), bytes.size(), &text[0]));
  return text;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string bytes(WideToUtf8(text.data(), text.size(), nullptr, 0), '\0');
  if (!bytes.empty()) WideToUtf8(text.data(), text.size(), &bytes[0], bytes.size());
  return bytes;
}

std::string PosixPathBytes(const std::wstring& path) {
  std::string bytes = WideToUtf8(path);
  for (char& c : bytes)
    if (c == '\\') c = '/';
  return bytes;
}
