// zembrak3-cli with the shipped engines on MBF21 patches: a patch that uses MBF21's
// fields goes to the MBF21 engine, and reads, dumps and writes there.
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
