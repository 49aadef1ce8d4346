#pragma once
// The states a thing or a weapon runs through, the states nothing refers to, and copies
// of a chain of states into free ones with their links rewritten, as the state editor's
// filters, the duplicate commands and the animated previews use them.
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct EngineState;

namespace stateChain {

// The state fields of a thing and of a weapon, in the order a chain is collected.
extern const std::array<int32_t ThingRecord::*, 8> kThingStateFields;
extern const std::array<int32_t WeaponRecord::*, 5> kWeaponStateFields;
// A state's Args fields, Args1 first.
extern const std::array<int32_t StateRecord::*, 8> kArgumentFields;

// Per action value, the Args position (0 for Args1) of the state that action goes to.
class Links {
public:
    Links() = default;
    explicit Links(const EngineValues& engine);

    // The state `state` goes to by its action's Args, -1 for none.
    int32_t jumpTarget(const EngineTables& tables, int32_t state) const;
    // Its Args field that names that state, null for none.
    int32_t StateRecord::*jumpField(const EngineTables& tables, int32_t state) const;

private:
    std::unordered_map<int32_t, size_t> jumpArguments_;
};

std::vector<int32_t> ThingSeeds(const ThingRecord& thing);
std::vector<int32_t> WeaponSeeds(const WeaponRecord& weapon);

// Every state the seeds reach by next states and Args, ascending. Numbers outside the
// table are not followed; states marked in `stop` are listed but not followed.
std::vector<int32_t> Reach(const EngineTables& tables, const Links& links, std::span<const int32_t> seeds,
                           const std::vector<char>* stop = nullptr);

// The states no thing, weapon or other state refers to, ascending. A state naming itself
// (the free states of the longer tables do) does not count as referred to.
std::vector<int32_t> UnusedStates(const EngineTables& tables, const Links& links);

// The unused states that can take a copy: without an action, naming themselves as next
// state, as the free states of the longer tables are. Other unused states may still be
// reached by the engine itself (a weapon's second flash, say), so they are left alone.
std::vector<int32_t> SpareStates(const EngineTables& tables, const Links& links);

// One step of a played sequence: the state shown and for how many tics (-1: for good).
struct Step {
    int32_t state;
    int32_t tics;
};
// The first `count` steps from `start` as the game plays them: each state for its
// duration, then its next state. It ends at a state that lasts for good, at state 0 (the
// thing is gone) or at a number outside the table.
std::vector<Step> PlaySequence(const EngineTables& tables, int32_t start, size_t count);

// A copy of a chain of states into free states.
struct ChainCopy {
    std::vector<int32_t> originals; // the states copied, ascending
    std::vector<int32_t> copies;    // where each goes, in the same order
    // States outside the copy that its links keep pointing at (shared with another thing
    // or weapon), ascending; state 0 is not listed.
    std::vector<int32_t> kept;
    size_t available = 0; // free states there were, new ones of a growing table included
    size_t added = 0;     // copies that go to new states at the table's end
    bool enough() const { return copies.size() == originals.size(); }
    // Where a link to `state` points in the copy.
    int32_t relinked(int32_t state) const;
};

// Plans the copy of every state that `seeds` reach, except state 0 and the states the
// other things and weapons (all but those listed) also reach, which stay shared. Copies
// go to the spare states in ascending order; without enough, `copies` stays short.
// With `grows` (an engine whose tables grow), what the spare states lack goes to new
// states after the last.
ChainCopy PlanCopy(const EngineTables& tables, const Links& links, std::span<const int32_t> seeds,
                   std::span<const int32_t> ownThings, std::span<const int32_t> ownWeapons,
                   bool grows = false);
// Writes the planned copies with their next states and Args relinked; the planned
// actions go with them. Nothing happens unless the plan has enough states.
void ApplyCopy(EngineTables& tables, const Links& links, const ChainCopy& copy);

// A thing slot nothing uses: as the engine has it, without states or an editor number
// (a teleport destination has no states, but has its number), and not one of the rows
// the tables name "Reserved Thing N".
// The lowest one, -1 when there is none.
int32_t FreeThing(const EngineTables& patch, const EngineTables& defaults);

struct ThingDuplicate {
    int32_t source = -1, target = -1; // table indexes
    bool newThing = false;            // the target is added at the table's end
    ChainCopy states;
    bool possible() const { return target >= 0 && states.enough(); }
};
// With `grows`, a thing table without a spare slot takes a new thing.
ThingDuplicate PlanThingDuplicate(const EngineTables& patch, const EngineTables& defaults, const Links& links,
                                  int32_t thing, bool grows = false);
// Makes the new entries a plan uses, in the default and the patch tables; false when
// the tables cannot take them.
bool GrowFor(EngineState& program, const ThingDuplicate& plan);
// Copies the thing and its states; its state fields point at the copies. Nothing happens
// unless the plan is possible.
void ApplyThingDuplicate(EngineTables& tables, const Links& links, const ThingDuplicate& plan);

// A weapon's record and states copied onto a weapon (itself, to give it states of its
// own), whose state fields then point at the copies.
struct WeaponDuplicate {
    int32_t source = -1, target = -1;
    ChainCopy states;
    bool possible() const { return source >= 0 && target >= 0 && states.enough(); }
};
WeaponDuplicate PlanWeaponDuplicate(const EngineTables& tables, const Links& links, int32_t source,
                                    int32_t target);
void ApplyWeaponDuplicate(EngineTables& tables, const Links& links, const WeaponDuplicate& plan);

} // namespace stateChain
