// Reading, writing and copying a settings tree the size of a full engine configuration,
// next to a plain copy of the same text as the floor.
#include "config/clsConfiguration.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string EngineSizedText() {
    clsConfiguration config;
    SettingsMap& root = *config.Root(true);
    root.add("type", SettingsValue::Text("Zembrak3 engine configuration file"));
    auto section = [&](const std::string& name, int count, auto value) {
        SettingsValue map = SettingsValue::NewMap();
        for (int i = 0; i < count; ++i) map.map()->add(std::to_string(i), value(i));
        root.add(name, map);
    };
    section("things", 137, [](int i) { return SettingsValue::Text("Thing number " + std::to_string(i)); });
    section("flags", 32, [](int i) { return SettingsValue::Text("FLAG" + std::to_string(i)); });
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

const std::string& Text() {
    static const std::string text = EngineSizedText();
    return text;
}

void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = Text();
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_PlainCopy);

void BM_InputConfiguration(benchmark::State& state) {
    for (auto _ : state) {
        clsConfiguration config;
        config.InputConfiguration(Text());
        benchmark::DoNotOptimize(config.Root(true)->size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_InputConfiguration);

void BM_OutputConfiguration(benchmark::State& state) {
    clsConfiguration config;
    config.InputConfiguration(Text());
    for (auto _ : state) {
        std::string out = config.OutputConfiguration("\r\n", true);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_OutputConfiguration);

void BM_RootDeepCopy(benchmark::State& state) {
    clsConfiguration config;
    config.InputConfiguration(Text());
    for (auto _ : state) benchmark::DoNotOptimize(config.Root(false)->size());
}
BENCHMARK(BM_RootDeepCopy);

} // namespace
