// Patches tried in the Doom engines installed: zembrak3-cli check --in-engines, with the
// real engines and with stand-ins that hang or crash.
#include "program/EngineRuns.h"
#include "support/RealEngines.h"
#include "support/RunProcess.h"
#include "support/ShippedEngine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs the command line tool on small patches and checks its exit status and report, first with
// the engines themselves, then with shell scripts put in their place through PATH. Status 0 goes
// with a closing "ok" and status 1 with a closing "complaints". The last test starts no process
// and calls the functions that choose an engine and build warp arguments directly.
const std::string kTool = std::string(Z3_PROGRAM_DIR) + "/zembrak3-cli";

// An executable shell script in `folder`.
std::string StandIn(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    // The script needs the execute bit to be started by name; this call replaces the permissions
    // with read, write and execute for the owner alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(InEngines, ListEachEnginesComplaintsAtTheLinesTheyAreAbout) {
    // An empty text means the corpus is there; otherwise the test stops here and shows the
    // message.
    ASSERT_EQ("", CorpusMissing());
    TempDir dir;
    // Line 18 sets a misc value neither engine knows.
    const ProcessResult r = RunStartingEngines({kTool, "check", CorpusRoot() + "patches/brutal_ammo_crlf.deh",
                                                "--in-engines", "woof,chocolate-doom", "--iwad", kEngineIwad},
                                               dir.folder());
    EXPECT_EQ(1, r.status) << r.out << r.err;
    // The newlines at both ends of the text sought make it match a whole report line, with the
    // engine's name at its start.
    EXPECT_NE(
        std::string::npos,
        r.out.find("\nwoof: line 18: Invalid misc item string index for 'Monsters Ignore Each Other'\n"))
        << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find(
                  "\nchocolate-doom: line 18: warning: Unknown Misc variable 'Monsters Ignore Each Other'\n"))
        << r.out;
    // "complaints" and its newline make 11 characters, so the report must end with them.
    EXPECT_EQ(r.out.size() - 11, r.out.rfind("complaints\n")) << r.out;
}

TEST(InEngines, APatchTheEnginesTakeAsItIsIsOk) {
    TempDir dir;
    const std::string patch =
        dir.write("good.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 19\r\nPatch format = "
                              "6\r\n\r\nThing 1\r\nHit points = 5\r\n");
    // No engine is named here, so the tool picks one itself. One that takes the patch adds no
    // line, leaving just the configuration and "ok".
    const ProcessResult r = RunStartingEngines({kTool, "check", patch, "--in-engines"}, dir.folder());
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ("engine: doom19.cfg\nok\n", r.out);
}

TEST(InEngines, AMissingACrashingAndAHangingEngineAreReportedAsSuch) {
    TempDir dir;
    // Sleeps far longer than the one second allowed by the timeout option below.
    StandIn(dir, "woof", "sleep 60");
    // $$ is the shell's own process number, so the script dies by the signal instead of returning
    // an ordinary exit status.
    StandIn(dir, "chocolate-doom", "kill -SEGV $$");
    const std::string patch =
        dir.write("p.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 19\r\nPatch format = 6\r\n");
    // The folder of scripts leads PATH, so they are found before any real engine, and the system
    // folders stay for sleep. No script is made for crispy-doom, which must therefore count as not
    // installed.
    const ProcessResult r =
        RunProcess({kTool, "check", patch, "--in-engines", "woof,chocolate-doom,crispy-doom", "--timeout",
                    "1", "--iwad", "/usr/share/games/doom/freedoom2.wad"},
                   dir.folder(), {"PATH=" + dir.file("bin") + ":/usr/bin:/bin"});
    EXPECT_EQ(1, r.status) << r.err;
    // The whole output is compared: results follow the order of the engine list, and a hang or
    // crash does not keep the next engine from being tried.
    EXPECT_EQ("engine: doom19.cfg\n"
              "woof: did not finish in time\n"
              "chocolate-doom: crashed\n"
              "crispy-doom: not installed\n"
              "complaints\n",
              r.out);
}

TEST(InEngines, TheDefaultEngineFitsThePatchsForm) {
    using engineruns::PatchForm;
    const std::vector<engineruns::InstalledEngine> all = {
        {"woof", "/w"}, {"dsda-doom", "/d"}, {"crispy-doom", "/c"}, {"chocolate-doom", "/ch"}};
    const std::vector<engineruns::InstalledEngine> vanilla = {{"chocolate-doom", "/ch"}};
    // The form of the patch outweighs the place in the list: in the last case crispy-doom stands
    // first, yet dsda-doom is chosen for Mbf21. With chocolate-doom alone, a Classic patch gets it
    // and the other two forms get none.
    const struct {
        std::vector<engineruns::InstalledEngine> installed;
        PatchForm form;
        const char* expected; // "" none
    } cases[] = {{all, PatchForm::Classic, "woof"},
                 {vanilla, PatchForm::Classic, "chocolate-doom"},
                 {vanilla, PatchForm::Extended, ""},
                 {vanilla, PatchForm::Mbf21, ""},
                 {{all[2], all[1]}, PatchForm::Mbf21, "dsda-doom"}};
    for (const auto& c : cases) {
        const auto chosen = engineruns::DefaultEngine(c.installed, c.form);
        // No choice is turned into an empty text so that it can be compared with the "" in the
        // table.
        EXPECT_EQ(c.expected, chosen ? chosen->id : std::string());
    }
    // Letter case and leading zeros do not matter: MAP07 gives 7, while E2M3 gives episode 2 and
    // map 3 as separate arguments. An empty or unknown name gives no arguments.
    const struct {
        const char* map;
        std::vector<std::string> warp;
    } maps[] = {{"MAP07", {"7"}},    {"map31", {"31"}}, {"E2M3", {"2", "3"}}, {"4", {"4"}},
                {"1 5", {"1", "5"}}, {"", {}},          {"nowhere", {}}};
    for (const auto& m : maps) EXPECT_EQ(m.warp, engineruns::WarpArguments(m.map)) << m.map;
}

} // namespace
