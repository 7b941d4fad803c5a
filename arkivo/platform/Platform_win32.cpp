// The platform seam on Windows.
#include "platform/Platform.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>

#include "platform/ReadPieces.h"
#include "platform/XcopyCommand.h"

namespace platform {
namespace {

DWORD g_lastError = 0;  // GetLastError() of the last failed call of this seam

// Remembers GetLastError() for LastErrorText(); returns false.
bool Fail() {
  g_lastError = GetLastError();
  return false;
}

// Closes a handle and keeps the remembered error as it was.
void CloseQuietly(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
}

// Reads an open file whole into `bytes`.
bool ReadAll(HANDLE file, std::string& bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return Fail();
  if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) {
    SetLastError(ERROR_FILE_TOO_LARGE);  // more than this process can hold
    return Fail();
  }
  bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, &bytes[done], chunk, &got, nullptr)) return Fail();
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  bytes.resize(done);
  return true;
}

// A handle on the NUL device that a child process inherits.
HANDLE OpenNulForChild(DWORD access) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

void HideConsoleWindow() {
  HWND console = GetConsoleWindow();
  if (console) ShowWindow(console, SW_HIDE);
}

bool InitFramework() {
  // An unattended program must never stop on a system error box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  return GetModuleHandleW(nullptr) != nullptr && GetCommandLineW() != nullptr;
}

std::wstring CommonAppDataFolder() {
  wchar_t buffer[MAX_PATH] = {0};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_COMMON_APPDATA, TRUE)) return L"";
  return buffer;
}

bool CreateFolder(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) || Fail();
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || Fail();
}

bool MoveFileNoReplace(const std::wstring& from, const std::wstring& to) {
  return MoveFileW(from.c_str(), to.c_str()) || Fail();
}

std::vector<std::wstring> FindMatchingEntries(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

int RunXcopy(const std::wstring& parameters) {
  // xcopy.exe is started directly, from the system folder: the command
  // interpreter would expand %NAME% even inside double quotes, and a PATH
  // search could find another program.
  std::wstring arguments;
  if (!XcopyArguments(parameters, arguments)) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    Fail();
    return -1;
  }
  wchar_t system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    if (length != 0) SetLastError(ERROR_BUFFER_OVERFLOW);
    Fail();
    return -1;
  }
  std::wstring program = std::wstring(system) + L"\\xcopy.exe";
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;

  // No input (so it can never wait at a prompt) and no output: Arkivo prints nothing.
  HANDLE nulIn = OpenNulForChild(GENERIC_READ);
  HANDLE nulOut = OpenNulForChild(GENERIC_WRITE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = nulIn;
  startup.hStdOutput = nulOut;
  startup.hStdError = nulOut;
  PROCESS_INFORMATION process = {};
  BOOL started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  if (!started) Fail();
  CloseQuietly(nulIn);
  CloseQuietly(nulOut);
  if (!started) return -1;

  DWORD exitCode = static_cast<DWORD>(-1);
  WaitForSingleObject(process.hProcess, INFINITE);
  if (!GetExitCodeProcess(process.hProcess, &exitCode)) exitCode = static_cast<DWORD>(-1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

bool ReadFilePieces(const std::wstring& path, const SizeSink& sized, const PieceSink& take) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail();
  LARGE_INTEGER length;
  bool ok = GetFileSizeEx(file, &length) || Fail();
  const unsigned long long size = ok ? static_cast<unsigned long long>(length.QuadPart) : 0;
  ok = ok && sized(size);
  std::unique_ptr<char[]> buffer = ok ? PieceBuffer(size) : nullptr;
  if (ok && !buffer) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    ok = Fail();
  }
  if (ok) {
    // One ReadFile a piece: a piece is never near DWORD's limit.
    auto readSome = [file](char* to, size_t count) -> long long {
      DWORD got = 0;
      if (!ReadFile(file, to, static_cast<DWORD>(count), &got, nullptr)) return -1;
      return got;
    };
    switch (ReadInPieces(size, buffer.get(), readSome, take)) {
      case PieceRead::kDone: break;
      case PieceRead::kReadFailed: ok = Fail(); break;
      case PieceRead::kSizeChanged:  // written to meanwhile
        SetLastError(ERROR_RETRY);
        ok = Fail();
        break;
      case PieceRead::kStopped: ok = false; break;
    }
  }
  CloseHandle(file);
  return ok;
}

bool ReadFileExclusive(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail();
  bool ok = ReadAll(file, bytes);
  CloseHandle(file);
  return ok;
}

bool WriteFileReplacing(const std::wstring& path, const ByteSource& source, size_t expectedBytes) {
  // Not cleared: the source fills what is written.
  const size_t room = WritePieceFor(expectedBytes);
  std::unique_ptr<char[]> piece(new char[room]);
  // A folder is never replaced by a file (Wine's ReplaceFileW would do it).
  DWORD existing = GetFileAttributesW(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Fail();
  }
  // A read-only file is not replaced behind its owner's back.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Fail();
  }
  // The new file beside the target, so the replace stays on one volume, under
  // one fixed name: a save after a killed one overwrites the leftover instead
  // of adding another file.
  const std::wstring temp = path + L".saving";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail();

  bool ok = true;
  for (size_t size = source(piece.get(), room); ok && size != 0;
       size = ok ? source(piece.get(), room) : 0) {
    size_t done = 0;
    while (ok && done < size) {
      DWORD written = 0;
      if (!WriteFile(file, piece.get() + done, static_cast<DWORD>(size - done), &written, nullptr) ||
          written == 0) {
        ok = Fail();
      } else {
        done += written;
      }
    }
  }
  ok = ok && (FlushFileBuffers(file) || Fail());
  CloseHandle(file);

  if (ok) {
    // ReplaceFileW keeps the target's attributes and security; with no
    // target yet a plain move does.
    if (existing != INVALID_FILE_ATTRIBUTES) {
      ok = ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                        nullptr, nullptr) ||
           Fail();
    } else {
      ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) || Fail();
    }
  }
  if (!ok) {
    DWORD saved = g_lastError;
    DeleteFileW(temp.c_str());
    g_lastError = saved;
  }
  return ok;
}

// Large pages need a privilege a backup tool should not ask for.
void PreferLargePages(void*, size_t) {}

std::wstring LastErrorText() {
  wchar_t* message = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, g_lastError, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length ? std::wstring(message, length) : L"Error " + std::to_wstring(g_lastError);
  if (message) LocalFree(message);
  size_t cut = text.find_first_of(L"\r\n");
  if (cut != std::wstring::npos) text.resize(cut);
  return text;
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace platform
