// UTF-8 <-> UTF-16 converters of the XML files, also used for paths and
// arguments on POSIX. Texts hold UTF-16 code units: in wchar_t strings (paths,
// arguments, names and values) or in Utf16Unit strings (a document's text,
// two bytes a unit on every platform). Both kinds share one converter core.
//
// Both directions are lossless for whatever bytes a file holds: a byte that
// is not part of a valid UTF-8 sequence (a stray continuation, a Latin-1
// letter, an overlong form, an encoded surrogate, a value above U+10FFFF, a
// sequence cut short) decodes to the lone low surrogate U+DC80..U+DCFF that
// carries it, and the encoder writes such a lone surrogate back as that very
// byte. A 0 byte is the character U+0000 and ends nothing.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// The 16-bit code unit: wchar_t where it is 16 bits wide (Windows), char16_t
// elsewhere. Where the two are one type only one set of functions exists, so
// the Utf16 functions below have names of their own, not overloads.
using Utf16Unit = std::conditional<sizeof(wchar_t) == 2, wchar_t, char16_t>::type;

// Decodes `count` bytes, all of them, and returns the number of UTF-16 units
// they decode to (never more than `count`). Without output it only counts;
// with output (room for the count, or simply for `count` units) it writes the
// units, without a terminating 0.
size_t Utf8ToWide(const char* bytes, size_t count, wchar_t* output);

// Encodes `length` units of `text` (0 units included). Without output: the
// number of bytes they encode to. With output of `room` bytes: writes as many
// whole characters as fit (a surrogate pair is never split), then a 0 byte
// when room is left, and returns the bytes written (the 0 not counted);
// `used`, when given, receives the number of units encoded.
//
// A high surrogate followed by a low one is one character (4 bytes). A lone
// U+DC80..U+DCFF is the byte it carries. Any other lone surrogate, and (where
// wchar_t is wider than 16 bits) a value above U+10FFFF, cannot have come
// from a file and is written as "?"; U+10000..U+10FFFF held in one wide
// character is encoded as that character.
size_t WideToUtf8(const wchar_t* text, size_t length, char* output, size_t room,
                  size_t* used = nullptr);

// The same two for 16-bit units.
size_t Utf8ToUtf16(const char* bytes, size_t count, Utf16Unit* output);
size_t Utf16ToUtf8(const Utf16Unit* text, size_t length, char* output, size_t room,
                   size_t* used = nullptr);

// Decoding of bytes that arrive in pieces (a file read piece by piece): the
// units are exactly those of decoding all the bytes at once. A sequence cut
// by the end of a piece is held back (at most 3 bytes) and finished with the
// next piece; only the last piece decodes a cut sequence as invalid bytes.
struct Utf8Pieces {
  unsigned char held[4];
  size_t heldCount = 0;
};
// Decodes `count` bytes after those held in `state` and returns the number
// of units; without output it only counts (pass a copy of the state then).
// Output needs room for `count` + state.heldCount units. `last`: no more bytes
// follow (then nothing stays held).
size_t Utf8PieceToUtf16(Utf8Pieces& state, const char* bytes, size_t count, bool last,
                        Utf16Unit* output);

// Whole texts, by the same rules: bytes to text, text to bytes.
std::wstring Utf8ToWide(const std::string& bytes);
std::string WideToUtf8(const std::wstring& text);

// A path text as the bytes of a POSIX path: encoded as above, every
// backslash a "/". The one conversion of the Linux stand-ins' paths.
std::string PosixPathBytes(const std::wstring& path);
