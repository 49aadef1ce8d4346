// Reading, writing and copying settings trees: one the size of a full engine
// configuration built in code, and the largest shipped engine configuration, each
// next to a plain copy of the same text as the floor.
#include "BenchSupport.h"

#include "config/clsConfiguration.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Builds 1631 entries in six sections (137 + 32 + 967 + 75 + 400 + 20) plus the type entry and
// returns them in written form, so the engine-sized benchmarks need no file on disk.
std::string EngineSizedText() {
    clsConfiguration config;
    SettingsMap& root = *config.Root(true);
    root.add("type", SettingsValue::Text("Zembrak3 engine configuration file"));
    // Each call brings a generator of its own type, hence the auto parameter; the keys are the
    // indices from "0" to count - 1.
    auto section = [&](const std::string& name, int count, auto value) {
        SettingsValue map = SettingsValue::NewMap();
        for (int i = 0; i < count; ++i) map.map()->add(std::to_string(i), value(i));
        root.add(name, map);
    };
    section("things", 137, [](int i) { return SettingsValue::Text("Thing number " + std::to_string(i)); });
    section("flags", 32, [](int i) { return SettingsValue::Text("FLAG" + std::to_string(i)); });
    // The numbers wrap at 75 to stay within the 75 descriptions below: entry 966 gets 966 % 75 =
    // 66.
    section("actions", 967, [](int i) { return SettingsValue::Double(i % 75); });
    section("descriptions", 75, [](int i) {
        return SettingsValue::Text("Action " + std::to_string(i) + " does \"this\"\nand that\\then.");
    });
    section("boomstrings", 400, [](int i) {
        return SettingsValue::Text("A message of the engine, number " + std::to_string(i) +
                                   ",\nwith a second line.");
    });
    section("misc", 20, [](int i) { return SettingsValue::Single(static_cast<float>(i) + 0.5f); });
    return config.OutputConfiguration("\r\n", true);
}

// Built on the first call and kept, so registration, which passes the function itself, does no
// work and the operation and its copy see the same bytes.
const std::string& Text() {
    static const std::string text = EngineSizedText();
    return text;
}

// The largest .cfg file in the program's config folder, looked up once. With no folder or no such
// file the path stays empty, FileBytes yields an empty string and Read and Write skip.
const std::string& ShippedText() {
    static const std::string bytes = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path largest;
        uintmax_t size = 0;
        for (fs::directory_iterator it(fs::path(Z3_PROGRAM_DIR) / "config", ec), end; !ec && it != end;
             it.increment(ec)) {
            const uintmax_t s = it->file_size(ec);
            // A failed file_size returns the largest uintmax_t, so ec has to be tested before the
            // size is compared. The failure does not end the scan, because a successful increment
            // clears ec before the loop condition reads it. Of equal sizes the first one met wins.
            if (!ec && it->path().extension() == ".cfg" && s > size) {
                largest = it->path();
                size = s;
            }
        }
        return bench::FileBytes(largest.string());
    }();
    return bytes;
}

// The shipped configuration after one read and one write. Its length is what WriteShipped
// produces, which can differ from that of the file, so this is the matching floor for writing.
const std::string& ShippedWritten() {
    static const std::string bytes = [] {
        clsConfiguration config;
        config.InputConfiguration(ShippedText());
        return config.OutputConfiguration("\r\n", true);
    }();
    return bytes;
}

void Read(benchmark::State& state, const std::string& text) {
    if (text.empty()) return state.SkipWithError("no engine configuration beside the program");
    for (auto _ : state) {
        // A fresh tree per iteration, so building and destroying it both count in the time.
        clsConfiguration config;
        config.InputConfiguration(text);
        benchmark::DoNotOptimize(config.Root(true)->size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

void Write(benchmark::State& state, const std::string& text) {
    if (text.empty()) return state.SkipWithError("no engine configuration beside the program");
    // Parsed once, ahead of the loop, so that only the output is timed.
    clsConfiguration config;
    config.InputConfiguration(text);
    size_t written = 0;
    for (auto _ : state) {
        std::string out = config.OutputConfiguration("\r\n", true);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the bytes produced, not those parsed; the tree does not change between iterations, so
    // the last size stands for each of them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

void InputConfiguration(benchmark::State& state) {
    Read(state, Text());
}
Z3_BENCHMARK_WITH_COPY("Configuration/read engine-sized", InputConfiguration, Text);

void OutputConfiguration(benchmark::State& state) {
    Write(state, Text());
}
Z3_BENCHMARK_WITH_COPY("Configuration/write engine-sized", OutputConfiguration, Text);

void RootDeepCopy(benchmark::State& state) {
    clsConfiguration config;
    config.InputConfiguration(Text());
    // The parse above is not timed; each pass measures one Root(false) call, where Read asks for
    // Root(true).
    for (auto _ : state) benchmark::DoNotOptimize(config.Root(false)->size());
}
Z3_BENCHMARK_WITH_COPY("Configuration/deep copy engine-sized", RootDeepCopy, Text);

void ReadShipped(benchmark::State& state) {
    Read(state, ShippedText());
}
Z3_BENCHMARK_WITH_COPY("Configuration/read shipped", ReadShipped, ShippedText);

void WriteShipped(benchmark::State& state) {
    Write(state, ShippedText());
}
Z3_BENCHMARK_WITH_COPY("Configuration/write shipped", WriteShipped, ShippedWritten);

} // namespace
