// Compiled in every build of programs to ship, x86 included, where no test
// can run: the pointer-sized types of the plain logic must hold whole
// Windows handles and addresses on both architectures. What they do with
// them (the log's handle values cut to 32 bits, the dialog object kept in
// GWLP_USERDATA) is tested natively and under Wine in the x64 build.
#include <windows.h>

#include <cstdint>

#include "Survey.h"
#include "common/platform/LogIo.h"

#ifdef _WIN64
static_assert(sizeof(void*) == 8, "an x64 build has 8-byte pointers");
#else
static_assert(sizeof(void*) == 4, "an x86 build has 4-byte pointers");
#endif
static_assert(sizeof(WndHandle) == sizeof(HWND), "a survey record holds a whole window handle");
static_assert(sizeof(logio::FileHandle) == sizeof(HANDLE), "the log writer's file handle holds a whole HANDLE");
static_assert(sizeof(LONG_PTR) == sizeof(void*),
              "GWLP_USERDATA holds the dialog object's address on both architectures");
static_assert(sizeof(DWORD) == sizeof(std::uint32_t), "process identifiers are printed as 32-bit values");
