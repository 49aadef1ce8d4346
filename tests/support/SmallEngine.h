#pragma once
// A small engine built in code: a few entries per table, flag names that contain each
// other, actions with and without mnemonics, default texts with a duplicate.
#include "program/Program.h"

// Fills program.engine and program.defaultTables and resets the patch data.
void MakeSmallEngine(Program& program, bool extended);

// The patch text of a small engine starts with these lines (header and version lines).
inline constexpr const char* kPatchStart =
    "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 6\r\n";

// Writes the small engines as shipped data beside a program in `programFolder` (which
// ends in the separator): config/small.cfg (classic), config/smallx.cfg (extended) and
// their table files in tables/.
void WriteSmallEngineFiles(const std::string& programFolder);
