// FILE_FLAG_BACKUP_SEMANTICS lets a folder open as well (without it the open
// fails with "Access denied"), so that a folder, a named pipe or a console
// device is told apart by the open handle's type and refused as not a
// regular file.
// Others may write or rename the file while it is read, as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "base/file_open.h"

namespace base {

namespace {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        size);
  }
  return wide;
}

std::string Describe(DWORD error) {
  char text[256] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    text[--length] = '\0';
  }
  return length > 0 ? std::string(text, length) : "error " + std::to_string(error);
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile result;
  HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result.error_number = static_cast<int>(error);
    result.reason = Describe(error);
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.not_regular = true;
    result.reason = kNotRegularFile;
    CloseHandle(handle);
    return result;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    result.reason = "cannot open";
    return result;
  }
  result.file = _fdopen(fd, "rb");
  if (!result.file) {
    _close(fd);
    result.reason = "cannot open";
  }
  return result;
}

}  // namespace base
