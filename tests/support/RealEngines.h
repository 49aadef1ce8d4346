#pragma once
// Debian's chocolate-doom (classic patches), woof-doom (classic and extended ones) and
// dsda-doom (at complevel 21, for MBF21) run headless on a patch of ours, playing a tiny
// demo so that they quit by themselves; what they said about the patch is collected.
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <set>
#include <string>
#include <vector>

inline const std::string kEngineIwad = "/usr/share/games/doom/freedoom2.wad";
inline const std::string kChocolate = "/usr/games/chocolate-doom";
inline const std::string kWoof = "/usr/games/woof";
inline const std::string kDsda = "/usr/games/dsda-doom";

struct EngineRun {
    bool timed = false;               // "timed N gametics": the demo ran to its end
    std::set<std::string> complaints; // what the engine said about the patch
    std::string log;
};

// A folder of its own per runner: home, settings and the demo.
struct EngineRunner {
    TempDir dir;
    std::string demo;   // Doom 1.9: engines play it at their vanilla level
    std::string demo21; // MBF21: played at complevel 21

    EngineRunner();
    std::vector<std::string> Environment() const;
    // Chocolate Doom reports problems as "FILE:LINE: warning: ..." lines.
    EngineRun Chocolate(const std::string& patch) const;
    // Woof writes what its patch reader did only to the file named by -dehout, which
    // becomes the run's log; when it stops, it says why on its output.
    EngineRun Woof(const std::string& patch, bool complevel21 = false) const;
    // DSDA-Doom at complevel 21: its -bexout log, and what it says on its output (it
    // refuses some patches there and stops).
    EngineRun Dsda(const std::string& patch) const;

private:
    // Runs an engine headless through the program's own runner; what it printed.
    std::string Run(const std::vector<std::string>& command) const;
};

std::vector<std::string> SplitLines(const std::string& text);

// Runs a program of ours that starts the installed engines itself (check --in-engines).
ProcessResult RunStartingEngines(const std::vector<std::string>& command, const std::string& scratchFolder);
