/*
 * Keeps the lock as an open file handle with its first byte locked. Take stores the handle only
 * after both the open and the lock succeed, and closes it when locking fails, so Held is true only
 * while the lock is owned.
 */
#include <windows.h>

#include <string>

#include "base/instance_lock.h"

namespace base {

namespace {

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
  // The length -1 made the count include the final zero: "ab" gives 3, cut back to 2 here.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::string ErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
  // The system allocated this buffer, so it is freed here once copied.
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

InstanceLock::Result InstanceLock::Take(const std::string& path, std::string& error) {
  // An earlier lock is given up first, even if the new attempt then fails.
  Release();
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrorText(GetLastError());
    return Result::kFailed;
  }
  // The zeroed offset and the length of 1 lock byte 0, which works on an empty file too.
  OVERLAPPED at{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    // Read before CloseHandle, which may change the last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (code == ERROR_LOCK_VIOLATION) return Result::kHeld;
    error = ErrorText(code);
    return Result::kFailed;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Result::kTaken;
}

void InstanceLock::Release() {
  if (handle_ == kNone) return;
  // Closing the handle lets go of its lock.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

}  // namespace base
