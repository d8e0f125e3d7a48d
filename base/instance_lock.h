// One program per user folder: a lock on a file in it, held for the run.
// The system lets go of the lock when the process ends in any way, so a
// lock left by a killed program does not block the next start. POSIX takes
// it with flock (instance_lock_posix.cpp), Windows with LockFileEx
// (instance_lock_win32.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace base {

class InstanceLock {
 public:
  enum class Result {
    kTaken,   // this program holds it now
    kHeld,    // another program holds it
    kFailed,  // the file cannot be made or locked (`error` says why)
  };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { Release(); }

  // Takes the lock on `path`, making the file when it is missing.
  Result Take(const std::string& path, std::string& error);
  void Release();
  bool Held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

}  // namespace base
