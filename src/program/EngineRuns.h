#pragma once
// Trying a patch in the Doom engines installed on the machine: finding them, the
// command line that plays the patch, and headless runs that collect what each engine
// says about it.
#include "engine/EngineValues.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct Program;

namespace engineruns {

// What a patch needs from an engine.
enum class PatchForm { Classic, Extended, Mbf21 };
PatchForm FormOf(const EngineValues& engine);

struct KnownEngine {
    const char* id;                       // as the user names it
    std::vector<const char*> executables; // names looked for on PATH
    bool boomFamily;                      // reads extended patches
    bool mbf21;                           // takes -complevel 21
    bool dehout;                          // logs its patch reader to -dehout
};
// In the order the default is chosen: woof, dsda-doom, crispy-doom, chocolate-doom.
const std::vector<KnownEngine>& KnownEngines();
const KnownEngine* FindKnown(const std::string& id);

struct InstalledEngine {
    std::string id;
    std::string path;
};

// The executable `name` in the folders of `searchPath` (":"-separated); "" if none.
std::string FindOnPath(const std::string& name, const std::string& searchPath);
// The folders looked in: PATH, then Debian's games folder.
std::string EngineSearchPath();
// Engines whose path the settings give ("enginePaths": id -> path), then those found on
// the search path, each once.
std::vector<InstalledEngine> InstalledEngines(const std::map<std::string, std::string>& configured,
                                              const std::string& searchPath);
bool Takes(const KnownEngine& engine, PatchForm form);
// The first installed engine that takes a patch of this form.
std::optional<InstalledEngine> DefaultEngine(const std::vector<InstalledEngine>& installed, PatchForm form);

struct RunRequest {
    InstalledEngine engine;
    PatchForm form = PatchForm::Classic;
    std::string iwad;
    std::vector<std::string> files; // -file
    std::string patch;              // -deh
    std::string map;                // "MAP07", "E2M3", "7" or "2 3"; empty: none
    int skill = 0;                  // 1 to 5; 0: none
    std::vector<std::string> extra; // further arguments, last
};
// The engine's path followed by its arguments.
std::vector<std::string> RunArguments(const RunRequest& request);
// The -warp arguments for a map as the user wrote it; empty when it names none.
std::vector<std::string> WarpArguments(const std::string& map);

// ---- headless checks ----

struct Complaint {
    std::string engine;
    int line = 0; // 1-based line of the patch; 0 when the complaint names none
    std::string text;
};

struct CheckRun {
    // Stopped: it ended by itself before its demo did (a fatal error, or a crash it caught).
    enum class Outcome { Ran, Missing, Crashed, TimedOut, Stopped };
    std::string engine;
    Outcome outcome = Outcome::Ran;
    std::string why; // for Stopped, the engine's last line
    std::vector<Complaint> complaints;
    std::string output; // what the engine printed, and its patch log
};

struct CheckSetup {
    std::string iwad;
    std::vector<std::string> files;
    std::string scratchFolder; // a throw-away folder: home, demo, logs; ends in the separator
    int timeoutSeconds = 30;
};

// A demo of five idle tics on MAP01 (E1M1) that an engine plays and then quits: Doom
// 1.9's, or one recorded at complevel 21.
std::string HeadlessDemo(bool mbf21);
// The variables of a headless run: `home` as the home folder, dummy video and audio, no
// display and none of the user's WAD folders.
std::vector<std::string> HeadlessEnvironment(const std::string& home);
// An engine's output or log as lines, without their line ends.
std::vector<std::string> OutputLines(const std::string& text);
// The Boom-family engines log our header and info lines as lines outside any block.
bool OwnHeaderLine(const std::string& line);

// Loads the patch at `patch` (whose bytes are `patchBytes`) into the engine headless:
// dummy video and audio, a home folder inside the scratch folder, a demo of a few tics
// so that it quits by itself.
CheckRun CheckInEngine(const InstalledEngine& engine, PatchForm form, const std::string& patch,
                       const std::string& patchBytes, const CheckSetup& setup);
// What the engine's log says about the patch, with the patch's lines located.
std::vector<Complaint> ChocolateComplaints(const std::string& engine, const std::string& output,
                                           const std::string& patchName);
std::vector<Complaint> DehoutComplaints(const std::string& engine, const std::string& log,
                                        const std::string& patchBytes);
struct PatchToCheck {
    std::string bytes;
    std::string fileName; // of the patch file the engines read, as their complaints name it
    PatchForm form = PatchForm::Classic;
    std::string iwad;
    std::vector<std::string> files;
};
// Runs every engine named in `ids` (all installed engines that take the patch's form
// when empty) on the patch, in a throw-away folder that is removed afterwards.
std::vector<CheckRun> CheckInEngines(const PatchToCheck& patch, const std::vector<std::string>& ids,
                                     const std::vector<InstalledEngine>& installed, int timeoutSeconds);
// `named` when it is a file, else the first of the usual IWADs that exists; "" if none.
std::string FindIwad(const std::string& named);

// "woof: line 12: text", or the outcome for one that did not run; `patchLines` gets, per
// line, the patch line it is about (0 for none).
std::vector<std::string> ReportLines(const CheckRun& run, std::vector<int>* patchLines = nullptr);

// ---- the processes ----

struct ProcessOutcome {
    bool started = false;
    bool timedOut = false;
    bool crashed = false; // ended by a signal
    int status = -1;
};
// Runs `command` with `environment` added to ours, input from nothing and output into
// the two files, ending it after `timeoutSeconds`.
ProcessOutcome RunAndWait(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment, const std::string& outFile,
                          const std::string& errFile, int timeoutSeconds);

} // namespace engineruns
