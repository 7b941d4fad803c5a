/*
 * Formats wide text printf-style with one fixed set of directives. FormatTextV copies plain
 * characters as they are. For each "%" it reads the flags, a width and an optional "l", takes one
 * argument of the directive's type and builds a field, using Digits for numbers. AppendPadded then
 * applies the width and alignment. FormatText is the variadic entry that forwards its arguments.
 */
#include "common/Format.h"

namespace {

// Digits of an unsigned value in base 10 or 16.
std::wstring Digits(unsigned long long value, unsigned base, bool upper) {
  const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  wchar_t buf[32];
  int n = 0;
  // The do-while makes zero still give "0". Digits come out least significant first and are
  // reversed below, so 305 becomes "503" and then "305". Thirty-two slots exceed the 20 decimal
  // digits of a 64-bit value.
  do {
    buf[n++] = digits[value % base];
    value /= base;
  } while (value != 0);
  std::wstring out;
  while (n > 0) out += buf[--n];
  return out;
}

// Appends a field padded to width: blanks on the left, or on the right with
// "-", or zeros after the sign with "0".
void AppendPadded(std::wstring& out, const std::wstring& field, size_t width, bool left,
                  bool zero) {
  if (field.size() >= width) {
    out += field;
  } else if (left) {
    out += field;
    out.append(width - field.size(), L' ');
  } else if (zero && !field.empty() && field[0] == L'-') {
    out += L'-';
    out.append(width - field.size(), L'0');
    out.append(field, 1, std::wstring::npos);
  } else {
    out.append(width - field.size(), zero ? L'0' : L' ');
    out += field;
  }
}

}  // namespace

std::wstring FormatTextV(const wchar_t* format, va_list args) {
  std::wstring out;
  if (format == nullptr) return out;
  const wchar_t* p = format;
  while (*p != L'\0') {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    const wchar_t* start = p++;
    bool left = false, zero = false;
    // Flags may repeat and mix in any order. A leading "0" is always taken as a flag, so "%010d"
    // means zero padding to width 10.
    for (;; ++p) {
      if (*p == L'-') left = true;
      else if (*p == L'0') zero = true;
      else break;
    }
    size_t width = 0;
    while (*p >= L'0' && *p <= L'9') width = width * 10 + static_cast<size_t>(*p++ - L'0');
    bool isLong = false;
    if (*p == L'l') {
      isLong = true;
      ++p;
    }
    std::wstring field;
    switch (*p) {
      case L'%':
        field = L"%";
        zero = false;
        break;
      case L's': {
        const wchar_t* s = va_arg(args, const wchar_t*);
        field = s != nullptr ? s : L"(null)";
        zero = false;
        break;
      }
      case L'c':
        field.assign(1, static_cast<wchar_t>(va_arg(args, int)));
        zero = false;
        break;
      case L'd':
      case L'i': {
        long long v = isLong ? static_cast<long long>(va_arg(args, long))
                             : static_cast<long long>(va_arg(args, int));
        // Negating in unsigned arithmetic keeps the most negative value correct: -2147483648 gives
        // a magnitude of 2147483648.
        unsigned long long magnitude =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        field = (v < 0 ? L"-" : L"") + Digits(magnitude, 10, false);
        break;
      }
      case L'u':
      case L'x':
      case L'X': {
        unsigned long long v = isLong ? static_cast<unsigned long long>(va_arg(args, unsigned long))
                                      : static_cast<unsigned long long>(va_arg(args, unsigned int));
        field = Digits(v, *p == L'u' ? 10 : 16, *p == L'X');
        break;
      }
      default:
        // Not a directive of ours: copy it as it stands.
        if (*p == L'\0') {
          // A format that ends inside a directive, such as "x%5", keeps that tail as text and
          // stops there without reading an argument.
          out.append(start, p);
          return out;
        }
        // An unknown letter such as "%q" is copied together with its flags and width, and no
        // argument is consumed.
        out.append(start, p + 1);
        ++p;
        continue;
    }
    ++p;
    // With "-" the zero flag is dropped, so left alignment always pads with blanks.
    AppendPadded(out, field, width, left, zero && !left);
  }
  return out;
}

std::wstring FormatText(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out = FormatTextV(format, args);
  va_end(args);
  return out;
}
