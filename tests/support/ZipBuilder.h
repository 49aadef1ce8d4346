#pragma once
// Writes small ZIP archives for tests: files in order, each deflated.
#include <string>
#include <utility>
#include <vector>

// Writes the archive to `path`; false when libzip could not.
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files);
