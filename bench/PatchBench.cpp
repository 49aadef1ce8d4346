// Patch reading and writing, full-size and beyond 10 MB, classic and extended, against
// a plain copy of the same bytes (and, for reading, a scan of its lines).
#include "BenchSupport.h"

#include "engine/modTables.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Entry counts of the generated tables; PatchText tells sizes apart by things alone.
struct Sizes {
    size_t things, states, sounds, strings;
};

// An engine of the given size with every table entry changed in the patch tables.
std::unique_ptr<Program> ChangedEngine(const Sizes& n, bool extended) {
    static SilentUserInterface ui;
    auto program = std::make_unique<Program>(ui);
    EngineValues& e = program->engine;
    e.engineVersion = 21;
    e.extendedMode = extended;
    e.engineConfigFile = "bench.cfg";
    for (int bit = 0; bit < 32; ++bit)
        e.flagNames->add("FLAG" + std::to_string(bit), SettingsValue::Text("Flag " + std::to_string(bit)));
    // The 200 keys cover every action number used below, where indices are taken % 200.
    for (int a = 0; a < 200; ++a)
        e.codePointerMnemonics->add(std::to_string(a), SettingsValue::Text("Action" + std::to_string(a)));
    e.boomStrings = std::make_shared<SettingsMap>();

    EngineTables& d = program->defaultTables;
    d.things.resize(n.things);
    d.thingNames.assign(n.things, "Monster");
    d.thingExtras.resize(n.things);
    d.states.resize(n.states);
    d.stateActions.resize(n.states);
    // Default actions cycle through the 200 mnemonics, and only odd states are listed in
    // codePointerStates: state 201 has action 1 and is listed, state 200 has action 0 and is not.
    for (size_t i = 0; i < n.states; ++i) {
        d.states[i].baseAction = static_cast<int32_t>(i % 200);
        d.stateActions[i] = d.states[i].baseAction;
        if (i % 2) e.codePointerStates.push_back(static_cast<int32_t>(i));
    }
    d.sounds.resize(n.sounds);
    d.soundNames.assign(n.sounds, "sound ");
    d.spriteNames.assign(10, "SPRT");
    d.spriteValues.assign(10, 0);
    d.strings.resize(n.strings);
    for (size_t i = 0; i < n.strings; ++i) {
        const std::string text = "Default text number " + std::to_string(i) + "\nwith a second line.";
        // The extended engine keeps its default texts by key in boomStrings and leaves the entries
        // of d.strings as resize made them. The classic one stores text and length in the table;
        // for entry 0 the length is 21 + 1 + 19 = 41.
        if (extended) {
            e.boomStrings->add("STRING" + std::to_string(i), SettingsValue::Text(text));
        } else {
            d.strings[i] = {0, static_cast<int32_t>(text.size()), text};
        }
    }
    d.weapons.resize(9);
    d.weaponNames.assign(9, "Weapon");
    d.ammo.resize(4);
    d.ammoNames.assign(4, "Ammo");
    d.cheats.resize(17);
    // The loops below index patchTables without sizing it, so this call must follow the last
    // change to the defaults and come before the first use of p.
    modTables::ResetPatchData(*program);

    // Fields that name a frame, sound or sprite name one of the tables, as in a real
    // patch (the reader reports any other); the rest take any value.
    EngineTables& p = program->patchTables;
    // Wraps v into the table that the label refers to. With kFull, thing 136 passes 136 * 7 + 1 =
    // 953: a frame label gives 953 % 967 = 953, a sound label 953 % 109 = 81, the sprite number
    // 953 % 10 = 3.
    const auto value = [&](std::string_view label, size_t v) {
        const auto endsWith = [&](std::string_view tail) {
            return label.size() >= tail.size() && label.substr(label.size() - tail.size()) == tail;
        };
        // The tail begins with a blank, so the label has to end in the whole word.
        if (endsWith(" frame")) return static_cast<int32_t>(v % n.states);
        if (endsWith(" sound")) return static_cast<int32_t>(v % n.sounds);
        if (label == "Sprite number") return static_cast<int32_t>(v % d.spriteNames.size());
        return static_cast<int32_t>(v);
    };
    for (size_t i = 0; i < n.things; ++i) {
        for (const auto& f : kThingFields) p.things[i].*f.member = value(f.label, i * 7 + 1);
        // Replaces what the loop above stored in bits: the top bit is set for every thing, which
        // makes the value negative as an int32_t, and the index fills the bits below.
        p.things[i].bits = static_cast<int32_t>(0x80000000u | i);
    }
    for (size_t i = 0; i < n.states; ++i) {
        // A field with a null label is passed over and keeps its value from the reset, since no
        // string_view can be made from a null pointer.
        for (const auto& f : kStateFields)
            if (f.label) p.states[i].*f.member = value(f.label, i + 3);
        // One past the default i % 200, so the action differs in every state; state 199 goes from
        // 199 to 0.
        p.stateActions[i] = static_cast<int32_t>((i + 1) % 200);
    }
    for (size_t i = 0; i < n.sounds; ++i)
        for (const auto& f : kSoundFields) p.sounds[i].*f.member = static_cast<int32_t>(i + 5);
    for (size_t i = 0; i < n.strings; ++i) {
        p.strings[i].text = "Replacement " + std::to_string(i) + "\nsecond line";
        // Taken from the new text so that the two agree; entry 0 gets 13 + 1 + 11 = 25.
        p.strings[i].length = static_cast<int32_t>(p.strings[i].text.size());
    }
    return program;
}

const Sizes kFull{137, 967, 109, 1000};       // about the size of a whole game
const Sizes kLarge{8000, 60000, 2000, 20000}; // a patch beyond 10 MB

// The written patch of each size and form, made once.
const std::string& PatchText(const Sizes& n, bool extended) {
    // The key leaves out states, sounds and strings, so two sizes with the same things count would
    // share one text; 137 and 8000 keep the present two apart. References into a std::map survive
    // later insertions, so a caller may hold its text while others are made.
    static std::map<std::pair<size_t, bool>, std::string> texts;
    auto [it, fresh] = texts.try_emplace({n.things, extended});
    if (fresh)
        it->second = modPatchFiles::PatchFileText(*ChangedEngine(n, extended), {"doom2.wad", std::nullopt});
    return it->second;
}

// The engine has the same size and form as the one that wrote the text, so the frames, sounds and
// sprites named there exist in its tables. Both are made before the loop, and every iteration
// reads into the same program.
void ReadPatch(benchmark::State& state, const Sizes& n, bool extended) {
    auto program = ChangedEngine(n, extended);
    const std::string& text = PatchText(n, extended);
    for (auto _ : state) {
        const bool ok = modPatchFiles::ReadPatchBytes(*program, text, "bench.deh");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

// Times the generation of the text itself, so PatchText and its stored result are not used here;
// the engine is built before the loop.
void WritePatch(benchmark::State& state, const Sizes& n, bool extended) {
    auto program = ChangedEngine(n, extended);
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = modPatchFiles::PatchFileText(*program, {"doom2.wad", std::nullopt});
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}

// Save of a read patch with one value changed: the in-place edit of its source against
// the editor's own layout writing the same patch.
void SaveOneEdit(benchmark::State& state, const Sizes& n, bool extended, modPatchFiles::SaveLayout layout) {
    auto program = ChangedEngine(n, extended);
    const std::string& text = PatchText(n, extended);
    // A refusal marks the run as failed, after which the range-for loop below makes no passes.
    if (!modPatchFiles::ReadPatchBytes(*program, text, "bench.deh"))
        state.SkipWithError("the patch was refused");
    // The edit has to come after the read, so that it is a change to the patch as read. It hits
    // the middle thing, index 68 of 137 or 4000 of 8000, and is made once, so each pass saves the
    // same data.
    program->patchTables.things[n.things / 2].hitPoints += 1;
    size_t size = 0;
    for (auto _ : state) {
        const std::string saved =
            modPatchFiles::SavedPatchBytes(*program, {"doom2.wad", std::nullopt}, layout);
        size = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}

// Another floor for reading: walking the lines of the same bytes.
void ScanLines(benchmark::State& state, const Sizes& n, bool extended) {
    const std::string& text = PatchText(n, extended);
    for (auto _ : state) {
        size_t lines = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        // When p reaches end the length is 0 and memchr returns null, which ends the loop; bytes
        // after the last line feed add no line.
        while (const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
            p = static_cast<const char*>(lf) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Runs during static initialization, before main. The lambdas hold copies of v because the
// variants array is gone by the time the benchmarks run, and they call PatchText only then, so
// start-up generates no patch text.
[[maybe_unused]] const bool registered = [] {
    struct Variant {
        const char* name;
        Sizes sizes;
        bool extended;
    };
    const Variant variants[] = {{"full-size classic", kFull, false},
                                {"full-size extended", kFull, true},
                                {"10 MB classic", kLarge, false},
                                {"10 MB extended", kLarge, true}};
    for (const auto& v : variants) {
        const std::string read = std::string("Patch/read ") + v.name;
        bench::WithCopy(
            read, [v](benchmark::State& s) { ReadPatch(s, v.sizes, v.extended); },
            [v]() -> const std::string& { return PatchText(v.sizes, v.extended); })
            ->Unit(benchmark::kMillisecond);
        // Only the 10 MB classic patch gets this second floor. Its name extends that of the read
        // by one part, so the summary drops that part and sets it against the copy of the read.
        if (v.sizes.things == kLarge.things && !v.extended)
            benchmark::RegisterBenchmark((read + "/scan lines").c_str(), [v](benchmark::State& s) {
                ScanLines(s, v.sizes, v.extended);
            })->Unit(benchmark::kMillisecond);
        // The saves have no copy twin: the summary finds neither their own "/copy" nor
        // "Patch/copy" and prints dashes. The initializer layout = layout is there because a C++17
        // lambda cannot capture a structured binding directly.
        for (const auto& [how, layout] :
             {std::pair{"in place", modPatchFiles::SaveLayout::Source},
              std::pair{"in the editor's layout", modPatchFiles::SaveLayout::Own}})
            benchmark::RegisterBenchmark(
                (std::string("Patch/save one edit ") + how + " " + v.name).c_str(),
                [v, layout = layout](benchmark::State& s) { SaveOneEdit(s, v.sizes, v.extended, layout); })
                ->Unit(benchmark::kMillisecond);
        // The copy uses the stored text that the same writer made for this size and form, so the
        // ratio compares equal amounts of output.
        bench::WithCopy(
            std::string("Patch/write ") + v.name,
            [v](benchmark::State& s) { WritePatch(s, v.sizes, v.extended); },
            [v]() -> const std::string& { return PatchText(v.sizes, v.extended); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
