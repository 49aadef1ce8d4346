/*
 * Turns one engine launch into an EngineRun. Chocolate, Woof and Dsda each build a command line
 * around a demo that the constructor wrote; Run executes it and joins both output streams, Timed
 * looks for the line that ends a demo, and the remaining text is filtered into the set of
 * complaints. The runs reuse fixed file names in the runner's folder, so two runs on the same
 * EngineRunner must not overlap.
 */
#include "support/RealEngines.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "program/EngineRuns.h"

#include <filesystem>
#include <regex>

namespace {
// Far longer than a five-tic demo takes; a hanging engine fails its test instead of CI.
constexpr int kEngineSeconds = 120;

bool Timed(const std::string& output) {
    static const std::regex timed("timed [0-9]+ gametics", std::regex::icase);
    return std::regex_search(output, timed);
}

// What the Boom-family engines (woof-doom, dsda-doom) say about a patch in their logs.
void CollectComplaints(const std::string& log, std::set<std::string>& complaints) {
    // The search is unanchored and ignores case, so "Warning" or "errors" counts wherever it
    // stands in a line.
    static const std::regex complaint(
        "invalid|could not|bad data|unmatched|not found|unknown|error|warning|expects no more|check your",
        std::regex::icase);
    // Addresses differ from run to run.
    static const std::regex address("0x[0-9a-fA-F]+");
    // With addresses replaced, "unknown at 0x1f" and "unknown at 0x2e" both become "unknown at
    // 0x?" and are stored once.
    for (const std::string& line : SplitLines(log))
        if (std::regex_search(line, complaint) && !engineruns::OwnHeaderLine(line))
            complaints.insert(std::regex_replace(line, address, "0x?"));
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    return engineruns::OutputLines(text);
}

ProcessResult RunStartingEngines(const std::vector<std::string>& command, const std::string& scratchFolder) {
    return RunProcess(command, scratchFolder);
}

EngineRunner::EngineRunner() {
    std::filesystem::create_directories(dir.path() / "home");
    demo = dir.write("demo.lmp", engineruns::HeadlessDemo(false));
    demo21 = dir.write("demo21.lmp", engineruns::HeadlessDemo(true));
}

std::vector<std::string> EngineRunner::Environment() const {
    return engineruns::HeadlessEnvironment(dir.file("home"));
}

std::string EngineRunner::Run(const std::vector<std::string>& command) const {
    const std::string out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
    const engineruns::ProcessOutcome p =
        engineruns::RunAndWait(command, Environment(), out, err, kEngineSeconds);
    // Standard output comes first and standard error after it, so the text is not in the order of
    // printing.
    std::string printed = ReadAll(out) + ReadAll(err);
    // For Woof and Dsda the words "could not" also match the complaint pattern, which makes a
    // failed start a complaint.
    if (!p.started) printed += "\n" + command[0] + " could not be started\n";
    if (p.timedOut)
        printed += "\n" + command[0] + " was stopped after " + std::to_string(kEngineSeconds) + " s\n";
    return printed;
}

EngineRun EngineRunner::Chocolate(const std::string& patch) const {
    EngineRun run;
    run.log = Run({kChocolate, "-iwad", kEngineIwad, "-nodeh", "-deh", patch, "-timedemo", demo, "-nogui",
                   "-nosound", "-nomusic"});
    run.timed = Timed(run.log);
    const std::string name = fileio::FileNamePart(patch);
    // The greedy match drops everything up to the last ":number: ", so "/tmp/x.deh:12: warning:
    // bad" is kept as "warning: bad" and the same problem on two lines counts once.
    static const std::regex located("^.*:[0-9]+: ");
    for (const std::string& line : SplitLines(run.log)) {
        const std::string lower = modUtil::LowerCase(line);
        if (line.find(name + ":") != std::string::npos || lower.find("error") != std::string::npos ||
            lower.find("warning") != std::string::npos)
            run.complaints.insert(std::regex_replace(line, located, ""));
    }
    return run;
}

EngineRun EngineRunner::Woof(const std::string& patch, bool complevel21) const {
    const std::string log = dir.file("dehout.txt");
    // A log left by an earlier run would be taken for this one's if the engine quit before writing
    // its own.
    std::filesystem::remove(log);
    const std::string printed =
        Run({kWoof, "-iwad", kEngineIwad, "-nodehlump", "-deh", patch, "-dehout", log, "-timedemo",
             complevel21 ? demo21 : demo, "-nogui", "-nosound", "-nomusic"});
    EngineRun run;
    run.log = ReadAll(log);
    run.timed = Timed(printed);
    // An engine that stops says why on its output.
    CollectComplaints(run.timed ? run.log : run.log + printed, run.complaints);
    return run;
}

EngineRun EngineRunner::Dsda(const std::string& patch) const {
    const std::string log = dir.file("bexout.txt");
    std::filesystem::remove(log);
    const std::string printed =
        Run({kDsda, "-iwad", kEngineIwad, "-nodeh", "-deh", patch, "-bexout", log, "-complevel", "21",
             "-timedemo", demo21, "-nodraw", "-nosound", "-nomusic"});
    EngineRun run;
    run.log = ReadAll(log);
    run.timed = Timed(printed);
    // The output is searched even when the demo ended, unlike in Woof.
    CollectComplaints(run.log + printed, run.complaints);
    return run;
}
