// A thing duplicated with its states, written as a patch and read by woof-doom: the new
// thing takes the imp's values, and each of its states is a copy that leads only to
// the copies.
#include "WoofLog.h"
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/StateChain.h"
#include "patch/modPatchFiles.h"
#include "support/RealEngines.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Duplicates one thing in the patch tables, writes the result as a patch, runs the engine on it
// and compares the assignments in the engine's log with what the plan promises. The plan is made
// before the tables change, and its target, originals, copies and kept states later decide which
// log keys are looked up. Expected numbers come from the default tables, so a wrong write into the
// patch tables cannot also change what is expected.
constexpr int32_t kImp = 11;

TEST(DuplicateInWoof, TheImpsCopyIsANewThingWithStatesOfItsOwn) {
    if (!fileio::FileExists(kEngineIwad) || !fileio::FileExists(kWoof)) GTEST_SKIP() << "no engine or IWAD";
    SilentUserInterface ui;
    Program program(ui);
    ASSERT_TRUE(LoadShippedEngine(program, "mbf21.cfg"));
    const stateChain::Links links(program.engine);
    // Planning comes first and changes nothing that the later checks rely on; applying then uses
    // the same links, and the rest of the test reads state numbers only from this plan.
    const auto plan = stateChain::PlanThingDuplicate(program.patchTables, program.defaultTables, links, kImp);
    ASSERT_TRUE(plan.possible());
    stateChain::ApplyThingDuplicate(program.patchTables, links, plan);

    EngineRunner runner;
    const std::string path = runner.dir.file("imp-copy.bex");
    ASSERT_TRUE(modPatchFiles::WritePatch(program, path, {kEngineIwad, std::nullopt}, false));
    const std::string patch = ReadAll(path);
    const EngineRun run = runner.Woof(path, true);
    EXPECT_TRUE(run.timed) << run.log;
    EXPECT_TRUE(run.complaints.empty()) << ::testing::PrintToString(run.complaints);
    const auto found = WoofAssignments(run.log, patch);
    // A key absent from the log yields a marker text instead of a failure, so a mismatch prints
    // readably and the state loop below can also demand that a key is absent.
    const auto value = [&](const std::string& key) {
        const auto it = found.find(key);
        return it == found.end() ? std::string("(not assigned)") : it->second.value;
    };

    // The new thing: the imp's numbers, its state fields at the copies.
    const ThingRecord& imp = program.defaultTables.things[kImp];
    // The number in the key counts things from zero, like the index into the table, whereas a
    // patch file counts from one: Thing 12 in a patch is thing 11 here.
    const std::string thing = "thing " + std::to_string(plan.target) + " ";
    EXPECT_EQ(std::to_string(imp.hitPoints), value(thing + "hit points"));
    EXPECT_EQ(std::to_string(imp.speed), value(thing + "speed"));
    EXPECT_EQ(std::to_string(imp.idNumber), value(thing + "id #"));
    // Pointers to members pair each log label with its record field. The inequality demands that
    // the state was really copied, since a field still holding the imp's own number would tie the
    // new thing to the imp's states.
    for (const auto& [label, member] : std::vector<std::pair<const char*, int32_t ThingRecord::*>>{
             {"initial frame", &ThingRecord::initialFrame},
             {"first moving frame", &ThingRecord::firstMovingFrame},
             {"injury frame", &ThingRecord::injuryFrame},
             {"far attack frame", &ThingRecord::farAttackFrame},
             {"death frame", &ThingRecord::deathFrame},
             {"exploding frame", &ThingRecord::explodingFrame},
             {"respawn frame", &ThingRecord::respawnFrame}}) {
        const int32_t copy = plan.states.relinked(imp.*member);
        EXPECT_NE(imp.*member, copy) << label;
        EXPECT_EQ(std::to_string(copy), value(thing + label)) << label;
    }
    // Every copied state as the engine took it.
    const EngineTables& t = program.defaultTables;
    // The two lists run in parallel: copies[n] is the state that received the contents of
    // originals[n].
    for (size_t n = 0; n < plan.states.originals.size(); ++n) {
        const auto original = static_cast<size_t>(plan.states.originals[n]);
        const std::string frame = "frame " + std::to_string(plan.states.copies[n]) + " ";
        SCOPED_TRACE(frame);
        const StateRecord& s = t.states[original];
        const int32_t next = plan.states.relinked(s.nextFrame);
        const auto& copies = plan.states.copies;
        const auto& kept = plan.states.kept; // the corpse the dead imp shares
        // A copy may end the chain with 0, lead to another copy or lead to a kept state; a link to
        // any other state would mean the chain runs back into the imp's own.
        EXPECT_TRUE(next == 0 || std::find(copies.begin(), copies.end(), next) != copies.end() ||
                    std::find(kept.begin(), kept.end(), next) != kept.end())
            << next;
        // A value the free state already had is not written, and so not assigned.
        const StateRecord& free = t.states[static_cast<size_t>(plan.states.copies[n])];
        // Each entry holds the log label, the wanted value and the value the free state had
        // before. With a wanted duration of 8, a free state already at 8 must leave tics
        // unassigned, while one at -1 must show 8.
        for (const auto& [field, want, before] : std::vector<std::tuple<const char*, int32_t, int32_t>>{
                 {"tics", s.duration, free.duration},
                 {"nextstate", next, free.nextFrame},
                 {"sprite", s.spriteNumber, free.spriteNumber},
                 {"frame", s.spriteSubnumber, free.spriteSubnumber}})
            EXPECT_EQ(want == before ? "(not assigned)" : std::to_string(want), value(frame + field))
                << field;
        // A state with action 0 has no mnemonic to look up and is skipped. Otherwise the action
        // number, as decimal text, is the key to the mnemonic, which is lowered in case to match
        // the log.
        if (const int32_t action = t.stateActions[original]; action != 0) {
            const std::string mnemonic =
                program.engine.codePointerMnemonics->get(std::to_string(action)).text();
            EXPECT_EQ(modUtil::LowerCase(mnemonic), value("action " + std::to_string(plan.states.copies[n])));
        }
    }
}

} // namespace
