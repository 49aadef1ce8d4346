#include "support/RealEngines.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "support/RunProcess.h"

#include <filesystem>
#include <regex>

namespace {
bool Timed(const std::string& output) {
    static const std::regex timed("timed [0-9]+ gametics", std::regex::icase);
    return std::regex_search(output, timed);
}

// What the Boom-family engines (woof-doom, dsda-doom) say about a patch in their logs.
void CollectComplaints(const std::string& log, std::set<std::string>& complaints) {
    static const std::regex complaint(
        "invalid|could not|bad data|unmatched|not found|unknown|error|warning|expects no more|check your",
        std::regex::icase);
    // Lines outside any block are logged as unmatched; our header lines are such lines.
    static const std::regex header(
        "^Unmatched Block: '(Patch File for DeHackEd v3\\.0|Doom version = [0-9]+|Patch format = 6|"
        "Engine config = .*|IWAD = .*|Data WAD = .*)'$");
    // Addresses differ from run to run.
    static const std::regex address("0x[0-9a-fA-F]+");
    for (const std::string& line : SplitLines(log))
        if (std::regex_search(line, complaint) && !std::regex_match(line, header))
            complaints.insert(std::regex_replace(line, address, "0x?"));
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

EngineRunner::EngineRunner() {
    std::filesystem::create_directories(dir.path() / "home");
    // Doom 1.9 demo header (version 109, skill 2, E1M1 or MAP01, one player), five
    // idle tics and the end marker.
    std::string bytes = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    bytes += std::string(5 * 4, '\0');
    bytes += static_cast<char>(0x80);
    demo = dir.write("demo.lmp", bytes);
    // The header dsda-doom records at complevel 21 for one player on MAP01, skill 3
    // (version 221, its signature and the game options), then five idle tics of five
    // bytes each and the end marker.
    std::string header(90, '\0');
    const std::pair<int, unsigned char> set[] = {
        {0, 221}, {1, 0x1d}, {2, 'M'},  {3, 'B'}, {4, 'F'},  {5, 0xe6}, {7, 2},  {8, 1},    {9, 1},
        {12, 1},  {14, 1},   {18, 214}, {19, 74}, {20, 173}, {21, 133}, {22, 1}, {25, 128}, {27, 1},
        {28, 1},  {30, 1},   {32, 25},  {45, 1},  {48, 1},   {54, 1},   {55, 1}, {57, 1},   {58, 1}};
    for (const auto& [at, value] : set) header[static_cast<size_t>(at)] = static_cast<char>(value);
    demo21 = dir.write("demo21.lmp", header + std::string(5 * 5, '\0') + static_cast<char>(0x80));
}

std::vector<std::string> EngineRunner::Environment() const {
    const std::string home = dir.file("home");
    return {"HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XDG_DATA_HOME=" + home + "/.local/share",
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "DOOMWADDIR=",
            "DOOMWADPATH="};
}

EngineRun EngineRunner::Chocolate(const std::string& patch) const {
    const ProcessResult r = RunProcess({kChocolate, "-iwad", kEngineIwad, "-nodeh", "-deh", patch,
                                        "-timedemo", demo, "-nogui", "-nosound", "-nomusic"},
                                       dir.folder(), Environment());
    EngineRun run;
    run.log = r.out + r.err;
    run.timed = Timed(run.log);
    const std::string name = fileio::FileNamePart(patch);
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
    std::filesystem::remove(log);
    const ProcessResult r =
        RunProcess({kWoof, "-iwad", kEngineIwad, "-nodehlump", "-deh", patch, "-dehout", log, "-timedemo",
                    complevel21 ? demo21 : demo, "-nogui", "-nosound", "-nomusic"},
                   dir.folder(), Environment());
    EngineRun run;
    run.log = ReadAll(log);
    run.timed = Timed(r.out + r.err);
    // An engine that stops says why on its output.
    CollectComplaints(run.timed ? run.log : run.log + r.out + r.err, run.complaints);
    return run;
}

EngineRun EngineRunner::Dsda(const std::string& patch) const {
    const std::string log = dir.file("bexout.txt");
    std::filesystem::remove(log);
    const ProcessResult r =
        RunProcess({kDsda, "-iwad", kEngineIwad, "-nodeh", "-deh", patch, "-bexout", log, "-complevel", "21",
                    "-timedemo", demo21, "-nodraw", "-nosound", "-nomusic"},
                   dir.folder(), Environment());
    EngineRun run;
    run.log = ReadAll(log);
    run.timed = Timed(r.out + r.err);
    CollectComplaints(run.log + r.out + r.err, run.complaints);
    return run;
}
