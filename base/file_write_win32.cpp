// Replacing a file in one step on Windows: a temporary file in the target's
// folder, written and flushed, then moved over the target with
// MoveFileExW (replace, write-through). A file with the read-only attribute
// is left alone; links and junctions are written through to their target.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/file_write.h"
#include "base/paths.h"

// <windows.h> names ReplaceFileA/W by this macro.
#undef ReplaceFile

namespace base {

namespace {

std::string ErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == '.')) {
    result.pop_back();
  }
  return result;
}

std::atomic<unsigned> temp_counter{0};

}  // namespace

std::string ResolveLinks(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path given = PathFromText(path);
  // Opening the file follows every link and junction on the way; the final
  // path of that handle is the file a write lands in.
  HANDLE file =
      CreateFileW(given.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_CANT_RESOLVE_FILENAME) {  // links in a loop
      error = ErrorText(code);
      return {};
    }
    return path;  // a file still to be made, or one that cannot be opened
  }
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final_path.data(),
                                       static_cast<DWORD>(final_path.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= final_path.size()) return path;
  final_path.resize(length);
  // "\\?\C:\..." names the same file; the plain form reads better in the log.
  if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final_path = L"\\\\" + final_path.substr(8);
  } else if (final_path.rfind(L"\\\\?\\", 0) == 0 && final_path.size() < MAX_PATH) {
    final_path = final_path.substr(4);
  }
  if (fs::path(final_path) == given) return path;
  return PathText(fs::path(final_path));
}

WriteResult ReplaceFile(const std::string& path, const void* data, std::size_t size) {
  namespace fs = std::filesystem;
  WriteResult result;
  if (path.empty()) {
    result.reason = std::strerror(ENOENT);
    return result;
  }
  const std::string resolved = ResolveLinks(path, result.reason);
  if (resolved.empty()) return result;
  const fs::path target = PathFromText(resolved);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    result.read_only = true;
    result.reason = "read-only file";
    return result;
  }

  fs::path temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target;
    temp += ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(temp_counter++);
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    result.reason = ErrorText(GetLastError());
    return result;
  }

  DWORD failure = 0;
  const char* bytes = static_cast<const char*>(data);
  std::size_t left = size;
  while (failure == 0 && left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) {
      failure = GetLastError();
    } else if (written == 0) {
      failure = ERROR_DISK_FULL;
    }
    bytes += written;
    left -= written;
  }
  if (failure == 0 && !FlushFileBuffers(file)) failure = GetLastError();
  if (!CloseHandle(file) && failure == 0) failure = GetLastError();
  if (failure == 0 && !MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = GetLastError();
  }
  if (failure != 0) {
    DeleteFileW(temp.c_str());
    result.reason = ErrorText(failure);
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace base
