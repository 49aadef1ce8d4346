#pragma once
// The program configuration: its defaults, loading with the first-run handling,
// saving, and the recent-file list.
#include "config/SettingsTree.h"

#include <string>

struct Program;

namespace modConfig {

inline constexpr const char* kProgramConfigType = "Zembrak3 Program Configuration file";
// Most recent files kept; the oldest goes when one more is added.
inline constexpr size_t kMaxRecentFiles = 32;

// Reads programConfigFile (writing the defaults first when it is missing), handles the
// first run and drops recent files that no longer exist. False, after the message
// "Invalid program configuration file.", when the file is not a program configuration;
// the caller then shuts down.
bool LoadProgramConfiguration(Program& program);
// Replaces the tree by the defaults and saves it.
bool WriteDefaultProgramConfiguration(Program& program);
// Writes the tree to programConfigFile; a failed write is reported to the user and
// gives false, the old file staying as it was.
bool SaveProgramConfiguration(Program& program);

// Adds a patch path as the newest recent file (once, compared without regard to case)
// and tells program.recentFilesChanged.
void AddRecentFile(Program& program, const std::string& path);
// The live "recentFiles" structure, oldest first (made anew if the file had none).
SettingsMapPtr RecentFiles(Program& program);
// Removes recent files whose path is no longer an existing file.
void PruneRecentFiles(Program& program);

} // namespace modConfig
