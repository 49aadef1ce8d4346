// The engine a patch fits best. A patch does not say which engine it was made for
// (Doom 1.9, Boom and MBF patches all say "Doom version = 19" or 21), so it is read
// into every candidate and the one that passes over the fewest entries wins.
#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/EngineState.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

namespace modPatchFiles {

EngineRecommendation RecommendEngine(const EngineState& program, std::string_view bytes,
                                     const std::string& path, ReadMode mode) {
    const std::map<std::string, std::string> probe = ProbePatchBytes(bytes, path);
    std::optional<int> version;
    if (const auto it = probe.find("engineversion"); it != probe.end()) {
        const double v = modParse::LeadingNumber(it->second);
        if (v == std::floor(v) && std::fabs(v) < 1e9) version = static_cast<int>(v);
    }
    if (mode == ReadMode::Open && !version) return {};

    const auto named = probe.find("engineconfig");
    const std::string extension = modUtil::LowerCase(std::filesystem::path(path).extension().string());
    const int wantedKind = extension == ".deh" ? 0 : extension == ".bex" ? 1 : -1;

    const EngineConfigList& list = program.engineConfigs;
    EngineRecommendation best;
    // Smaller is better: taking the patch, fewer passed over, named, of the file's
    // kind, listed first.
    using Rank = std::tuple<bool, size_t, bool, bool, size_t>;
    Rank bestRank{};
    for (size_t k = 0; k < list.size(); ++k) {
        if (mode == ReadMode::Open && !list.readsVersion(k, *version)) continue;
        // An engine of its own per candidate, so the current patch stays untouched.
        SilentUserInterface quiet;
        EngineState trial(quiet);
        trial.programFolder = program.programFolder;
        if (!modTables::LoadEngineConfiguration(trial, list.engineConfigNames[k].first) ||
            !modTables::LoadEngineTable(trial))
            continue;
        std::vector<PatchDiagnostic> passedOver;
        const bool takesIt = ReadPatchBytes(trial, bytes, path, &passedOver, mode);

        const bool isNamed = named != probe.end() && fileio::FileNamePart(list.engineConfigNames[k].first) ==
                                                         fileio::FileNamePart(named->second);
        const bool ofKind =
            k < list.engineExtended.size() && static_cast<int>(list.engineExtended[k]) == wantedKind;
        const size_t lost = static_cast<size_t>(std::count_if(
            passedOver.begin(), passedOver.end(), [](const PatchDiagnostic& d) { return d.passedOver; }));
        const Rank rank{!takesIt, takesIt ? lost : 0, !isNamed, !ofKind, k};
        if (best.config < 0 || rank < bestRank) {
            best = {static_cast<int>(k), takesIt,
                    !(trial.patchTables == trial.defaultTables) || trial.patch.parCount > 0};
            bestRank = rank;
        }
    }
    return best;
}

} // namespace modPatchFiles
