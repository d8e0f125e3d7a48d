/*
 * Builds a command line and an environment block from the UTF-8 setup, starts the child suspended,
 * puts it in a job and lets it run. Threads drain the pipes while the calling thread waits for the
 * process, first up to the stop time if one is set, then for what remains of the limit. The
 * readers are joined before the result is returned, since they write straight into its strings.
 * How the child ended is then sorted into killed, exception or plain exit.
 */
#include <windows.h>

#include <thread>

#include "base/stop_signal.h"
#include "tests/support/run_process.h"

namespace {

constexpr DWORD kTimeLimitMs = 120 * 1000;

std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument quoted by the rules CommandLineToArgvW and the C run-time
// read it back with.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  // Backslashes are literal unless a quote follows them, so an argument such as C:\dir needs no
  // quoting. An empty one does, or it would vanish from the line; it becomes a pair of quotes.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      // Doubled for the backslashes themselves, plus one to escape the quote: one backslash before
      // a quote becomes three.
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += arg[i];
  }
  line += L'"';
}

// The parent's environment with the setup's changes, as a block of
// "NAME=VALUE" strings.
std::wstring Environment(const ProcessSetup& setup) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsW(block);
  }
  auto remove = [&entries](const std::wstring& name) {
    // The equals sign has to follow the name directly, so removing PATH leaves PATHEXT in place.
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = entries.size(); i-- > 0;) {
      const std::wstring& entry = entries[i];
      // Names are compared without regard to case, as Windows does.
      if (entry.size() > name.size() && entry[name.size()] == L'=' &&
          CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                               static_cast<int>(name.size()), TRUE) == CSTR_EQUAL) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  };
  for (const std::string& name : setup.unset_environment) remove(Wide(name));
  for (const auto& [name, value] : setup.set_environment) {
    // The inherited entry goes first, so the block does not hold the name twice.
    remove(Wide(name));
    entries.push_back(Wide(name) + L"=" + Wide(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  // One more null after the last entry's own marks the end of the block.
  block += L'\0';
  return block;
}

// Reads until the write ends are closed, which makes ReadFile fail, and closes the read handle it
// was given.
void Drain(HANDLE pipe, std::string* text) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text->append(buffer, got);
  CloseHandle(pipe);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessSetup& setup) {
  ProcessResult result;
  if (args.empty()) return result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return result;
  // CreatePipe made both ends inheritable; the read end stays with the parent, so the child gets
  // only the write end.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  if (setup.separate_error) {
    if (!CreatePipe(&err_read, &err_write, &inherit, 0)) {
      CloseHandle(out_read);
      CloseHandle(out_write);
      return result;
    }
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE null_input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);

  std::wstring line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += L' ';
    AppendQuoted(line, Wide(arg));
  }
  std::wstring environment = Environment(setup);
  const std::wstring folder = Wide(setup.working_directory);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input;
  startup.hStdOutput = out_write;
  startup.hStdError = setup.separate_error ? err_write : out_write;
  PROCESS_INFORMATION process = {};

  // The job ends the child and anything it starts at the time limit, and
  // when the test itself goes away.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  // Under Wine on a loaded machine a start now and then fails with no
  // fault of the program's; it is tried again a few times, and the last
  // error is kept for the output when it never starts.
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(static_cast<DWORD>(200 * attempt));
    std::wstring command = line;  // CreateProcessW may write into it
    started = CreateProcessW(
        nullptr, command.data(), nullptr, nullptr, TRUE,
        CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | CREATE_NO_WINDOW, environment.data(),
        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    if (!started) start_error = GetLastError();
  }
  // Left open here, the parent's write ends would keep the readers from ever seeing the end of the
  // output.
  CloseHandle(out_write);
  if (err_write) CloseHandle(err_write);
  if (null_input != INVALID_HANDLE_VALUE) CloseHandle(null_input);
  if (!started) {
    CloseHandle(out_read);
    if (err_read) CloseHandle(err_read);
    CloseHandle(job);
    // A failed start is reported as exit code 127, the code the POSIX child gives when execvp
    // fails, with the reason as output.
    result.output = "CreateProcessW failed, error " + std::to_string(start_error) + "\n";
    result.exit_code = 127;
    result.exited = true;
    return result;
  }
  // The child is still suspended here, so whatever it starts later begins inside the job too.
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  // A reader for each pipe, so a child that fills one is not blocked while the other is being
  // read.
  std::thread error_reader;
  if (err_read) error_reader = std::thread(Drain, err_read, &result.error);
  std::thread output_reader(Drain, out_read, &result.output);

  // Starting as a timeout sends a run without a stop straight to the full wait below.
  DWORD waited = WAIT_TIMEOUT;
  DWORD limit = kTimeLimitMs;
  bool killed = false;
  if (setup.stop_after_seconds > 0) {
    const DWORD stop_ms = static_cast<DWORD>(setup.stop_after_seconds) * 1000;
    waited = WaitForSingleObject(process.hProcess, stop_ms);
    if (waited == WAIT_TIMEOUT && setup.stop_kills) {
      TerminateJobObject(job, 1);
      waited = WaitForSingleObject(process.hProcess, INFINITE);
      killed = true;
    } else if (waited == WAIT_TIMEOUT) {
      HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE,
                               base::StopEventName(process.dwProcessId, setup.stop_signal).c_str());
      // The event opens only if it exists under that name; otherwise no request is made and the
      // wait simply goes on to the limit.
      if (stop) {
        SetEvent(stop);
        CloseHandle(stop);
      }
    }
    // The time already waited counts toward the limit: a stop after 5 s leaves 115000 ms, and one
    // at 120 s or later leaves 0.
    limit = kTimeLimitMs > stop_ms ? kTimeLimitMs - stop_ms : 0;
  }
  if (waited == WAIT_TIMEOUT) waited = WaitForSingleObject(process.hProcess, limit);
  if (waited == WAIT_TIMEOUT) {
    TerminateJobObject(job, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    killed = true;
  }
  output_reader.join();
  if (error_reader.joinable()) error_reader.join();

  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(job);
  if (killed) {
    // The code of 1 given to TerminateJobObject is not the program's own, so it is left out and
    // exited stays false.
    result.signal = SIGTERM;
  } else if ((code & 0xF0000000u) == 0xC0000000u) {
    // The top four bits being 0xC mark an error status: an access violation, 0xC0000005, lands
    // here, while an exit code of 3 does not.
    result.windows_exception = code;
  } else {
    result.exited = true;
    result.exit_code = static_cast<int>(code);
  }
  return result;
}
