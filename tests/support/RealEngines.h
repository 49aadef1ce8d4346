#pragma once
// Debian's chocolate-doom (classic patches) and woof-doom (classic and extended ones)
// run headless on a patch of ours, playing a tiny demo so that they quit by
// themselves; what they said about the patch is collected.
#include "support/TempDir.h"

#include <set>
#include <string>
#include <vector>

inline const std::string kEngineIwad = "/usr/share/games/doom/freedoom2.wad";
inline const std::string kChocolate = "/usr/games/chocolate-doom";
inline const std::string kWoof = "/usr/games/woof";

struct EngineRun {
    bool timed = false;               // "timed N gametics": the demo ran to its end
    std::set<std::string> complaints; // what the engine said about the patch
    std::string log;
};

// A folder of its own per runner: home, settings and the demo.
struct EngineRunner {
    TempDir dir;
    std::string demo;

    EngineRunner();
    std::vector<std::string> Environment() const;
    // Chocolate Doom reports problems as "FILE:LINE: warning: ..." lines.
    EngineRun Chocolate(const std::string& patch) const;
    // Woof writes what its patch reader did only to the file named by -dehout, which
    // becomes the run's log.
    EngineRun Woof(const std::string& patch) const;
};

std::vector<std::string> SplitLines(const std::string& text);
