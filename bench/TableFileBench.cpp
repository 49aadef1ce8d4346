// Reading and writing a table file of a full-size engine, next to a plain copy of the
// same number of bytes as the floor.
#include "BenchSupport.h"

#include "engine/TableFile.h"

namespace {

// Builds engine tables with made-up contents and times turning them into file bytes and back. The
// read benchmark parses one cached file made from these tables, while the write benchmark
// serializes a set built before its loop. Both pass the same flag and measure their throughput by
// the cached file's size, and that file is also the block copied for the floor.
EngineTables FullSizeTables() {
    EngineTables t;
    int32_t next = 0;
    // Walks a field list of member pointers and gives each field the next number. The counter is
    // shared by reference across the record kinds, so values keep rising from one record to the
    // next.
    auto fill = [&](auto& record, const auto& fields) {
        for (const auto& f : fields) record.*f.member = next++;
    };
    // Names, records and extras are added together so that index i means the same thing in all
    // three lists.
    for (int i = 0; i < 137; ++i) {
        t.thingNames.push_back("Thing " + std::to_string(i));
        t.things.emplace_back();
        fill(t.things.back(), kThingFields);
        t.thingExtras.emplace_back();
    }
    for (int i = 0; i < 967; ++i) {
        t.states.emplace_back();
        fill(t.states.back(), kStateFields);
        // Cycles through 0 to 74, so action numbers repeat: states 0, 75 and 150 all get 0.
        t.stateActions.push_back(i % 75);
    }
    for (int i = 0; i < 109; ++i) {
        // Starting at 100 keeps the names equally long, snd100 to snd208.
        t.soundNames.push_back("snd" + std::to_string(100 + i));
        t.sounds.emplace_back();
        fill(t.sounds.back(), kSoundFields);
    }
    for (int i = 0; i < 138; ++i) {
        t.spriteValues.push_back(next++);
        t.spriteNames.push_back("S" + std::to_string(100 + i));
    }
    for (int i = 0; i < 1000; ++i) {
        std::string text = "Engine text number " + std::to_string(i) + ", long enough to be a message.";
        // The stored length is taken from the text itself, so the two agree.
        t.strings.push_back({next++, static_cast<int32_t>(text.size()), text});
    }
    for (int i = 0; i < 9; ++i) {
        t.weaponNames.push_back("Weapon " + std::to_string(i));
        t.weapons.emplace_back();
        fill(t.weapons.back(), kWeaponFields);
    }
    for (int i = 0; i < 4; ++i) {
        t.ammoNames.push_back("Ammo " + std::to_string(i));
        t.ammo.emplace_back();
        fill(t.ammo.back(), kAmmoFields);
    }
    // The 6 is the length of each cheat, from idch10 to idch26.
    for (int i = 0; i < 17; ++i) t.cheats.push_back({6, "idch" + std::to_string(10 + i), next++});
    return t;
}

const std::string& FullSizeFile() {
    static const std::string bytes = modTables::SerializeTableFile(FullSizeTables(), false);
    return bytes;
}

void ReadTableFile(benchmark::State& state) {
    const std::string& bytes = FullSizeFile();
    // Empty tables, passed as the shape to each parse.
    const EngineTables shape;
    for (auto _ : state) {
        auto tables = modTables::ParseTableFile(bytes, false, shape);
        if (!tables) state.SkipWithError("table file refused");
        benchmark::DoNotOptimize(tables);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
Z3_BENCHMARK_WITH_COPY("TableFile/read", ReadTableFile, FullSizeFile);

void WriteTableFile(benchmark::State& state) {
    const EngineTables tables = FullSizeTables();
    for (auto _ : state) {
        std::string bytes = modTables::SerializeTableFile(tables, false);
        benchmark::DoNotOptimize(bytes);
    }
    // The cached file comes from the same tables and flag, so its size is what one iteration
    // writes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FullSizeFile().size()));
}
Z3_BENCHMARK_WITH_COPY("TableFile/write", WriteTableFile, FullSizeFile);

} // namespace
