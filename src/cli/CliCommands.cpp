/*
 * Runs the command line: the first word picks a command, the remaining words are parsed into
 * options and positionals, and the answer is an exit status. The commands that take a patch share
 * one path: read the bytes, choose and load an engine configuration, load its table, then read the
 * patch into the Program passed in. From there a command prints diagnostics, prints differences or
 * saves the patch, and the one that applies changes does so between the read and the save. Results
 * go to standard output and messages to standard error, so output can be piped.
 */
#include "cli/CliCommands.h"

#include "config/clsConfiguration.h"
#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/PatchChange.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "program/ProgramFiles.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

namespace cli {
namespace {

const char* kToolHelp =
    "Usage: zembrak3-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads and writes DeHackEd patches with the engine configurations in the\n"
    "\"config\" folder beside the program.\n"
    "\n"
    "Commands:\n"
    "  engines                          list the engine configurations\n"
    "  check PATCH [--engine CFG] [--import]\n"
    "                                   read a patch and list what the reader passed over\n"
    "  dump PATCH [--engine CFG] [--import]\n"
    "                                   list every value in which the patch differs\n"
    "                                   from the engine's own tables\n"
    "  write PATCH OUT [--engine CFG] [--import] [--rewrite]\n"
    "                                   read a patch and save it to OUT as the editor\n"
    "                                   saves it\n"
    "  set PATCH OUT CHANGE... [--engine CFG] [--import] [--rewrite]\n"
    "                                   apply changes in the form dump prints and\n"
    "                                   save the patch to OUT as write does\n"
    "\n"
    "\"zembrak3-cli COMMAND --help\" describes one command.\n"
    "Exit status: 0 success, 1 patch refused or not written, 2 usage error or no\n"
    "engine configuration that fits.\n";

const char* kEnginesHelp = "Usage: zembrak3-cli engines\n"
                           "\n"
                           "Lists the engine configurations, one per line: file name, engine name,\n"
                           "version, and \"classic\" or \"extended\", separated by tabs.\n";

const char* kEngineOption =
    "\n"
    "The engine is the configuration CFG (a file name in the \"config\" folder, or a\n"
    "path) when --engine is given. Otherwise the patch is read into every\n"
    "configuration that can take it, and the one that passes over the fewest entries\n"
    "is used; of equal ones, the one named by the patch's \"Engine config\" line, then\n"
    "one of the patch's kind (classic for .deh, extended for .bex), then the first.\n"
    "\n"
    "--import reads any text as a patch: missing header, \"Doom version\" and\n"
    "\"Patch format\" lines count as those of the engine, and whatever cannot be\n"
    "applied is passed over and reported instead of refusing the patch. Without it a\n"
    "configuration can take a patch only when it reads the patch's \"Doom version\".\n";

const char* kCheckHelp = "Usage: zembrak3-cli check PATCH [--engine CFG] [--import]\n"
                         "\n"
                         "Reads the patch and prints the engine configuration used (\"engine: FILE\"),\n"
                         "what the reader passed over, one line each as \"line N: reason\", then \"ok\"\n"
                         "or \"refused\". The reader's messages go to standard error.\n";

const char* kDumpHelp = "Usage: zembrak3-cli dump PATCH [--engine CFG] [--import]\n"
                        "\n"
                        "Reads the patch and prints every value in which the patch tables differ from\n"
                        "the engine's own tables, one per line: table, index (as the patch numbers it),\n"
                        "field, value, separated by tabs. Texts are escaped.\n";

const char* kWriteHelp = "Usage: zembrak3-cli write PATCH OUT [--engine CFG] [--import] [--rewrite]\n"
                         "\n"
                         "Reads the patch and saves it to OUT as the editor's Save does: the patch's own\n"
                         "lines as they are, with the editor's \"Engine config\" line (and an imported\n"
                         "file's header and version lines) added. With --rewrite, or when the engine's form\n"
                         "(classic or extended) is not the patch's, the whole file is written anew in the\n"
                         "editor's own layout. The IWAD and data WAD lines are carried over from the patch.\n"
                         "Texts that a [STRINGS] section cannot carry are left out and named on standard\n"
                         "error, and the exit status is then 1.\n";

const char* kSetHelp = "Usage: zembrak3-cli set PATCH OUT CHANGE... [--engine CFG] [--import] [--rewrite]\n"
                       "\n"
                       "Reads the patch, applies each CHANGE and saves the patch to OUT as write does. A\n"
                       "CHANGE is one line as dump prints it: table, number, field and value, separated\n"
                       "by tabs (texts escaped). \"-\" reads such lines from standard input, one per line,\n"
                       "so that \"dump | filter | set\" works. A change that names no field or is out of\n"
                       "range is named on standard error with the reason, and nothing is written.\n";

// What Parse found on one command line. Positionals keep their order, since the commands give them
// meaning by place: PATCH is 0, OUT is 1 and changes start at 2.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> engine;
    bool import = false;
    bool rewrite = false;
    bool help = false;
};

// False (after a message) on an unknown option or a missing option value.
bool Parse(const std::vector<std::string>& args, bool takesEngine, Arguments& out,
           bool takesRewrite = false) {
    // Options may stand anywhere among the positionals. An option the command did not ask for by
    // its flag falls through to the unknown-option branch, so "dump p.deh --rewrite" is refused.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (takesEngine && a == "--engine") {
            if (i + 1 >= args.size()) {
                std::cerr << "--engine needs the name of an engine configuration.\n";
                return false;
            }
            // The next word is taken whatever it looks like, even with a leading dash, and the
            // increment keeps the loop from reading it a second time as a positional. When the
            // option is repeated, the last value stands.
            out.engine = args[++i];
        } else if (takesEngine && a == "--import") {
            out.import = true;
        } else if (takesRewrite && a == "--rewrite") {
            out.rewrite = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1 and so passes as a positional; set needs it to name standard
            // input.
            std::cerr << "Unknown option " << a << ".\n";
            return false;
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

int Usage(const char* help) {
    std::cerr << help;
    return kExitUsage;
}

// Nothing is put between the two names, so programFolder has to end in a separator already. The
// result ends in one, ready for a file name.
std::string ConfigFolder(const Program& program) {
    return program.programFolder + "config" + fileio::kSeparator;
}

bool HasSeparator(const std::string& s) {
    return s.find('/') != std::string::npos || s.find(fileio::kSeparator) != std::string::npos;
}

// The configuration to read the patch with, or nullopt after a message.
std::optional<std::string> ChooseEngine(Program& program, const std::string& patchPath,
                                        std::string_view bytes, const Arguments& args) {
    if (args.engine) {
        // A bare name is tried in the config folder first and then as a path from the current
        // directory. With "my.cfg" present in both, the one in the config folder wins; "./my.cfg"
        // contains a separator and picks the other.
        const std::string inFolder = ConfigFolder(program) + *args.engine;
        if (!HasSeparator(*args.engine) && fileio::FileExists(inFolder)) return inFolder;
        if (fileio::FileExists(*args.engine)) return *args.engine;
        std::cerr << "No engine configuration " << *args.engine << ".\n";
        return std::nullopt;
    }

    // RecommendEngine answers with an index into the list this scan fills, so the scan has to come
    // first.
    modTables::ScanEngineConfigurations(program);
    const modPatchFiles::ReadMode mode =
        args.import ? modPatchFiles::ReadMode::Import : modPatchFiles::ReadMode::Open;
    // When every candidate refuses the patch, the read in the first of them says why.
    const int best = modPatchFiles::RecommendEngine(program, bytes, patchPath, mode).config;
    if (best >= 0) return program.engineConfigs.engineConfigNames[static_cast<size_t>(best)].first;
    if (args.import) {
        std::cerr << "No engine configuration could be loaded.\n";
        return std::nullopt;
    }
    const std::map<std::string, std::string> probe = modPatchFiles::ProbePatchBytes(bytes, patchPath);
    const auto version = probe.find("engineversion");
    if (version == probe.end())
        std::cerr
            << "The patch has no \"Doom version\" line; name an engine with --engine, or use --import.\n";
    else
        std::cerr << "No engine configuration reads \"Doom version = " << version->second << "\".\n";
    return std::nullopt;
}

// Sets up the engine and reads the patch. The exit status when that did not succeed.
std::optional<int> LoadAndRead(Program& program, const Arguments& args, bool* refused,
                               std::vector<modPatchFiles::PatchDiagnostic>* diagnostics,
                               bool announceEngine = false) {
    const std::string& patchPath = args.positional[0];
    std::string bytes;
    // The file is read once, and the same bytes serve the import check, the choice of engine and
    // the final read, so all three judge the same contents. An empty string back means success.
    const std::string unreadable = modPatchFiles::ReadPatchFile(patchPath, bytes);
    if (!unreadable.empty()) {
        std::cerr << unreadable << "\n";
        return kExitUsage;
    }
    if (args.import) {
        const std::string refusal = modPatchFiles::ImportRefusal(bytes, patchPath);
        if (!refusal.empty()) {
            std::cerr << refusal << "\n";
            return kExitRefused;
        }
    }
    const std::optional<std::string> config = ChooseEngine(program, patchPath, bytes, args);
    if (!config) return kExitUsage;
    // The table is loaded only after its configuration succeeded, and both must be in place before
    // ReadPatchBytes, which reads the patch into the program they set up.
    if (!modTables::LoadEngineConfiguration(program, *config) || !modTables::LoadEngineTable(program))
        return kExitUsage;
    // Printed before the read so that check names the engine even when the patch is then refused.
    if (announceEngine) std::cout << "engine: " << fileio::FileNamePart(*config) << '\n';
    *refused = !modPatchFiles::ReadPatchBytes(program, bytes, patchPath, diagnostics,
                                              args.import ? modPatchFiles::ReadMode::Import
                                                          : modPatchFiles::ReadMode::Open);
    // Empty means that the read took place, not that it went well: a refused patch is told through
    // *refused alone. That lets check still print its diagnostics, while the other commands stop.
    return std::nullopt;
}

} // namespace

int Engines(Program& program, const std::vector<std::string>& argv) {
    Arguments args;
    if (!Parse(argv, false, args) || !args.positional.empty()) return Usage(kEnginesHelp);
    if (args.help) return std::cout << kEnginesHelp, kExitOk;

    modTables::ScanEngineConfigurations(program);
    const EngineConfigList& list = program.engineConfigs;
    for (size_t k = 0; k < list.size(); ++k) {
        clsConfiguration config;
        config.LoadConfiguration(list.engineConfigNames[k].first);
        const SettingsValue engine = config.ReadSetting("engine", SettingsValue(), true);
        // isMap guards the call to map(). A configuration whose "engine" setting is not a map is
        // listed as classic.
        const bool extended = engine.isMap() && engine.map()->get("extended").number() != 0;
        std::cout << fileio::FileNamePart(list.engineConfigNames[k].first) << '\t'
                  << list.engineConfigNames[k].second << '\t' << list.engineConfigVersions[k] << '\t'
                  << (extended ? "extended" : "classic") << '\n';
    }
    return kExitOk;
}

int Check(Program& program, const std::vector<std::string>& argv) {
    Arguments args;
    if (!Parse(argv, true, args)) return Usage(kCheckHelp);
    if (args.help) return std::cout << kCheckHelp << kEngineOption, kExitOk;
    if (args.positional.size() != 1) return Usage(kCheckHelp);

    bool refused = false;
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    // A value from LoadAndRead is an exit status to return at once: without a readable file or an
    // engine there is no verdict to print.
    if (const auto failed = LoadAndRead(program, args, &refused, &diagnostics, true)) return *failed;
    for (const auto& d : diagnostics) std::cout << "line " << d.line << ": " << d.reason << '\n';
    // The verdict comes last and is printed for a refused patch too, after whatever the reader
    // noted, so a script can go by the final line or by the exit status.
    std::cout << (refused ? "refused" : "ok") << '\n';
    return refused ? kExitRefused : kExitOk;
}

int Dump(Program& program, const std::vector<std::string>& argv) {
    Arguments args;
    if (!Parse(argv, true, args)) return Usage(kDumpHelp);
    if (args.help) return std::cout << kDumpHelp << kEngineOption, kExitOk;
    if (args.positional.size() != 1) return Usage(kDumpHelp);

    bool refused = false;
    if (const auto failed = LoadAndRead(program, args, &refused, nullptr)) return *failed;
    // A refused patch prints nothing on standard output, so a set command at the end of a pipe
    // gets no half-read values.
    if (refused) return kExitRefused;
    for (const std::string& row : modPatchFiles::PatchDifferences(program)) std::cout << row << '\n';
    return kExitOk;
}

// Saves the patch read from the first positional to the second, with the IWAD and
// data WAD lines it had.
int SaveAs(Program& program, const Arguments& args) {
    // The IWAD and data WAD values are fetched from the patch file again, because LoadAndRead does
    // not hand them on. This happens before WritePatch, so they are kept even when OUT names the
    // same file as PATCH.
    const std::map<std::string, std::string> probe = modPatchFiles::ProbePatchHeader(args.positional[0]);
    modPatchFiles::PatchInfoLines info;
    if (const auto iwad = probe.find("iwad"); iwad != probe.end()) info.iwad = iwad->second;
    if (const auto data = probe.find("datawad"); data != probe.end()) info.dataWad = data->second;
    const auto layout = args.rewrite ? modPatchFiles::SaveLayout::Own : modPatchFiles::SaveLayout::Source;
    const std::vector<std::string> leftOut = modPatchFiles::UnwritableStrings(program, layout);
    for (const std::string& entry : leftOut) std::cerr << "Left out of [STRINGS]: " << entry << ".\n";
    if (!modPatchFiles::WritePatch(program, args.positional[1], info, false, layout)) return kExitRefused;
    // The file is written even when texts were left out; status 1 then tells the caller that OUT
    // is not complete.
    return leftOut.empty() ? kExitOk : kExitRefused;
}

int Write(Program& program, const std::vector<std::string>& argv) {
    Arguments args;
    if (!Parse(argv, true, args, true)) return Usage(kWriteHelp);
    if (args.help) return std::cout << kWriteHelp << kEngineOption, kExitOk;
    if (args.positional.size() != 2) return Usage(kWriteHelp);

    bool refused = false;
    if (const auto failed = LoadAndRead(program, args, &refused, nullptr)) return *failed;
    if (refused) return kExitRefused;

    return SaveAs(program, args);
}

int Set(Program& program, const std::vector<std::string>& argv) {
    Arguments args;
    if (!Parse(argv, true, args, true)) return Usage(kSetHelp);
    if (args.help) return std::cout << kSetHelp << kEngineOption, kExitOk;
    // PATCH, OUT and at least one change; a single "-" counts as that one, even if standard input
    // then turns out empty.
    if (args.positional.size() < 3) return Usage(kSetHelp);

    std::vector<std::string> changes;
    for (size_t i = 2; i < args.positional.size(); ++i) {
        if (args.positional[i] != "-") {
            changes.push_back(args.positional[i]);
            continue;
        }
        // Lines from standard input are put in at the place of the "-", so changes are applied in
        // the order of the command line. Input is read to its end, and a second "-" finds nothing
        // left.
        for (std::string line; std::getline(std::cin, line);) {
            // getline strips only the newline, so text with CRLF endings would leave a carriage
            // return at the end of the value. A line of nothing but that becomes empty and is
            // skipped.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) changes.push_back(line);
        }
    }
    bool refused = false;
    if (const auto failed = LoadAndRead(program, args, &refused, nullptr)) return *failed;
    if (refused) return kExitRefused;
    bool allApplied = true;
    // The loop goes on after a failure so that one run names every bad change. Those that did
    // succeed exist only in memory and do not reach OUT, because SaveAs is not called.
    for (const std::string& change : changes) {
        const std::string problem = modPatchFiles::ApplyChange(program, change);
        if (problem.empty()) continue;
        std::cerr << "Refused: " << change << ": " << problem << ".\n";
        allApplied = false;
    }
    if (!allApplied) return kExitRefused;
    program.patch.patchChanged = true;
    return SaveAs(program, args);
}

int Run(Program& program, int argc, const char* const* argv) {
    // Guards the argv reads below. With argc of 2 the argument list is simply empty: "engines"
    // alone works, "check" alone ends in its usage text.
    if (argc < 2) return Usage(kToolHelp);
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") return std::cout << kToolHelp, kExitOk;
    if (command == "engines") return Engines(program, args);
    if (command == "check") return Check(program, args);
    if (command == "dump") return Dump(program, args);
    if (command == "write") return Write(program, args);
    if (command == "set") return Set(program, args);
    std::cerr << "Unknown command " << command << ".\n\n";
    return Usage(kToolHelp);
}

} // namespace cli
