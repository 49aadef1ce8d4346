#pragma once
// The engines shipped beside the built program (build/bin/config and tables).
#include "core/Program.h"

#include <string>

// The configuration file names of the shipped engines, classic first.
inline const char* const kShippedEngines[] = {"doom19.cfg", "boom202.cfg", "mbf203.cfg"};

// Loads a shipped engine configuration and its table file into `program`.
bool LoadShippedEngine(Program& program, const std::string& configFile);

// The real patches of the shared corpus: folder and file names in name order.
std::string CorpusFolder();
std::vector<std::string> CorpusFiles();
