// Which platform the tests were built for (QV_WINDOWS_BUILD, set by
// tests/CMakeLists.txt), for the few cases that only make sense on one
// and skip themselves on the other with their reason.
#pragma once

inline constexpr bool kWindowsBuild = QV_WINDOWS_BUILD != 0;
