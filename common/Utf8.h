// UTF-8 <-> UTF-16 converters of the XML files, also used for paths and
// arguments on POSIX. Texts are wchar_t strings holding UTF-16 code units.
#pragma once

// Without output: the number of 16-bit characters the bytes decode to.
// With output (room for that many characters plus one): writes them and a
// terminating 0, and returns the number of bytes consumed.
// Bad sequences decode to "?"; a decoded 0 ends the text; a sequence cut short
// by the end of the data is dropped.
int Utf8ToWide(const char* bytes, int count, wchar_t* output);

// Encodes `text` up to its first 0 character. Without output: the number of
// bytes it encodes to. With output of `room` bytes: writes as many whole
// characters as fit, a 0 byte when room is left, and returns the bytes
// written (the 0 not counted).
int WideToUtf8(const wchar_t* text, char* output, int room);
