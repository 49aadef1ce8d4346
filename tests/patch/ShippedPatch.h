#pragma once
// A shipped engine (MBF21 unless named) that reads patch texts and writes its own, for
// the patch tests; what it was told is kept.
#include "patch/modPatchFiles.h"
#include "support/RecordingUserInterface.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const std::string kMbf21Start =
    "Patch File for DeHackEd v3.0\nDoom version = 2021\nPatch format = 6\n\n";

struct ShippedPatch {
    RecordingUserInterface ui;
    Program program{ui};
    explicit ShippedPatch(const char* config = "mbf21.cfg") {
        EXPECT_TRUE(LoadShippedEngine(program, config));
    }

    std::vector<modPatchFiles::PatchDiagnostic> read(const std::string& text) {
        std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
        EXPECT_TRUE(modPatchFiles::ReadPatchBytes(program, text, "test.bex", &diagnostics));
        return diagnostics;
    }
    std::string written() const { return modPatchFiles::PatchFileText(program, {"doom2.wad", std::nullopt}); }
};

// "line: reason" for each diagnostic, one a line.
inline std::string Reasons(const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += std::to_string(d.line) + ": " + d.reason + "\n";
    return out;
}
