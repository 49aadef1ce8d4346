// What the string editor does for a text: the box's form and back (at every keystroke
// in the properties dialog) against a copy of the text, and the check made at Accept,
// which writes and reads a patch of the text, for the shipped classic and extended
// engines.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "engine/modTables.h"
#include "patch/SavableText.h"
#include "program/Program.h"

#include <memory>
#include <string>

namespace {

// A shipped engine, or null when the build has none.
std::unique_ptr<Program> Shipped(const char* config) {
    static SilentUserInterface ui;
    auto program = std::make_unique<Program>(ui);
    program->programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    const std::string path = bench::ProgramFile(std::string("config") + fileio::kSeparator + config);
    if (path.empty() || !modTables::LoadEngineConfiguration(*program, path) ||
        !modTables::LoadEngineTable(*program))
        return nullptr;
    return program;
}

// The longest text of the engine: a story screen.
size_t LongestString(const Program& program) {
    size_t longest = 0;
    const auto& strings = program.patchTables.strings;
    for (size_t i = 1; i < strings.size(); ++i)
        if (strings[i].text.size() > strings[longest].text.size()) longest = i;
    return longest;
}

const std::string& StoryText() {
    static const std::string text = [] {
        const std::unique_ptr<Program> program = Shipped("doom19.cfg");
        return program ? program->patchTables.strings[LongestString(*program)].text : std::string();
    }();
    return text;
}

void EditedTextRoundTrip(benchmark::State& state) {
    const std::string& text = StoryText();
    if (text.empty()) return state.SkipWithError("no shipped Doom 1.9 engine");
    for (auto _ : state) {
        const std::string shown = EscapeForEditing(text);
        benchmark::DoNotOptimize(UnescapeEdited(shown));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
Z3_BENCHMARK_WITH_COPY("EditedText/story", EditedTextRoundTrip, StoryText);

void BM_UnsavableText(benchmark::State& state, const char* config) {
    const std::unique_ptr<Program> program = Shipped(config);
    if (!program) return state.SkipWithError("the engine is not shipped");
    const size_t story = LongestString(*program);
    // Shorter than the original, so a classic engine has room for it.
    std::string edited = modTables::StartingString(*program, story).text;
    edited.resize(edited.size() - 10);
    for (auto _ : state) benchmark::DoNotOptimize(modPatchFiles::UnsavableText(*program, story, edited));
}
BENCHMARK_CAPTURE(BM_UnsavableText, classic, "doom19.cfg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnsavableText, extended, "boom202.cfg")->Unit(benchmark::kMicrosecond);

} // namespace
