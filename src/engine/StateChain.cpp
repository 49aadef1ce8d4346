/*
 * Follows the links between states, from things and weapons through next frames and jump
 * arguments, to find which states are reached, unused or spare, and to duplicate a thing or weapon
 * with states of its own. Duplicating runs in steps: a plan is worked out without changing the
 * tables, GrowFor makes room for a thing's plan, and the Apply functions then write it. A plan
 * holds state numbers, so it fits only the tables it was made from, and these must not be edited
 * in between.
 */
#include "engine/StateChain.h"

#include "core/modParse.h"
#include "engine/EngineState.h"
#include "engine/TableGrowth.h"

#include <algorithm>

namespace stateChain {

// The single list of a thing's links into the state table. Seeding, the search for unused states
// and relinking after a copy all use it, so a link missing here would leave its states looking
// unused.
const std::array<int32_t ThingRecord::*, 8> kThingStateFields{
    &ThingRecord::farAttackFrame,   &ThingRecord::deathFrame,       &ThingRecord::explodingFrame,
    &ThingRecord::closeAttackFrame, &ThingRecord::firstMovingFrame, &ThingRecord::injuryFrame,
    &ThingRecord::respawnFrame,     &ThingRecord::initialFrame};
const std::array<int32_t WeaponRecord::*, 5> kWeaponStateFields{
    &WeaponRecord::bobbingFrame, &WeaponRecord::deselectFrame, &WeaponRecord::firingFrame,
    &WeaponRecord::selectFrame, &WeaponRecord::shootingFrame};
// The index is the argument's position, so 0 is args1 and 7 is args8; Links stores these indexes.
const std::array<int32_t StateRecord::*, 8> kArgumentFields{
    &StateRecord::args1, &StateRecord::args2, &StateRecord::args3, &StateRecord::args4,
    &StateRecord::args5, &StateRecord::args6, &StateRecord::args7, &StateRecord::args8};

namespace {

bool Inside(const EngineTables& tables, int32_t state) {
    return state >= 0 && static_cast<size_t>(state) < tables.states.size();
}

} // namespace

// Stores for an action the position of its argument named "state". With the arguments "chance" and
// "state", the position is 1 and the target is read from args2. Arguments past the eighth have no
// field and are skipped.
Links::Links(const EngineValues& engine) {
    // The actions that go to another state name it in their "state" argument.
    if (const SettingsMapPtr& arguments = engine.actionArguments)
        for (const auto& [action, names] : *arguments)
            for (size_t n = 0; names.isMap() && n < names.map()->size() && n < kArgumentFields.size(); ++n)
                if (names.map()->keyAt(n) == "state")
                    jumpArguments_.emplace(modParse::LeadingInt32(action), n);
}

// The field depends on the action the state has in the given tables at the time of the call, so
// the same state can give another answer once its action changes. Null means that it does not
// jump.
int32_t StateRecord::*Links::jumpField(const EngineTables& tables, int32_t state) const {
    if (jumpArguments_.empty() || !Inside(tables, state)) return nullptr;
    const auto s = static_cast<size_t>(state);
    if (s >= tables.stateActions.size()) return nullptr;
    const auto jump = jumpArguments_.find(tables.stateActions[s]);
    return jump == jumpArguments_.end() ? nullptr : kArgumentFields[jump->second];
}

// An unset argument gives -1 like a state that does not jump. Callers can pass the result on
// unchecked, because Inside rejects negative numbers.
int32_t Links::jumpTarget(const EngineTables& tables, int32_t state) const {
    const auto field = jumpField(tables, state);
    if (!field) return -1;
    const int32_t target = tables.states[static_cast<size_t>(state)].*field;
    return target == kUnsetValue ? -1 : target;
}

std::vector<int32_t> ThingSeeds(const ThingRecord& thing) {
    std::vector<int32_t> seeds;
    for (const auto field : kThingStateFields) seeds.push_back(thing.*field);
    return seeds;
}

std::vector<int32_t> WeaponSeeds(const WeaponRecord& weapon) {
    std::vector<int32_t> seeds;
    for (const auto field : kWeaponStateFields) seeds.push_back(weapon.*field);
    return seeds;
}

// Returns the seeds and everything they lead to, in ascending order without duplicates. States
// marked in stop are included but not followed. Seeds outside the table are dropped.
std::vector<int32_t> Reach(const EngineTables& tables, const Links& links, std::span<const int32_t> seeds,
                           const std::vector<char>* stop) {
    std::vector<char> seen(tables.states.size(), 0);
    std::vector<int32_t> reached;
    const auto add = [&](int32_t s) {
        if (!Inside(tables, s) || seen[static_cast<size_t>(s)]) return;
        seen[static_cast<size_t>(s)] = 1;
        reached.push_back(s);
    };
    for (const int32_t s : seeds) add(s);
    // The list serves as its own work queue: add appends while the loop runs, so it must go by
    // index and read the size anew each time. The seen marks end cycles: with 5 -> 6 -> 5, the
    // second 5 is not added again.
    for (size_t i = 0; i < reached.size(); ++i) {
        const int32_t s = reached[i];
        if (stop && static_cast<size_t>(s) < stop->size() && (*stop)[static_cast<size_t>(s)]) continue;
        add(tables.states[static_cast<size_t>(s)].nextFrame);
        add(links.jumpTarget(tables, s));
    }
    // ChainCopy::relinked searches the originals by halves, so this order must be kept.
    std::sort(reached.begin(), reached.end());
    return reached;
}

std::vector<int32_t> UnusedStates(const EngineTables& tables, const Links& links) {
    const size_t count = tables.states.size();
    std::vector<char> used(count, 0);
    const auto mark = [&](int32_t s) {
        if (Inside(tables, s)) used[static_cast<size_t>(s)] = 1;
    };
    for (const ThingRecord& t : tables.things)
        for (const auto field : kThingStateFields) mark(t.*field);
    for (const WeaponRecord& w : tables.weapons)
        for (const auto field : kWeaponStateFields) mark(w.*field);
    // Referred to by any other state counts, used or not: of an unused chain only its
    // head shows.
    for (size_t s = 0; s < count; ++s) {
        const auto self = static_cast<int32_t>(s);
        // A state that names itself does not count as used by that, otherwise a spare state
        // looping on itself could not be found.
        for (const int32_t target : {tables.states[s].nextFrame, links.jumpTarget(tables, self)})
            if (target != self) mark(target);
    }
    std::vector<int32_t> unused;
    for (size_t s = 0; s < count; ++s)
        if (!used[s]) unused.push_back(static_cast<int32_t>(s));
    return unused;
}

// Narrows the unused states to those that loop on themselves and have no action. State 0 is left
// out because it ends a sequence, and a state beyond the action list counts as having no action.
std::vector<int32_t> SpareStates(const EngineTables& tables, const Links& links) {
    std::vector<int32_t> spare;
    for (const int32_t s : UnusedStates(tables, links)) {
        const auto i = static_cast<size_t>(s);
        if (s != 0 && tables.states[i].nextFrame == s &&
            (i >= tables.stateActions.size() || tables.stateActions[i] == 0))
            spare.push_back(s);
    }
    return spare;
}

// Follows next frames only, not jumps. A sequence that loops is cut off by count, so 5 -> 6 -> 5
// with a count of 4 gives 5, 6, 5, 6.
std::vector<Step> PlaySequence(const EngineTables& tables, int32_t start, size_t count) {
    std::vector<Step> steps;
    int32_t state = start;
    while (steps.size() < count && state != 0 && Inside(tables, state)) {
        const StateRecord& record = tables.states[static_cast<size_t>(state)];
        steps.push_back({state, record.duration});
        // A negative duration holds the state forever, so it is the last step and its next frame
        // is not followed.
        if (record.duration < 0) break;
        state = record.nextFrame;
    }
    return steps;
}

// Originals and copies are paired by index. With originals 10, 12 and copies 50, 51, state 12
// becomes 51, while 11 has no copy and comes back unchanged, which keeps links to shared states
// intact.
int32_t ChainCopy::relinked(int32_t state) const {
    const auto at = std::lower_bound(originals.begin(), originals.end(), state);
    if (at == originals.end() || *at != state) return state;
    const auto n = static_cast<size_t>(at - originals.begin());
    return n < copies.size() ? copies[n] : state;
}

ChainCopy PlanCopy(const EngineTables& tables, const Links& links, std::span<const int32_t> seeds,
                   std::span<const int32_t> ownThings, std::span<const int32_t> ownWeapons, bool grows) {
    // What the other things and weapons reach stays shared.
    std::vector<int32_t> otherSeeds;
    for (size_t t = 0; t < tables.things.size(); ++t)
        if (std::find(ownThings.begin(), ownThings.end(), static_cast<int32_t>(t)) == ownThings.end())
            for (const auto field : kThingStateFields) otherSeeds.push_back(tables.things[t].*field);
    for (size_t w = 0; w < tables.weapons.size(); ++w)
        if (std::find(ownWeapons.begin(), ownWeapons.end(), static_cast<int32_t>(w)) == ownWeapons.end())
            for (const auto field : kWeaponStateFields) otherSeeds.push_back(tables.weapons[w].*field);
    std::vector<char> shared(tables.states.size(), 0);
    for (const int32_t s : Reach(tables, links, otherSeeds)) shared[static_cast<size_t>(s)] = 1;
    // State 0 stands for "no state", so it must not be copied even if nothing else refers to it.
    // It is also taken out of the kept list below.
    if (!shared.empty()) shared[0] = 1;

    ChainCopy copy;
    // Stops at shared states: what follows one is reached by the others too, so it needs no copy.
    // Reach returns ascending numbers, so both lists stay sorted.
    for (const int32_t s : Reach(tables, links, seeds, &shared))
        (shared[static_cast<size_t>(s)] ? copy.kept : copy.originals).push_back(s);
    copy.kept.erase(std::remove(copy.kept.begin(), copy.kept.end(), 0), copy.kept.end());
    std::vector<int32_t> free = SpareStates(tables, links);
    copy.available = free.size();
    // Spare states are used before new ones. With 5 originals, 3 spare states and a growing table
    // of 100, the copies are the 3 spare ones, then 100 and 101, and added ends at 2. Without
    // enough room the copies stay fewer than the originals.
    free.resize(std::min(free.size(), copy.originals.size()));
    copy.copies = std::move(free);
    if (grows) {
        const auto room = static_cast<size_t>(
            std::max<int64_t>(0, modTables::kMaxGrownEntries - static_cast<int64_t>(tables.states.size())));
        copy.available += room;
        for (size_t next = tables.states.size();
             copy.copies.size() < copy.originals.size() && copy.added < room; ++next, ++copy.added)
            copy.copies.push_back(static_cast<int32_t>(next));
    }
    return copy;
}

void ApplyCopy(EngineTables& tables, const Links& links, const ChainCopy& copy) {
    if (!copy.enough()) return;
    // Read every original before writing: a copy may land where a later original is read.
    std::vector<StateRecord> records;
    std::vector<int32_t> actions;
    for (const int32_t s : copy.originals) {
        const auto i = static_cast<size_t>(s);
        records.push_back(tables.states[i]);
        actions.push_back(i < tables.stateActions.size() ? tables.stateActions[i] : 0);
    }
    for (size_t n = 0; n < copy.copies.size(); ++n) {
        const auto target = static_cast<size_t>(copy.copies[n]);
        StateRecord record = records[n];
        record.nextFrame = copy.relinked(record.nextFrame);
        tables.states[target] = record;
        if (target < tables.stateActions.size()) tables.stateActions[target] = actions[n];
        // The jump field is looked up in the target, so the action must have been written just
        // before. The value comes from the saved record, whose jump still names the original
        // state.
        if (const auto field = links.jumpField(tables, copy.copies[n]); field && record.*field != kUnsetValue)
            tables.states[target].*field = copy.relinked(record.*field);
    }
}

// Returns the first thing, numbered from 0, that still equals its default, has no positive ID
// number, is not named as reserved and has 0 in all eight state fields; -1 when there is none.
int32_t FreeThing(const EngineTables& patch, const EngineTables& defaults) {
    for (size_t t = 0; t < patch.things.size() && t < defaults.things.size(); ++t) {
        const ThingRecord& thing = patch.things[t];
        // Without states and an editor number, no map places it and nothing spawns it.
        if (!(thing == defaults.things[t]) || thing.idNumber > 0) continue;
        // The rows between an engine's own things and the spare ones are kept for engines.
        if (t < patch.thingNames.size() && patch.thingNames[t].rfind("Reserved ", 0) == 0) continue;
        const auto seeds = ThingSeeds(thing);
        if (std::all_of(seeds.begin(), seeds.end(), [](int32_t s) { return s == 0; }))
            return static_cast<int32_t>(t);
    }
    return -1;
}

ThingDuplicate PlanThingDuplicate(const EngineTables& patch, const EngineTables& defaults, const Links& links,
                                  int32_t thing, bool grows) {
    ThingDuplicate plan;
    if (thing < 0 || static_cast<size_t>(thing) >= patch.things.size()) return plan;
    plan.source = thing;
    plan.target = FreeThing(patch, defaults);
    // A new row is planned only when no free one exists. With 150 things the target is 150, one
    // past the end until GrowFor has run.
    if (plan.target < 0 && grows && static_cast<int64_t>(patch.things.size()) < modTables::kMaxGrownEntries) {
        plan.target = static_cast<int32_t>(patch.things.size());
        plan.newThing = true;
    }
    const std::vector<int32_t> own{thing};
    plan.states =
        PlanCopy(patch, links, ThingSeeds(patch.things[static_cast<size_t>(thing)]), own, {}, grows);
    return plan;
}

bool GrowFor(EngineState& program, const ThingDuplicate& plan) {
    if (!plan.possible()) return false;
    if (!modTables::EnsureEntry(program, Refers::Thing, plan.target)) return false;
    // Only the highest copy is requested, so copies 40, 100 and 101 lead to one request, for 101.
    // A plan without copies asks for no states.
    const auto last = std::max_element(plan.states.copies.begin(), plan.states.copies.end());
    return last == plan.states.copies.end() || modTables::EnsureEntry(program, Refers::State, *last);
}

void ApplyThingDuplicate(EngineTables& tables, const Links& links, const ThingDuplicate& plan) {
    if (!plan.possible() || static_cast<size_t>(plan.target) >= tables.things.size()) return;
    // Checked before the first write, so that a table too small for the plan is left unchanged.
    for (const int32_t s : plan.states.copies)
        if (static_cast<size_t>(s) >= tables.states.size()) return; // GrowFor first
    ApplyCopy(tables, links, plan.states);
    ThingRecord thing = tables.things[static_cast<size_t>(plan.source)];
    // Links to copied states move to the copies; those to kept states and 0 stay as they are. The
    // other fields carry over from the source, ID number included.
    for (const auto field : kThingStateFields) thing.*field = plan.states.relinked(thing.*field);
    tables.things[static_cast<size_t>(plan.target)] = thing;
}

WeaponDuplicate PlanWeaponDuplicate(const EngineTables& tables, const Links& links, int32_t source,
                                    int32_t target) {
    WeaponDuplicate plan;
    const size_t count = tables.weapons.size();
    if (source < 0 || target < 0 || static_cast<size_t>(source) >= count ||
        static_cast<size_t>(target) >= count)
        return plan;
    plan.source = source;
    plan.target = target;
    // The target counts as the plan's own because its links are about to be overwritten, so states
    // that only it shares with the source do not count as shared. No thing is listed as own, so
    // states reached by things are kept.
    const std::vector<int32_t> own{source, target};
    plan.states = PlanCopy(tables, links, WeaponSeeds(tables.weapons[static_cast<size_t>(source)]), {}, own);
    return plan;
}

void ApplyWeaponDuplicate(EngineTables& tables, const Links& links, const WeaponDuplicate& plan) {
    if (!plan.possible()) return;
    ApplyCopy(tables, links, plan.states);
    WeaponRecord weapon = tables.weapons[static_cast<size_t>(plan.source)];
    // The target takes over the whole source record, ammo type included, with only its five state
    // links adjusted.
    for (const auto field : kWeaponStateFields) weapon.*field = plan.states.relinked(weapon.*field);
    tables.weapons[static_cast<size_t>(plan.target)] = weapon;
}

} // namespace stateChain
