#pragma once
// The start-up steps that need no window: the program's folders, its version text and
// the patch named on the command line.
#include <string>

struct Program;

namespace modMain {

// The folder of the running program file, ending in the separator.
std::string ProgramFolder(const char* argv0);
// The same found from the first command-line argument alone (where the system cannot
// name the running file): its folder, searched along PATH when it holds no folder.
std::string ProgramFolderFromArgument(const std::string& argv0);

// GetSpecialFolder(2) + "Zembrak3" + separator, created when missing. Empty when the
// platform names no such folder or it cannot be created.
std::string SettingsFolder();

// "Zembrak3 <major>.<minor> build <revision> beta".
std::string VersionText();
// Sets versionText and programConfigFile (settingsFolder must be set).
void SetProgramDefaults(Program& program);

// The patch to open at start-up: the argument after "-load" (any letter case) with
// its quotes stripped, or else a lone argument that is no option. Empty when none.
std::string CommandLinePatchPath(int argc, const char* const* argv);

} // namespace modMain
