// zembrak3-cli with the shipped engines on MBF21 patches: a patch that uses MBF21's
// fields goes to the MBF21 engine, and reads, dumps and writes there.
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

ProcessResult Tool(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), std::string(Z3_PROGRAM_DIR) + "/zembrak3-cli");
    return RunProcess(args, dir.folder());
}

} // namespace

TEST(Mbf21Cli, ChecksDumpsAndWritesAnMbf21Patch) {
    TempDir dir;
    const ProcessResult engines = Tool(dir, {"engines"});
    EXPECT_EQ(0, engines.status);
    EXPECT_NE(std::string::npos, engines.out.find("\nmbf21.cfg\tMBF21\t2021\textended\n")) << engines.out;

    // "Doom version = 21", as many MBF21 patches say: every engine reads it, and the one
    // that passes nothing over is MBF21.
    const std::string patch = dir.write("mod.bex", "Patch File for DeHackEd v3.0\nDoom version = 21\n"
                                                   "Patch format = 6\n\nThing 2 (Zombieman)\n"
                                                   "Dropped item = 151\nMBF21 Bits = LOGRAV\n\n"
                                                   "Frame 2000\nDuration = 4\nArgs1 = 12\nArgs2 = 0\n\n"
                                                   "[CODEPTR]\nFrame 2000 = SpawnObject\n");
    const ProcessResult check = Tool(dir, {"check", patch});
    EXPECT_EQ(0, check.status) << check.err;
    EXPECT_EQ("engine: mbf21.cfg\nok\n", check.out);
    EXPECT_EQ("", check.err);

    const ProcessResult dump = Tool(dir, {"dump", patch});
    EXPECT_EQ(0, dump.status) << dump.err;
    for (const char* row : {"thing\t2\tDropped item\t151\n", "thing\t2\tMBF21 Bits\t1\n",
                            "state\t2000\tArgs1\t12\n", "state\t2000\tArgs2\t0\n"})
        EXPECT_NE(std::string::npos, dump.out.find(row)) << row << dump.out;

    const std::string out = dir.file("out.bex");
    const ProcessResult write = Tool(dir, {"write", patch, out});
    EXPECT_EQ(0, write.status) << write.err;
    const ProcessResult again = Tool(dir, {"dump", out});
    EXPECT_EQ(dump.out, again.out);
    EXPECT_EQ("engine: mbf21.cfg\nok\n", Tool(dir, {"check", out}).out);
}

// `set` on the MBF21 engine grows its tables as a patch does: new things, states, sounds
// and sprites by number, and entries a field names; the dump of the written patch names
// them, and the patch reads with nothing passed over. Past the most a table takes, the
// change is refused and nothing is written.
TEST(Mbf21Cli, SetGrowsTheTablesAndDumpsTheNewEntries) {
    TempDir dir;
    const std::string patch = dir.write("mod.bex", "Patch File for DeHackEd v3.0\nDoom version = 2021\n"
                                                   "Patch format = 6\n\nFrame 1\nDuration = 3\n");
    const std::string out = dir.file("out.bex");
    const ProcessResult set =
        Tool(dir, {"set", patch, out, "thing\t300\tHit points\t55", "thing\t300\tAlert sound\t750",
                   "sound\t750\tname\tMYSND", "state\t5000\tDuration\t7", "state\t5000\tNext frame\t6000",
                   "sprite\t260\tname\tNEWS", "state\t5000\tSprite number\t260"});
    ASSERT_EQ(0, set.status) << set.err;
    EXPECT_EQ("engine: mbf21.cfg\nok\n", Tool(dir, {"check", out}).out);
    const ProcessResult dump = Tool(dir, {"dump", out});
    for (const char* row :
         {"thing\t300\tHit points\t55\n", "thing\t300\tAlert sound\t750\n",
          "state\t5000\tSprite number\t260\n", "state\t5000\tNext frame\t6000\n",
          "state\t5000\tDuration\t7\n", "sound\t750\tname\tMYSND", "sprite\t260\tname\tNEWS\n"})
        EXPECT_NE(std::string::npos, dump.out.find(row)) << row << dump.out;
    // State 6000 exists with a new state's values, which a dump does not list.
    EXPECT_EQ(std::string::npos, dump.out.find("state\t6000\t")) << dump.out;

    const std::string refused = dir.file("refused.bex");
    for (const char* change : {"state\t262144\tDuration\t1", "thing\t1\tInitial frame\t262144"}) {
        const ProcessResult r = Tool(dir, {"set", patch, refused, change});
        EXPECT_EQ(1, r.status) << change;
        EXPECT_EQ(0u, r.err.find(std::string("Refused: ") + change)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(refused)) << change;
    }
}
