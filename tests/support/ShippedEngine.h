#pragma once
// The engines shipped beside the built program (build/bin/config and tables).
#include "program/Program.h"

#include <string>

// The configuration file names of the shipped engines, classic first.
inline const char* const kShippedEngines[] = {"doom19.cfg", "boom202.cfg", "mbf203.cfg"};

// Loads a shipped engine configuration and its table file into `program`.
bool LoadShippedEngine(Program& program, const std::string& configFile);

// The real patches of the shared corpus: folder and file names in name order.
std::string CorpusFolder();
std::vector<std::string> CorpusFiles();
// The corpus folder itself, and every patch in it (its "patches" and "mbf21" folders) as
// a path relative to it, in name order.
std::string CorpusRoot();
std::vector<std::string> AllCorpusPatches();
// Why the corpus cannot be used ("" when it can), for tests that must not pass without it.
std::string CorpusMissing();
