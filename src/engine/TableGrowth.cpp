/*
 * Lengthens the thing, state, sound and sprite tables on demand and checks the names meant for
 * them. EnsureEntry is the gate: it accepts an index that exists, refuses one that the engine or
 * the limit rules out, and otherwise has Grow bring the default and the patch tables up to the
 * same count. Grow lengthens the parallel lists of a kind, such as records and names, together, so
 * that one index fits them all. AddEntry takes the same path with the first free index.
 */
#include "engine/TableGrowth.h"

#include "engine/EngineState.h"

#include <algorithm>

namespace modTables {
namespace {

// Engines show a new state as the invisible placeholder sprite.
constexpr std::string_view kPlaceholderSprite = "TNT1";

// Falls back to sprite 0 when the table has no such name, so the result is never negative.
int32_t PlaceholderSprite(const EngineTables& tables) {
    const auto& names = tables.spriteNames;
    const auto hit = std::find(names.begin(), names.end(), kPlaceholderSprite);
    return hit == names.end() ? 0 : static_cast<int32_t>(hit - names.begin());
}

// Only lengthens: a list that is already longer keeps its size and contents.
template <typename T> void GrowTo(std::vector<T>& table, size_t count, const T& value) {
    if (table.size() < count) table.resize(count, value);
}

void GrowStates(EngineTables& t, size_t count) {
    if (t.states.size() < count) {
        // Built once, so the sprite names are searched a single time however many states are
        // added.
        const StateRecord blank = NewStateRecord(t, 0);
        t.states.reserve(count);
        while (t.states.size() < count) {
            t.states.push_back(blank);
            // Each new state follows itself: the one added at index 1000 gets 1000, as the size is
            // 1001 by then.
            t.states.back().nextFrame = static_cast<int32_t>(t.states.size() - 1);
        }
    }
    // Outside the test above, so the actions catch up even where there are enough states already.
    GrowTo(t.stateActions, count, 0);
}

void Grow(EngineTables& t, Refers table, size_t count) {
    switch (table) {
    case Refers::Nothing:
        return;
    case Refers::Thing:
        GrowTo(t.things, count, NewThingRecord());
        GrowTo(t.thingNames, count, std::string());
        GrowTo(t.thingExtras, count, ThingExtraRecord{});
        return;
    case Refers::State:
        return GrowStates(t, count);
    case Refers::Sound:
        GrowTo(t.sounds, count, NewSoundRecord());
        GrowTo(t.soundNames, count, StoredSoundName({}));
        return;
    case Refers::Sprite:
        // Unnamed, as a table file holds an entry without a name.
        GrowTo(t.spriteNames, count, std::string(4, '\0'));
        GrowTo(t.spriteValues, count, 0);
        return;
    }
}

} // namespace

ThingRecord NewThingRecord() {
    return ThingRecord{}; // its MBF21 fields already hold a new thing's values
}

StateRecord NewStateRecord(const EngineTables& tables, size_t index) {
    StateRecord r;
    r.spriteNumber = PlaceholderSprite(tables);
    r.duration = -1;
    r.nextFrame = static_cast<int32_t>(index);
    return r;
}

SoundRecord NewSoundRecord() {
    SoundRecord r;
    r.priority = 127;
    r.negOne1 = -1; // pitch
    r.negOne2 = -1; // volume
    return r;
}

size_t TableSize(const EngineTables& tables, Refers table) {
    switch (table) {
    case Refers::Nothing:
        return 0;
    case Refers::Thing:
        return tables.things.size();
    case Refers::State:
        return tables.states.size();
    case Refers::Sound:
        return tables.sounds.size();
    case Refers::Sprite:
        return tables.spriteNames.size();
    }
    return 0;
}

bool EnsureEntry(EngineState& program, Refers table, int64_t index) {
    if (index < 0 || table == Refers::Nothing) return false;
    if (static_cast<uint64_t>(index) < TableSize(program.patchTables, table)) return true;
    // The last index accepted is 262143, which makes 262144 entries.
    if (!program.engine.growingTables || index >= kMaxGrownEntries) return false;
    const size_t count = static_cast<size_t>(index) + 1;
    Grow(program.defaultTables, table, count);
    Grow(program.patchTables, table, count);
    return true;
}

std::optional<size_t> AddEntry(EngineState& program, Refers table) {
    const size_t next = TableSize(program.patchTables, table);
    if (!EnsureEntry(program, table, static_cast<int64_t>(next))) return std::nullopt;
    return next;
}

std::string GrowthLimitText() {
    return "beyond the " + std::to_string(kMaxGrownEntries) + " entries a table can grow to";
}

// A name line must read back as it was written.
std::string CharacterProblem(std::string_view name) {
    // Bytes above 127 are refused whether char is signed or not: they are either negative, and so
    // below the blank, or above "~".
    for (const char c : name)
        if (c <= ' ' || c > '~' || c == '=' || c == '#') return "a lump name holds no blanks, \"=\" or \"#\"";
    return {};
}

std::string SpriteNameProblem(std::string_view name) {
    if (name.size() != 4) return "a sprite name has 4 characters";
    return CharacterProblem(name);
}

std::string SoundNameProblem(std::string_view name) {
    if (name.empty() || name.size() > 6) return "a sound name has 1 to 6 characters";
    return CharacterProblem(name);
}

std::string StoredSoundName(std::string_view name) {
    // Longer names are cut and shorter ones padded: "pop" becomes three letters and three NULs,
    // while a name of 6 letters has no NUL at its end.
    std::string stored(name.substr(0, 6));
    stored.resize(6, '\0');
    return stored;
}

} // namespace modTables
