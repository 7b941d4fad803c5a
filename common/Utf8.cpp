#include "common/Utf8.h"

namespace {

// Stores one decoded value as one or two 16-bit characters; returns how many.
int PutUnits(unsigned value, wchar_t* output, int at) {
  if (value <= 0xFFFF) {
    if (output) output[at] = static_cast<wchar_t>(value);
    return 1;
  }
  if (output) {
    output[at] = static_cast<wchar_t>(0xD800 | (((value - 0x10000) >> 10) & 0x3FF));
    output[at + 1] = static_cast<wchar_t>(0xDC00 | (value & 0x3FF));
  }
  return 2;
}

}  // namespace

int Utf8ToWide(const char* bytes, int count, wchar_t* output) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  int at = 0;  // next byte
  int n = 0;   // characters produced
  while (at < count) {
    unsigned lead = in[at];
    unsigned value;
    int extra;
    if (lead < 0x80) {
      value = lead;
      extra = 0;
    } else if (lead >= 0xF8) {
      n += PutUnits('?', output, n);
      ++at;
      continue;
    } else if (lead < 0xE0) {  // 0x80..0xBF, stray continuations, count as this kind too
      value = lead & 0x1F;
      extra = 1;
    } else if (lead < 0xF0) {
      value = lead & 0x0F;
      extra = 2;
    } else {
      value = lead & 0x07;
      extra = 3;
    }

    int next = at + 1;
    bool broken = false;
    for (int k = 0; k < extra; ++k, ++next) {
      if (next >= count) return output ? (output[n] = 0, at) : n;  // cut short: dropped
      if (!(in[next] & 0x80)) {
        broken = true;  // that byte starts the next character
        break;
      }
      value = (value << 6) | (in[next] & 0x3F);
    }
    at = next;
    if (broken) {
      n += PutUnits('?', output, n);
      continue;
    }
    if (value == 0) break;
    n += PutUnits(value, output, n);
  }
  if (!output) return n;
  output[n] = 0;
  return at;
}

int WideToUtf8(const wchar_t* text, char* output, int room) {
  int written = 0;
  for (int i = 0; text[i] != 0; ++i) {
    unsigned value = static_cast<unsigned>(text[i]);
    if (value >= 0xD800 && value <= 0xDFFF) {
      if (text[i + 1] == 0) {
        value = '?';
      } else {
        value = (((value & 0x3FF) << 10) | (static_cast<unsigned>(text[i + 1]) & 0x3FF)) + 0x10000;
        ++i;
      }
    }
    unsigned char buf[4];
    int len;
    if (value < 0x80) {
      buf[0] = static_cast<unsigned char>(value);
      len = 1;
    } else if (value < 0x800) {
      buf[0] = static_cast<unsigned char>(0xC0 | (value >> 6));
      buf[1] = static_cast<unsigned char>(0x80 | (value & 0x3F));
      len = 2;
    } else if (value < 0x10000) {
      buf[0] = static_cast<unsigned char>(0xE0 | ((value >> 12) & 0x0F));
      buf[1] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | (value & 0x3F));
      len = 3;
    } else {
      buf[0] = static_cast<unsigned char>(0xF0 | ((value >> 18) & 0x07));
      buf[1] = static_cast<unsigned char>(0x80 | ((value >> 12) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
      buf[3] = static_cast<unsigned char>(0x80 | (value & 0x3F));
      len = 4;
    }
    if (output) {
      if (written + len > room) break;
      for (int k = 0; k < len; ++k) output[written + k] = static_cast<char>(buf[k]);
    }
    written += len;
  }
  if (output && written < room) output[written] = 0;
  return written;
}
