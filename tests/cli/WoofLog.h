#pragma once
// What woof-doom's -dehout log says its patch reader assigned, keyed so that the log of
// a patch and the log of the same patch saved again can be compared value by value.
#include <map>
#include <string>
#include <vector>

struct WoofAssignment {
    // "thing 11 hit points", "frame 47 tics", "frame 1100 args1", "action 12", "string GOTARMOR", "cheat 2",
    // "par MAP01", "sprite 65"; "sound 3", "weapon 1", "ammo 0" and "misc initial health"
    // are logged without their values, which are then "?".
    std::string value;
    // 1-based lines of the patch the value may come from: the entries of its block with
    // a matching key, and the block's header line (or the line itself outside blocks).
    std::vector<int> lines;
};

// The last value of each key in the log of reading `patchBytes`.
std::map<std::string, WoofAssignment> WoofAssignments(const std::string& log, const std::string& patchBytes);
