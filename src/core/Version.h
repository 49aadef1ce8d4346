#pragma once
// The program's own version numbers, set by the build.
#ifndef Z3_VERSION_MAJOR
#define Z3_VERSION_MAJOR 0
#define Z3_VERSION_MINOR 0
#define Z3_VERSION_REVISION 0
#endif

inline constexpr int kVersionMajor = Z3_VERSION_MAJOR;
inline constexpr int kVersionMinor = Z3_VERSION_MINOR;
inline constexpr int kVersionRevision = Z3_VERSION_REVISION;
inline constexpr const char* kApplicationTitle = "Zembrak3";
