// printf-style formatting of wide texts, the same on every platform (the C
// libraries disagree on %s in wide formats). Directives:
//   %s  const wchar_t* (a null pointer prints "(null)")
//   %c  wchar_t
//   %d %i  int;  %ld long
//   %u %x %X  unsigned int;  %lu %lx long unsigned;  hexadecimal without
//       leading zeros, %x in lower case
//   %%  a percent sign
// with the optional flags "-" and "0" and a decimal width ("%0x" is "%x").
// Anything else is copied as it stands. Pass handles and 32-bit values
// through an explicit (unsigned) or (long) cast: the type read is the
// directive's.
#pragma once

#include <cstdarg>
#include <string>

std::wstring FormatTextV(const wchar_t* format, va_list args);
std::wstring FormatText(const wchar_t* format, ...);
