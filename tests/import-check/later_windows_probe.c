/* A program the import check must refuse: it imports a function that only
   Windows Vista and later export, a DLL outside the allow-list, and asks for
   a newer PE subsystem version (set by the build). It is never run. */
#include <windows.h>

/* Declared here: the headers offer it only when targeting Vista or later. */
__declspec(dllimport) ULONGLONG WINAPI GetTickCount64(void);
__declspec(dllimport) BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);

int main(void) {
  WCHAR name[64];
  DWORD size = 64;
  return (int)(GetTickCount64() & 1) + GetUserNameW(name, &size);
}
