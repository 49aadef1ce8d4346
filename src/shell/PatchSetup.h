#pragma once
// Everything the new-file dialog replaces when it sets up a patch: engine values, both
// tables, the patch values and the WADs with the palette. A copy taken before the
// dialog runs lets New and Open put the previous patch back when a later step fails,
// so the user's current patch can still be saved unchanged.
#include "program/Program.h"

struct PatchSetup {
    EngineValues engine;
    EngineTables defaultTables;
    EngineTables patchTables;
    PatchValues patch;
    WadSet wads; // shares the WAD instances, which keeps their files open

    static PatchSetup Take(const Program& program) {
        return PatchSetup{program.engine, program.defaultTables, program.patchTables, program.patch,
                          program.wads};
    }
    void restore(Program& program) const {
        program.engine = engine;
        program.defaultTables = defaultTables;
        program.patchTables = patchTables;
        program.patch = patch;
        program.wads = wads;
    }
};
