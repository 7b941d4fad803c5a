// Made-up window records for the survey and answering tests.
#pragma once

#include <cstdint>

#include "Survey.h"

inline WndHandle H(std::uintptr_t value) { return reinterpret_cast<WndHandle>(value); }

// A control: class name, caption, handle and identifier.
inline WndInfo Control(const wchar_t* cls, const wchar_t* caption, std::uintptr_t h, int id) {
  WndInfo w;
  w.hWnd = H(h);
  w.strCaption = caption;
  w.strClassName = cls;
  w.nID = id;
  return w;
}
