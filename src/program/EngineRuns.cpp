/*
 * Plays a Doom patch in the engines found on the machine and gathers what they complain about. The
 * table in KnownEngines steers the rest: its flags decide which switches an engine gets, which
 * patch forms it takes and how its messages are parsed. CheckInEngines writes the patch into a
 * scratch folder and calls CheckInEngine for each chosen engine, which builds a command with an
 * idle demo, runs it through RunAndWait and turns the captured text into Complaint entries.
 * ReportLines formats those for the user. RunArguments only builds the command for ordinary play
 * and starts nothing.
 */
#include "program/EngineRuns.h"

#include "core/FileIO.h"
#include "core/modUtil.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves declaring this to the program; RunAndWait reads the inherited variables from it.
extern char** environ;
#endif

namespace engineruns {
namespace {

// Elsewhere than on Windows the execute permission counts too, so a data file with an engine's
// name is not taken for the engine.
bool Executable(const std::string& path) {
#ifndef _WIN32
    return fileio::FileExists(path) && access(path.c_str(), X_OK) == 0;
#else
    return fileio::FileExists(path);
#endif
}

std::string Trimmed(const std::string& s) {
    return modUtil::TrimBlanks(s);
}

// The patch line a complaint is about: a line it quotes, else the line of the current
// block that holds the complaint's rarest word, else the block's header.
int LocateComplaint(const std::string& complaint, const std::vector<std::string>& patch, int blockLine) {
    const int from = std::max(blockLine, 1);
    int blockEnd = static_cast<int>(patch.size());
    for (int n = from + 1; n <= static_cast<int>(patch.size()); ++n)
        if (Trimmed(patch[static_cast<size_t>(n - 1)]).empty()) {
            blockEnd = n - 1;
            break;
        }
    // Quotes are taken in pairs, and one without a partner ends the search. A quoted line is
    // looked for from the header to the end of the patch, past blockEnd, and the first equal line
    // wins.
    for (size_t open = complaint.find('\''); open != std::string::npos;) {
        const size_t close = complaint.find('\'', open + 1);
        if (close == std::string::npos) break;
        const std::string quoted = Trimmed(complaint.substr(open + 1, close - open - 1));
        if (!quoted.empty())
            for (int n = from; n <= static_cast<int>(patch.size()); ++n)
                if (Trimmed(patch[static_cast<size_t>(n - 1)]) == quoted) return n;
        open = complaint.find('\'', close + 1);
    }
    // Such words hold only letters, digits and underscores, so they can go into the expression
    // below without escaping.
    static const std::regex word("[A-Za-z0-9_]{3,}");
    int best = 0;
    size_t bestCount = 0;
    for (auto it = std::sregex_iterator(complaint.begin(), complaint.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::string w = modUtil::UpperCase(it->str());
        std::vector<int> hits;
        // The header is left out, as it is the fallback when no word is found.
        for (int n = from + 1; n <= blockEnd; ++n) {
            const std::string line = modUtil::UpperCase(patch[static_cast<size_t>(n - 1)]);
            // The word has to stand alone: HIT is found in "HIT POINTS = 60" but not in "WHITE =
            // 1".
            const std::regex whole("(^|[^A-Z0-9_])" + w + "([^A-Z0-9_]|$)");
            if (std::regex_search(line, whole)) hits.push_back(n);
        }
        if (!hits.empty() && (best == 0 || hits.size() < bestCount)) {
            best = hits.front();
            bestCount = hits.size();
        }
    }
    // With no block reached this is 0, which Complaint takes as "no line".
    return best ? best : blockLine;
}

} // namespace

// Blank lines are kept, because DehoutComplaints uses the positions as line numbers, but a final
// line end adds no extra line: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// Both demos are a header, five tics of zeros and the closing 0x80 byte: 13 + 20 + 1 = 34 bytes
// for the classic one, 90 + 25 + 1 = 116 for the other. The tic size differs between them, so
// header and tics have to change together.
std::string HeadlessDemo(bool mbf21) {
    if (!mbf21) {
        // Doom 1.9: version 109, skill 2, MAP01 (E1M1), one player; five idle tics.
        std::string bytes = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        bytes += std::string(5 * 4, '\0');
        return bytes + static_cast<char>(0x80);
    }
    // The header an MBF21 engine records for one player on MAP01, skill 3, then five
    // idle tics of five bytes each.
    std::string header(90, '\0');
    // Pairs of offset and value for the bytes that are not zero. Offsets must stay below 90, since
    // the indexing is unchecked; the values are unsigned because some, such as 221, do not fit a
    // signed char.
    const std::pair<int, unsigned char> set[] = {
        {0, 221}, {1, 0x1d}, {2, 'M'},  {3, 'B'}, {4, 'F'},  {5, 0xe6}, {7, 2},  {8, 1},    {9, 1},
        {12, 1},  {14, 1},   {18, 214}, {19, 74}, {20, 173}, {21, 133}, {22, 1}, {25, 128}, {27, 1},
        {28, 1},  {30, 1},   {32, 25},  {45, 1},  {48, 1},   {54, 1},   {55, 1}, {57, 1},   {58, 1}};
    for (const auto& [at, value] : set) header[static_cast<size_t>(at)] = static_cast<char>(value);
    return header + std::string(5 * 5, '\0') + static_cast<char>(0x80);
}

// RunAndWait puts these in place of inherited variables of the same name. The empty ones must stay
// in the list: without them the user's own values would get through.
std::vector<std::string> HeadlessEnvironment(const std::string& home) {
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
            // Engines show their fatal errors in a message box of their own otherwise.
            "DISPLAY=", "WAYLAND_DISPLAY=", "DOOMWADDIR=", "DOOMWADPATH="};
}

// The whole line has to match. DehoutComplaints drops these lines, which its word "unmatched"
// would otherwise turn into complaints.
bool OwnHeaderLine(const std::string& line) {
    static const std::regex header("^Unmatched Block: '(Patch File for DeHackEd v3\\.0|Doom version = [0-9]+|"
                                   "Patch format = [0-9]+|Engine config = .*|IWAD = .*|Data WAD = .*)'$");
    return std::regex_match(line, header);
}

// The MBF21 field set decides first, whatever extendedMode says.
PatchForm FormOf(const EngineValues& engine) {
    if (engine.fields == FieldSet::Mbf21) return PatchForm::Mbf21;
    return engine.extendedMode ? PatchForm::Extended : PatchForm::Classic;
}

const std::vector<KnownEngine>& KnownEngines() {
    // Built once and kept until the program ends, so the pointers FindKnown hands out stay valid.
    // The three flags are boomFamily, mbf21 and dehout, in that order.
    static const std::vector<KnownEngine> engines = {
        {"woof", {"woof", "woof-doom"}, true, true, true},
        {"dsda-doom", {"dsda-doom"}, true, true, true},
        {"crispy-doom", {"crispy-doom"}, false, false, false},
        {"chocolate-doom", {"chocolate-doom"}, false, false, false},
    };
    return engines;
}

// The comparison is exact, case included. An id outside the table gives nullptr, which callers
// have to check for.
const KnownEngine* FindKnown(const std::string& id) {
    for (const KnownEngine& e : KnownEngines())
        if (id == e.id) return &e;
    return nullptr;
}

std::string FindOnPath(const std::string& name, const std::string& searchPath) {
    size_t pos = 0;
    // After the last folder pos becomes size + 1, which ends the loop. Empty elements, as in
    // "/a::/b", are skipped and not read as the current folder.
    while (pos <= searchPath.size()) {
        size_t end = searchPath.find(':', pos);
        if (end == std::string::npos) end = searchPath.size();
        const std::string folder = searchPath.substr(pos, end - pos);
        if (!folder.empty()) {
            const std::string candidate = (std::filesystem::path(folder) / name).string();
            if (Executable(candidate)) return candidate;
        }
        pos = end + 1;
    }
    return {};
}

std::string EngineSearchPath() {
    const char* path = std::getenv("PATH");
    // The fixed folders come last, so PATH wins. An unset PATH leaves a leading ":", whose empty
    // element FindOnPath skips.
    return std::string(path ? path : "") + ":/usr/games:/usr/local/games";
}

// The result follows the order of KnownEngines, however each path was found; DefaultEngine picks
// the first fit and so depends on that order.
std::vector<InstalledEngine> InstalledEngines(const std::map<std::string, std::string>& configured,
                                              const std::string& searchPath) {
    std::vector<InstalledEngine> found;
    for (const KnownEngine& e : KnownEngines()) {
        const auto given = configured.find(e.id);
        // A path from the settings rules out the search: if it cannot be run, the engine is left
        // out and no other copy from the search path takes its place.
        if (given != configured.end() && !given->second.empty()) {
            if (Executable(given->second)) found.push_back({e.id, given->second});
            continue;
        }
        for (const char* name : e.executables) {
            const std::string path = FindOnPath(name, searchPath);
            if (!path.empty()) {
                found.push_back({e.id, path});
                // One entry per engine: with "woof" found, "woof-doom" is not looked for.
                break;
            }
        }
    }
    return found;
}

bool Takes(const KnownEngine& engine, PatchForm form) {
    switch (form) {
    case PatchForm::Classic:
        return true;
    case PatchForm::Extended:
        return engine.boomFamily;
    case PatchForm::Mbf21:
        return engine.mbf21;
    }
    // Reached only by a value outside the enum.
    return false;
}

// Entries whose id is not in the table are passed over.
std::optional<InstalledEngine> DefaultEngine(const std::vector<InstalledEngine>& installed, PatchForm form) {
    for (const InstalledEngine& e : installed)
        if (const KnownEngine* known = FindKnown(e.id); known && Takes(*known, form)) return e;
    return std::nullopt;
}

// The whole text has to match once trimmed and upper-cased. "MAP07" gives "7", as the way through
// stoi drops the leading zero; "e2m3" gives "2" and "3"; "MAP123" gives nothing.
std::vector<std::string> WarpArguments(const std::string& map) {
    const std::string m = modUtil::UpperCase(Trimmed(map));
    std::smatch parts;
    static const std::regex doom2("MAP([0-9]{1,2})"), doom1("E([0-9])M([0-9])"),
        numbers("([0-9]+)( +([0-9]+))?");
    if (std::regex_match(m, parts, doom2)) return {std::to_string(std::stoi(parts[1]))};
    if (std::regex_match(m, parts, doom1)) return {parts[1], parts[2]};
    if (std::regex_match(m, parts, numbers)) {
        // Group 2 is the optional tail with its spaces, so the second number is group 3.
        if (parts[3].matched) return {parts[1], parts[3]};
        return {parts[1]};
    }
    return {};
}

// An engine outside the table still gets a command, with -nodeh if there are files and without
// -complevel.
std::vector<std::string> RunArguments(const RunRequest& r) {
    std::vector<std::string> args = {r.engine.path, "-iwad", r.iwad};
    const KnownEngine* known = FindKnown(r.engine.id);
    if (!r.files.empty()) {
        args.push_back("-file");
        args.insert(args.end(), r.files.begin(), r.files.end());
        // The WAD's own DEHACKED lump is the patch as it was; only the edited one counts.
        args.push_back(known && known->id == std::string("woof") ? "-nodehlump" : "-nodeh");
    }
    args.insert(args.end(), {"-deh", r.patch});
    if (r.form == PatchForm::Mbf21 && known && known->mbf21) args.insert(args.end(), {"-complevel", "21"});
    const std::vector<std::string> warp = WarpArguments(r.map);
    if (!warp.empty()) {
        args.push_back("-warp");
        args.insert(args.end(), warp.begin(), warp.end());
    }
    // Any other value, 0 included, leaves the switch out, and the engine uses its own default.
    if (r.skill >= 1 && r.skill <= 5) args.insert(args.end(), {"-skill", std::to_string(r.skill)});
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    return args;
}

std::vector<Complaint> ChocolateComplaints(const std::string& engine, const std::string& output,
                                           const std::string& patchName) {
    std::vector<Complaint> complaints;
    // "/tmp/x/patch.deh:12: Bad value" splits into the path, 12 and "Bad value". Only the file
    // name of the path is compared, so its folder does not matter.
    const std::regex located("^(.*):([0-9]+): (.*)$");
    for (const std::string& line : OutputLines(output)) {
        std::smatch m;
        if (std::regex_match(line, m, located) && fileio::FileNamePart(m[1]) == patchName) {
            complaints.push_back({engine, std::stoi(m[2]), m[3]});
            continue;
        }
        static const std::regex said("\\b(error|warning)\\b", std::regex::icase);
        if (std::regex_search(line, said)) complaints.push_back({engine, 0, Trimmed(line)});
    }
    return complaints;
}

std::vector<Complaint> DehoutComplaints(const std::string& engine, const std::string& log,
                                        const std::string& patchBytes) {
    // Whole words: "TERRORIST" in a thing's name is no error.
    static const std::regex complaint("\\b(invalid|could not|bad data|unmatched|not "
                                      "found|unknown|error|warning|expects no more|check your)\\b",
                                      std::regex::icase);
    const std::vector<std::string> patch = OutputLines(patchBytes);
    std::vector<Complaint> complaints;
    int next = 1;      // the patch line the log has reached
    int blockLine = 0; // the line that started the current block
    for (const std::string& line : OutputLines(log)) {
        // "Line='" has six characters and the closing quote is one more, so "Line='Thing 3'" with
        // 14 leaves 7 from position 6. The size test rejects a bare "Line='", whose opening quote
        // would pass for the closing one.
        if (line.rfind("Line='", 0) == 0 && line.size() >= 7 && line.back() == '\'') {
            const std::string read = Trimmed(line.substr(6, line.size() - 7));
            // A line that is not found leaves both positions as they were.
            for (int n = next; n <= static_cast<int>(patch.size()); ++n)
                if (Trimmed(patch[static_cast<size_t>(n - 1)]) == read) {
                    blockLine = n;
                    next = n + 1;
                    break;
                }
            continue;
        }
        if (!std::regex_search(line, complaint) || OwnHeaderLine(line)) continue;
        complaints.push_back({engine, LocateComplaint(line, patch, blockLine), Trimmed(line)});
    }
    return complaints;
}

CheckRun CheckInEngine(const InstalledEngine& engine, PatchForm form, const std::string& patch,
                       const std::string& patchBytes, const CheckSetup& setup) {
    CheckRun run;
    run.engine = engine.id;
    const KnownEngine* known = FindKnown(engine.id);
    // Returns before anything is written to the scratch folder.
    if (!known || !Executable(engine.path)) {
        run.outcome = CheckRun::Outcome::Missing;
        return run;
    }
    // A subfolder per engine keeps the logs and homes apart. The scratch folder's name is joined
    // as it is, hence its closing separator.
    const std::string folder = setup.scratchFolder + engine.id + fileio::kSeparator;
    const std::string home = folder + "home";
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    // One flag picks both the demo and -complevel, since the two have to agree. An MBF21 patch in
    // an engine without mbf21 gets the classic demo and no switch.
    const bool mbf21 = form == PatchForm::Mbf21 && known->mbf21;
    const std::string demo = folder + "demo.lmp";
    fileio::WriteFileAtomic(demo, HeadlessDemo(mbf21));
    const std::string log = folder + "dehout.txt";
    // A log left by an earlier run would be read as this one's if the engine wrote none.
    std::filesystem::remove(log, ec);

    std::vector<std::string> command = {engine.path, "-iwad", setup.iwad};
    if (!setup.files.empty()) {
        command.push_back("-file");
        command.insert(command.end(), setup.files.begin(), setup.files.end());
    }
    // Unlike in RunArguments, this is passed even without further files.
    command.push_back(known->id == std::string("woof") ? "-nodehlump" : "-nodeh");
    command.insert(command.end(), {"-deh", patch});
    if (known->dehout) command.insert(command.end(), {"-dehout", log});
    if (mbf21) command.insert(command.end(), {"-complevel", "21"});
    command.insert(command.end(),
                   {"-timedemo", demo, known->boomFamily ? "-nodraw" : "-nogui", "-nosound", "-nomusic"});
    const std::vector<std::string> environment = HeadlessEnvironment(home);
    const std::string out = folder + "stdout.txt", err = folder + "stderr.txt";
    const ProcessOutcome p = RunAndWait(command, environment, out, err, setup.timeoutSeconds);
    // Standard output comes first, so the last words picked below are from the error output if it
    // has any. A file that cannot be read counts as empty.
    const std::string printed = fileio::ReadFile(out).value_or("") + fileio::ReadFile(err).value_or("");
    const std::string dehout = fileio::ReadFile(log).value_or("");
    run.output = printed + dehout;
    if (!p.started)
        run.outcome = CheckRun::Outcome::Missing;
    else if (p.timedOut)
        run.outcome = CheckRun::Outcome::TimedOut;
    else if (p.crashed)
        run.outcome = CheckRun::Outcome::Crashed;
    // Engines without -dehout have no patch log, so their complaints are taken from what they
    // printed.
    run.complaints = known->dehout ? DehoutComplaints(engine.id, dehout, patchBytes)
                                   : ChocolateComplaints(engine.id, printed, fileio::FileNamePart(patch));
    // An engine that stops before the demo's end says why in its last words.
    static const std::regex timed("timed [0-9]+ gametics", std::regex::icase);
    // The end of the demo is recognised by its closing "timed ... gametics" text, not by the exit
    // status. Only a run still marked Ran is tested, so a crash or timeout keeps its own outcome.
    if (run.outcome == CheckRun::Outcome::Ran && !std::regex_search(printed, timed)) {
        run.outcome = CheckRun::Outcome::Stopped;
        for (const std::string& line : OutputLines(printed))
            if (!Trimmed(line).empty()) run.why = Trimmed(line);
    }
    return run;
}

std::vector<CheckRun> CheckInEngines(const PatchToCheck& patch, const std::vector<std::string>& ids,
                                     const std::vector<InstalledEngine>& installed, int timeoutSeconds) {
    std::vector<InstalledEngine> chosen;
    if (ids.empty()) {
        for (const InstalledEngine& e : installed)
            if (const KnownEngine* known = FindKnown(e.id); known && Takes(*known, patch.form))
                chosen.push_back(e);
    } else {
        // Engines asked for by name run in the order given and without the Takes test. One that is
        // not installed is kept with an empty path, so that the result still has an entry for it.
        for (const std::string& id : ids) {
            const auto it = std::find_if(installed.begin(), installed.end(),
                                         [&](const InstalledEngine& e) { return e.id == id; });
            chosen.push_back(it == installed.end() ? InstalledEngine{id, {}} : *it);
        }
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Sets apart two calls in this process that read the same clock value.
    static int serial = 0;
    const fs::path scratch =
        fs::temp_directory_path(ec) /
        ("zembrak3-check-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
         "-" + std::to_string(serial++));
    fs::create_directories(scratch, ec);
    const std::string folder = scratch.string() + fileio::kSeparator;
    // The name matters: ChocolateComplaints accepts a line number only from a message that names
    // this file.
    const std::string file = folder + (patch.fileName.empty() ? std::string("patch.deh") : patch.fileName);
    fileio::WriteFileAtomic(file, patch.bytes);
    CheckSetup setup{patch.iwad, patch.files, folder, timeoutSeconds};
    std::vector<CheckRun> runs;
    // The engines run one after another, so the wait can reach about the timeout times their
    // number: four engines at 30 seconds, two minutes.
    for (const InstalledEngine& e : chosen)
        runs.push_back(CheckInEngine(e, patch.form, file, patch.bytes, setup));
    // The runs hold their text by now, so the logs can go. The error code keeps a failed removal
    // from throwing.
    fs::remove_all(scratch, ec);
    return runs;
}

std::string FindIwad(const std::string& named) {
    if (fileio::FileExists(named)) return named;
    // The name counts before the folder: doom2.wad in the second folder wins over freedoom2.wad in
    // the first.
    for (const char* name : {"doom2.wad", "freedoom2.wad", "doom.wad", "freedoom1.wad"})
        for (const char* folder : {"/usr/share/games/doom/", "/usr/local/share/games/doom/"})
            if (fileio::FileExists(std::string(folder) + name)) return std::string(folder) + name;
    return {};
}

std::vector<std::string> ReportLines(const CheckRun& run, std::vector<int>* patchLines) {
    std::vector<std::string> lines;
    std::vector<int> located;
    // Both lists grow only through this, so entry k of patchLines belongs to line k of the report.
    const auto add = [&](std::string text, int line) {
        lines.push_back(std::move(text));
        located.push_back(line);
    };
    switch (run.outcome) {
    case CheckRun::Outcome::Missing:
        add(run.engine + ": not installed", 0);
        break;
    case CheckRun::Outcome::Crashed:
        add(run.engine + ": crashed", 0);
        break;
    case CheckRun::Outcome::TimedOut:
        add(run.engine + ": did not finish in time", 0);
        break;
    case CheckRun::Outcome::Stopped:
    case CheckRun::Outcome::Ran:
        // A run that reached its end without complaints adds nothing, so its report is empty.
        for (const Complaint& c : run.complaints)
            add(c.engine + ": " + (c.line > 0 ? "line " + std::to_string(c.line) + ": " : "") + c.text,
                std::max(c.line, 0));
        if (run.outcome == CheckRun::Outcome::Stopped)
            add(run.engine + ": stopped before the end of its demo" + (run.why.empty() ? "" : ": " + run.why),
                0);
        break;
    }
    if (patchLines) *patchLines = std::move(located);
    return lines;
}

ProcessOutcome RunAndWait(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment, const std::string& outFile,
                          const std::string& errFile, int timeoutSeconds) {
    // The defaults mean "not started". On Windows this is returned unchanged, and CheckInEngine
    // reports the engine as Missing.
    ProcessOutcome outcome;
#ifndef _WIN32
    if (command.empty()) return outcome;
    // Our environment with the given entries in place of those of the same name.
    std::vector<std::string> env;
    std::set<std::string> replaced;
    // Only the names, the part before "=", are needed to pick out the inherited entries to drop.
    for (const std::string& e : environment) replaced.insert(e.substr(0, e.find('=')));
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        if (!replaced.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    // These point into the strings of env and args, so both have to be complete before the
    // pointers are taken and must outlive the spawn. The null pointers mark the ends of the
    // arrays.
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = command;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An engine that reads its input gets an end of file at once and does not wait for a key.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a hanging engine ends with whatever it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first entry of the command has to be a path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return outcome;
    outcome.started = true;

    // The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int raw = 0;
    for (;;) {
        // With WNOHANG this returns 0 while the engine runs, so the loop looks every 20 ms and can
        // notice the deadline.
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (done < 0) return outcome;
        if (std::chrono::steady_clock::now() >= deadline) {
            // A negative id signals the whole group, whose id is the child's own because of the 0
            // given to setpgroup. The wait after it collects the child, which would otherwise stay
            // as a zombie.
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            outcome.timedOut = true;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A normal exit of any status is no crash; an end by a signal leaves status at -1.
    if (WIFEXITED(raw))
        outcome.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        outcome.crashed = true;
#else
    (void)command, (void)environment, (void)outFile, (void)errFile, (void)timeoutSeconds;
#endif
    return outcome;
}

} // namespace engineruns
