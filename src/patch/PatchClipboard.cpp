/*
 * Turns selected entries into patch text and puts such text onto other entries. Both directions
 * use a Scratch, a second engine state whose patch tables start equal to the default ones, so that
 * whatever differs there is what the text sets. EntriesText copies entries in and has
 * PatchFileText write them; PasteEntries has ReadPatchBytes fill one, lists the entries that
 * differ and merges them onto the targets in order. The program's own data is written only after
 * all tests have passed. Par times take a separate path, as they live in the patch values.
 */
#include "patch/PatchClipboard.h"

#include "engine/EngineState.h"
#include "engine/StateChain.h"

#include <algorithm>

namespace modPatchFiles {

namespace {

// A patch of its own on the same engine, its tables the engine's.
struct Scratch {
    // Declared before the state, which is constructed with it: members are initialised in the
    // order of declaration.
    SilentUserInterface ui;
    EngineState state{ui};
    explicit Scratch(const EngineState& program) {
        state.programFolder = program.programFolder;
        state.versionText = program.versionText;
        state.engine = program.engine;
        state.defaultTables = program.defaultTables;
        // The defaults, not the program's patch tables: changes to entries outside the selection
        // would otherwise count as differences too.
        state.patchTables = program.defaultTables;
        state.patch.patchFormat = program.patch.patchFormat;
        state.patch.patchEngineVersion = program.patch.patchEngineVersion;
    }
};

// The sign is tested before the cast, which would turn -1 into a huge index.
bool Inside(size_t size, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

// Copies entry `from` of one table into entry `to` of another, for each kind.
void CopyEntry(const EngineTables& source, EngineTables& target, EntryKind kind, int32_t from, int32_t to) {
    // Copies records only, not the names held in separate lists. Both indexes must already lie
    // inside their tables.
    const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
    switch (kind) {
    case EntryKind::Things:
        target.things[t] = source.things[f];
        break;
    case EntryKind::States:
        target.states[t] = source.states[f];
        // The action lives in a list of its own, whose size is tested apart from that of the
        // states.
        if (t < target.stateActions.size() && f < source.stateActions.size())
            target.stateActions[t] = source.stateActions[f];
        break;
    case EntryKind::Sounds:
        target.sounds[t] = source.sounds[f];
        break;
    case EntryKind::Weapons:
        target.weapons[t] = source.weapons[f];
        break;
    case EntryKind::Ammo:
        target.ammo[t] = source.ammo[f];
        break;
    case EntryKind::Strings:
        target.strings[t] = source.strings[f];
        break;
    case EntryKind::Pars:
        break; // the patch values hold them
    }
}

// Pars gives 0, which makes the copying loop of EntriesText pass over that kind.
size_t EntryCount(const EngineTables& tables, EntryKind kind) {
    switch (kind) {
    case EntryKind::Things:
        return tables.things.size();
    case EntryKind::States:
        return tables.states.size();
    case EntryKind::Sounds:
        return tables.sounds.size();
    case EntryKind::Weapons:
        return tables.weapons.size();
    case EntryKind::Ammo:
        return tables.ammo.size();
    case EntryKind::Strings:
        return tables.strings.size();
    case EntryKind::Pars:
        return 0;
    }
    return 0;
}

// Each field of `read` that differs from `engine`'s goes into `target`.
template <typename Record, typename Fields>
bool MergeFields(const Record& read, const Record& engine, Record& target, const Fields& fields) {
    // This tells whether the text sets something, not whether the target changed. A field read
    // with the engine's own value counts as not set, so the target keeps what it has there.
    bool any = false;
    for (const auto& field : fields)
        if (read.*field.member != engine.*field.member) {
            target.*field.member = read.*field.member;
            any = true;
        }
    return any;
}

// Puts what entry `from` of the read tables sets onto entry `to`; false when it sets
// nothing.
bool MergeEntry(const EngineState& read, EngineTables& target, EntryKind kind, int32_t from, int32_t to,
                bool onlyTest) {
    const EngineTables& r = read.patchTables;
    const EngineTables& d = read.defaultTables;
    EngineTables* into = &target;
    const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
    const FieldSet set = read.engine.fields;
    switch (kind) {
    case EntryKind::Things: {
        ThingRecord scratch;
        // In a test the fields go into a throwaway record and `to` is not used as an index, which
        // lets PasteEntries pass 0 for it.
        ThingRecord& out = onlyTest ? scratch : into->things[t];
        return MergeFields(r.things[f], d.things[f], out, FieldsOf(kThingRecordFields, set));
    }
    case EntryKind::States: {
        StateRecord scratch;
        StateRecord& out = onlyTest ? scratch : into->states[t];
        bool any = MergeFields(r.states[f], d.states[f], out, FieldsOf(kStateRecordFields, set));
        // The action is compared apart from the fields, so a state whose action alone differs
        // counts as set.
        if (f < r.stateActions.size() && f < d.stateActions.size() &&
            r.stateActions[f] != d.stateActions[f]) {
            if (!onlyTest && t < into->stateActions.size()) into->stateActions[t] = r.stateActions[f];
            any = true;
        }
        return any;
    }
    case EntryKind::Sounds: {
        SoundRecord scratch;
        return MergeFields(r.sounds[f], d.sounds[f], onlyTest ? scratch : into->sounds[t], kSoundFields);
    }
    case EntryKind::Weapons: {
        WeaponRecord scratch;
        return MergeFields(r.weapons[f], d.weapons[f], onlyTest ? scratch : into->weapons[t],
                           FieldsOf(kWeaponRecordFields, set));
    }
    case EntryKind::Ammo: {
        AmmoRecord scratch;
        return MergeFields(r.ammo[f], d.ammo[f], onlyTest ? scratch : into->ammo[t], kAmmoFields);
    }
    case EntryKind::Strings:
        if (r.strings[f].text == d.strings[f].text) return false;
        if (!onlyTest) {
            into->strings[t].text = r.strings[f].text;
            into->strings[t].length = static_cast<int32_t>(r.strings[f].text.size());
        }
        return true;
    case EntryKind::Pars:
        return false;
    }
    return false;
}

// A run of states pasted elsewhere keeps its links inside the run: a next state (or an
// action's state argument) that named a state of the run, as the text gives the run,
// names the state it was pasted onto. Links leaving the run are left as pasted.
void RelinkPastedRun(const EngineState& read, EngineState& program, std::span<const int32_t> sources,
                     std::span<const int32_t> targets) {
    // With sources 10, 11, 12 and targets 50, 51, 52, a next state of 12 becomes 52, while one of
    // 20 stays 20. This has to run after the merge, which would otherwise overwrite the links with
    // the numbers of the text, and which brings in the actions that the jump test below compares.
    const stateChain::Links links(program.engine);
    const auto pastedOnto = [&](int32_t state) -> int32_t {
        // A binary search, so the sources must be in ascending order, as PasteEntries collects
        // them. The result -1 says that the state is not in the run.
        const auto at = std::lower_bound(sources.begin(), sources.end(), state);
        return at != sources.end() && *at == state ? targets[static_cast<size_t>(at - sources.begin())] : -1;
    };
    const EngineTables& r = read.patchTables;
    EngineTables& into = program.patchTables;
    for (size_t n = 0; n < sources.size(); ++n) {
        const auto f = static_cast<size_t>(sources[n]), t = static_cast<size_t>(targets[n]);
        const StateRecord& source = r.states[f];
        StateRecord& target = into.states[t];
        // The link comes from the read state, not from the target, so one that the text leaves at
        // the engine's value is redirected too when it names a state of the run.
        if (const int32_t next = pastedOnto(source.nextFrame); next >= 0) target.nextFrame = next;
        // Only where the pasted state runs the same action does its argument mean a state.
        const auto field = links.jumpField(r, sources[n]);
        if (!field || links.jumpField(into, targets[n]) != field) continue;
        if (const int32_t jump = pastedOnto(source.*field); jump >= 0) target.*field = jump;
    }
}

// Plurals, to fit the messages of PasteEntries, as in "The clipboard sets no ammo entries."
const char* KindName(EntryKind kind) {
    switch (kind) {
    case EntryKind::Things:
        return "things";
    case EntryKind::States:
        return "states";
    case EntryKind::Sounds:
        return "sounds";
    case EntryKind::Weapons:
        return "weapons";
    case EntryKind::Ammo:
        return "ammo entries";
    case EntryKind::Strings:
        return "strings";
    case EntryKind::Pars:
        return "par times";
    }
    return "entries";
}

} // namespace

std::string EntriesText(const EngineState& program, EntryKind kind, std::span<const int32_t> indexes) {
    Scratch scratch(program);
    if (kind == EntryKind::Pars) {
        PatchValues& pars = scratch.state.patch;
        // Filled in the order of `indexes`; numbers without a par time are left out.
        pars.parTimes.clear();
        for (const int32_t i : indexes)
            if (i < program.patch.parCount && Inside(program.patch.parTimes.size(), i))
                pars.parTimes.push_back(program.patch.parTimes[static_cast<size_t>(i)]);
        pars.parCount = static_cast<int32_t>(pars.parTimes.size());
        // The count is taken first, so the blank record put into an empty list is not counted.
        if (pars.parTimes.empty()) pars.parTimes.push_back({});
    }
    EngineTables& tables = scratch.state.patchTables;
    // The scratch has the size of the default tables, so the smaller count keeps an index valid on
    // both sides.
    const size_t count = std::min(EntryCount(program.patchTables, kind), EntryCount(tables, kind));
    for (const int32_t i : indexes)
        if (Inside(count, i)) CopyEntry(program.patchTables, tables, kind, i, i);
    const std::string text = PatchFileText(scratch.state, {});
    // The blocks begin after the two empty lines that end the information lines.
    const size_t blocks = text.find("\r\n\r\n\r\n");
    // Cuts off the 6 characters of the marker as well; without a marker the result is empty.
    return blocks == std::string::npos ? std::string() : text.substr(blocks + 6);
}

PasteResult PasteEntries(EngineState& program, EntryKind kind, std::span<const int32_t> targets,
                         std::string_view text) {
    PasteResult result;
    Scratch scratch(program);
    // Read into the scratch, so text that cannot be read leaves the program's tables untouched.
    if (!ReadPatchBytes(scratch.state, text, "clipboard", &result.problems, ReadMode::Import)) {
        result.refusal = "The clipboard holds no patch text.";
        return result;
    }
    // Problems that are not passedOver are dropped. If one remains, the paste stops and the result
    // carries the list in place of a refusal text.
    result.problems.erase(std::remove_if(result.problems.begin(), result.problems.end(),
                                         [](const PatchDiagnostic& d) { return !d.passedOver; }),
                          result.problems.end());
    if (!result.problems.empty()) return result;
    if (kind == EntryKind::Pars) {
        const PatchValues& read = scratch.state.patch;
        // A negative count is raised to 0 before the cast, and the size of the list limits it, so
        // the copying below stays inside the list.
        const size_t pars = std::min(static_cast<size_t>(std::max(read.parCount, 0)), read.parTimes.size());
        if (pars == 0) {
            result.refusal = "The clipboard sets no par times.";
            return result;
        }
        if (pars != targets.size()) {
            result.refusal = "The clipboard sets " + std::to_string(pars) + " par times, and " +
                             std::to_string(targets.size()) + " are selected to take them.";
            return result;
        }
        // All targets are tested before the first is written, so a refusal does not leave half of
        // the par times pasted.
        for (const int32_t t : targets)
            if (t >= program.patch.parCount || !Inside(program.patch.parTimes.size(), t)) {
                result.refusal = "Par time " + std::to_string(t) + " does not exist.";
                return result;
            }
        // Par times are replaced as whole records, while the other kinds take over only what
        // differs from the engine's values.
        for (size_t n = 0; n < pars; ++n)
            program.patch.parTimes[static_cast<size_t>(targets[n])] = read.parTimes[n];
        result.stored = true;
        return result;
    }
    const size_t count =
        std::min(EntryCount(scratch.state.patchTables, kind), EntryCount(program.patchTables, kind));
    // Filled by rising index, which pairs the lowest entry of the text with the first target and
    // gives RelinkPastedRun the sorted list it searches.
    std::vector<int32_t> sources;
    for (size_t i = 0; i < count; ++i)
        if (MergeEntry(scratch.state, program.patchTables, kind, static_cast<int32_t>(i), 0, true))
            sources.push_back(static_cast<int32_t>(i));
    if (sources.empty()) {
        result.refusal = std::string("The clipboard sets no ") + KindName(kind) + ".";
        return result;
    }
    if (sources.size() != targets.size()) {
        result.refusal = "The clipboard sets " + std::to_string(sources.size()) + " " + KindName(kind) +
                         ", and " + std::to_string(targets.size()) + " are selected to take them.";
        return result;
    }
    for (const int32_t t : targets)
        if (!Inside(count, t)) {
            result.refusal = "Entry " + std::to_string(t) + " is outside the table.";
            return result;
        }
    // A classic engine keeps each text in its own room: a longer one would not be read back.
    if (kind == EntryKind::Strings && !program.engine.extendedMode)
        for (size_t n = 0; n < sources.size(); ++n) {
            // The default length rounded down to a multiple of 4, plus 3: a text of 5 characters
            // has room for 7, one of 8 for 11. It is measured on the default text, so an earlier
            // change of the string does not alter its room.
            const size_t room =
                program.defaultTables.strings[static_cast<size_t>(targets[n])].text.size() / 4 * 4 + 3;
            if (scratch.state.patchTables.strings[static_cast<size_t>(sources[n])].text.size() > room) {
                result.refusal = "String " + std::to_string(targets[n]) + " has room for " +
                                 std::to_string(room) + " characters only.";
                return result;
            }
        }
    // Fields that the text does not set keep the target's present values, even those changed
    // earlier in the patch.
    for (size_t n = 0; n < sources.size(); ++n)
        MergeEntry(scratch.state, program.patchTables, kind, sources[n], targets[n], false);
    if (kind == EntryKind::States) RelinkPastedRun(scratch.state, program, sources, targets);
    result.stored = true;
    return result;
}

} // namespace modPatchFiles
