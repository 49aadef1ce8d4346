// The chains of states things and weapons run through, the free states, the sequence a
// preview plays and copies of a chain with their links rewritten, on the shipped tables.
#include "engine/StateChain.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

constexpr int32_t kImp = 11; // MT_TROOP, "Thing 12"
constexpr int32_t kImpFirstState = 442, kImpLastState = 474, kImpCorpse = 461;
// MBF21: the first spare thing (past the reserved rows) and the first free state.
constexpr int32_t kFirstSpareThing = 150, kFirstSpareState = 1076; // MT_EXTRA00
constexpr int32_t kAJumpIfHealthBelow = 98;                        // MBF21: Args1 is the state it goes to

struct Loaded {
    SilentUserInterface ui;
    Program program{ui};
    stateChain::Links links;
    explicit Loaded(const char* config) {
        EXPECT_TRUE(LoadShippedEngine(program, config)) << config;
        links = stateChain::Links(program.engine);
    }
    EngineTables& tables() { return program.patchTables; }
};

std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> out(static_cast<size_t>(last - first + 1));
    std::iota(out.begin(), out.end(), first);
    return out;
}

TEST(StateChain, TheImpReachesItsOwnStatesInEveryEngine) {
    for (const char* config : {"doom19.cfg", "mbf21.cfg"}) {
        Loaded l(config);
        const auto seeds = stateChain::ThingSeeds(l.tables().things[kImp]);
        std::vector<int32_t> expected = Range(kImpFirstState, kImpLastState);
        expected.insert(expected.begin(), 0); // its deaths end in state 0
        EXPECT_EQ(expected, stateChain::Reach(l.tables(), l.links, seeds)) << config;
    }
}

TEST(StateChain, ReachFollowsArgsAndStaysInsideTheTable) {
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    t.states[1500].nextFrame = 1501;
    t.states[1501].nextFrame = 1501;
    t.stateActions[1501] = kAJumpIfHealthBelow;
    t.states[1501].args1 = 1600;
    t.states[1600].nextFrame = 99999; // outside the table: not followed
    const std::vector<int32_t> seeds{1500, -4};
    EXPECT_EQ((std::vector<int32_t>{1500, 1501, 1600}), stateChain::Reach(t, l.links, seeds));
    // The same Args under an action without a state argument lead nowhere.
    t.stateActions[1501] = 0;
    EXPECT_EQ((std::vector<int32_t>{1500, 1501}), stateChain::Reach(t, l.links, seeds));
}

TEST(StateChain, UnusedStatesAreThoseNothingElseRefersTo) {
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    std::vector<int32_t> unused = stateChain::UnusedStates(t, l.links);
    // The free states of the longer table name themselves as next state, and are free.
    for (const int32_t s : {1076, 1089, 2000, 3999})
        EXPECT_TRUE(std::binary_search(unused.begin(), unused.end(), s)) << s;
    for (const int32_t s : {kImpFirstState, 444, kImpLastState})
        EXPECT_FALSE(std::binary_search(unused.begin(), unused.end(), s)) << s;
    // Of those, only the ones without an action that lead to themselves take copies: an
    // unused state of the engine's own (a second weapon flash) is reached by the engine.
    const std::vector<int32_t> spare = stateChain::SpareStates(t, l.links);
    EXPECT_EQ(kFirstSpareState, spare.front());
    EXPECT_EQ(3999, spare.back());
    EXPECT_TRUE(std::binary_search(unused.begin(), unused.end(), 56)); // S_CHAINFLASH2
    EXPECT_FALSE(std::binary_search(spare.begin(), spare.end(), 56));
    EXPECT_TRUE(stateChain::SpareStates(Loaded("doom19.cfg").tables(), l.links).empty());
    // Of a chain nothing refers to only the head is unused; an Args target counts as used.
    t.states[2000].nextFrame = 2001;
    t.stateActions[2002] = kAJumpIfHealthBelow;
    t.states[2002].args1 = 2003;
    unused = stateChain::UnusedStates(t, l.links);
    for (const auto& [s, free] :
         std::vector<std::pair<int32_t, bool>>{{2000, true}, {2001, false}, {2002, true}, {2003, false}})
        EXPECT_EQ(free, std::binary_search(unused.begin(), unused.end(), s)) << s;
}

TEST(StateChain, PlaysTheImpsWalkAsTheTablesSayAndStopsWhereTheGameDoes) {
    Loaded l("doom19.cfg");
    const EngineTables& t = l.tables();
    // S_TROO_RUN1..8 last 3 tics each on frames A A B B C C D D, then start again.
    const auto walk = stateChain::PlaySequence(t, t.things[kImp].firstMovingFrame, 10);
    ASSERT_EQ(10u, walk.size());
    const std::vector<int32_t> order{444, 445, 446, 447, 448, 449, 450, 451, 444, 445};
    for (size_t n = 0; n < walk.size(); ++n) {
        EXPECT_EQ(order[n], walk[n].state) << n;
        EXPECT_EQ(3, walk[n].tics) << n;
        EXPECT_EQ(static_cast<int32_t>(n % 8 / 2),
                  t.states[static_cast<size_t>(walk[n].state)].spriteSubnumber);
        EXPECT_EQ(
            "TROO",
            t.spriteNames[static_cast<size_t>(t.states[static_cast<size_t>(walk[n].state)].spriteNumber)]);
    }
    // The death ends on a corpse that lasts for good.
    const auto death = stateChain::PlaySequence(t, t.things[kImp].deathFrame, 100);
    ASSERT_EQ(5u, death.size());
    EXPECT_EQ(461, death.back().state);
    EXPECT_EQ(-1, death.back().tics);
    // A puff ends in state 0, which is not shown; numbers outside the table play nothing.
    const auto puff = stateChain::PlaySequence(t, 93, 100); // S_PUFF1
    ASSERT_FALSE(puff.empty());
    EXPECT_NE(0, puff.back().state);
    EXPECT_EQ(0, t.states[static_cast<size_t>(puff.back().state)].nextFrame);
    EXPECT_TRUE(stateChain::PlaySequence(t, 0, 10).empty());
    EXPECT_TRUE(stateChain::PlaySequence(t, 100000, 10).empty());
}

// Every copy holds the original's values, and its links stay inside the copy.
void ExpectFaithfulCopy(const EngineTables& before, const EngineTables& after,
                        const stateChain::ChainCopy& copy) {
    ASSERT_TRUE(copy.enough());
    for (size_t n = 0; n < copy.originals.size(); ++n) {
        const auto from = static_cast<size_t>(copy.originals[n]), to = static_cast<size_t>(copy.copies[n]);
        EXPECT_FALSE(std::binary_search(copy.originals.begin(), copy.originals.end(), copy.copies[n]));
        StateRecord expected = before.states[from];
        expected.nextFrame = copy.relinked(expected.nextFrame);
        EXPECT_EQ(expected.nextFrame == 0 ||
                      std::find(copy.copies.begin(), copy.copies.end(), expected.nextFrame) !=
                          copy.copies.end() ||
                      std::binary_search(copy.kept.begin(), copy.kept.end(), expected.nextFrame),
                  true)
            << "state " << to;
        EXPECT_EQ(expected.spriteNumber, after.states[to].spriteNumber);
        EXPECT_EQ(expected.spriteSubnumber, after.states[to].spriteSubnumber);
        EXPECT_EQ(expected.duration, after.states[to].duration);
        EXPECT_EQ(expected.nextFrame, after.states[to].nextFrame);
        EXPECT_EQ(before.stateActions[from], after.stateActions[to]);
        EXPECT_EQ(before.states[from], after.states[from]); // the original stays
    }
}

TEST(StateChain, DuplicatesTheImpIntoASpareThingAndFreeStates) {
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    const EngineTables before = t;
    const auto plan = stateChain::PlanThingDuplicate(t, l.program.defaultTables, l.links, kImp);
    ASSERT_TRUE(plan.possible());
    EXPECT_EQ(kFirstSpareThing, plan.target);
    // The corpse stays shared with the dead imp that maps place.
    std::vector<int32_t> own = Range(kImpFirstState, kImpLastState);
    own.erase(std::find(own.begin(), own.end(), kImpCorpse));
    EXPECT_EQ(own, plan.states.originals);
    EXPECT_EQ(std::vector<int32_t>{kImpCorpse}, plan.states.kept);
    EXPECT_EQ(Range(kFirstSpareState, kFirstSpareState + static_cast<int32_t>(own.size()) - 1),
              plan.states.copies);
    EXPECT_EQ(before, t); // planning stores nothing

    stateChain::ApplyThingDuplicate(t, l.links, plan);
    ExpectFaithfulCopy(before, t, plan.states);
    ThingRecord expected = before.things[kImp];
    for (const auto field : stateChain::kThingStateFields) {
        expected.*field = plan.states.relinked(expected.*field);
        EXPECT_NE(before.things[kImp].*field, t.things[kFirstSpareThing].*field);
    }
    EXPECT_EQ(expected, t.things[kFirstSpareThing]);
    EXPECT_EQ(before.things[kImp], t.things[kImp]);
    EXPECT_EQ(kImpCorpse, t.states[static_cast<size_t>(plan.states.relinked(460))].nextFrame);
    // The spare slot is taken now: the next duplicate goes to the one after it.
    EXPECT_EQ(kFirstSpareThing + 1, stateChain::FreeThing(t, l.program.defaultTables));
}

TEST(StateChain, RelinksArgsInsideTheCopyAndKeepsSharedStates) {
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    // The imp jumps to its pain state on low health, and shares the zombieman's corpse.
    t.stateActions[452] = kAJumpIfHealthBelow;
    t.states[452].args1 = 455;
    t.states[452].args2 = 10;
    const int32_t zombieCorpse = t.things[1].deathFrame + 4;
    t.states[460].nextFrame = zombieCorpse;
    const EngineTables before = t;
    const auto plan = stateChain::PlanThingDuplicate(t, l.program.defaultTables, l.links, kImp);
    ASSERT_TRUE(plan.possible());
    EXPECT_EQ(std::vector<int32_t>{zombieCorpse},
              plan.states.kept); // the imp's own corpse is not reached now
    stateChain::ApplyThingDuplicate(t, l.links, plan);
    ExpectFaithfulCopy(before, t, plan.states);
    const auto copyOf = [&](int32_t s) { return static_cast<size_t>(plan.states.relinked(s)); };
    EXPECT_EQ(plan.states.relinked(455), t.states[copyOf(452)].args1);
    EXPECT_EQ(10, t.states[copyOf(452)].args2);
    EXPECT_EQ(zombieCorpse, t.states[copyOf(460)].nextFrame);
}

TEST(StateChain, StoresNothingWithoutASpareThingOrEnoughFreeStates) {
    {
        Loaded l("doom19.cfg"); // its thing table has no spare slot
        const EngineTables before = l.tables();
        const auto plan = stateChain::PlanThingDuplicate(l.tables(), l.program.defaultTables, l.links, kImp);
        EXPECT_EQ(-1, plan.target);
        EXPECT_FALSE(plan.possible());
        stateChain::ApplyThingDuplicate(l.tables(), l.links, plan);
        EXPECT_EQ(before, l.tables());
    }
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    // Every spare state but the last ten is taken by one loop through them.
    std::vector<int32_t> taken = stateChain::SpareStates(t, l.links);
    taken.resize(taken.size() - 10);
    for (size_t n = 0; n < taken.size(); ++n)
        t.states[static_cast<size_t>(taken[n])].nextFrame = taken[(n + 1) % taken.size()];
    const EngineTables before = t;
    const auto plan = stateChain::PlanThingDuplicate(t, l.program.defaultTables, l.links, kImp);
    EXPECT_EQ(kFirstSpareThing, plan.target);
    EXPECT_EQ(10u, plan.states.available);
    EXPECT_EQ(plan.states.available, plan.states.copies.size());
    EXPECT_FALSE(plan.possible());
    stateChain::ApplyThingDuplicate(t, l.links, plan);
    EXPECT_EQ(before, t);
}

TEST(StateChain, AGrowingEngineTakesNewThingsAndStatesWhenTheSparesAreUsedUp) {
    Loaded l("mbf21.cfg");
    ASSERT_TRUE(l.program.engine.growingTables);
    EngineTables& t = l.tables();
    for (size_t thing = kFirstSpareThing; thing < t.things.size(); ++thing) t.things[thing].hitPoints = 1;
    std::vector<int32_t> taken = stateChain::SpareStates(t, l.links);
    for (size_t n = 0; n < taken.size(); ++n)
        t.states[static_cast<size_t>(taken[n])].nextFrame = taken[(n + 1) % taken.size()];
    const int32_t things = static_cast<int32_t>(t.things.size()),
                  states = static_cast<int32_t>(t.states.size());
    const EngineTables before = t;

    EXPECT_FALSE(stateChain::PlanThingDuplicate(t, l.program.defaultTables, l.links, kImp).possible());
    const auto plan = stateChain::PlanThingDuplicate(t, l.program.defaultTables, l.links, kImp, true);
    ASSERT_TRUE(plan.possible());
    EXPECT_TRUE(plan.newThing);
    EXPECT_EQ(things, plan.target);
    EXPECT_EQ(plan.states.originals.size(), plan.states.added);
    EXPECT_EQ(Range(states, states + static_cast<int32_t>(plan.states.originals.size()) - 1),
              plan.states.copies);
    EXPECT_EQ(before, t); // planned, nothing grown yet

    ASSERT_TRUE(stateChain::GrowFor(l.program, plan));
    EXPECT_EQ(static_cast<size_t>(things) + 1, t.things.size());
    EXPECT_EQ(t.states.size(), l.program.defaultTables.states.size());
    stateChain::ApplyThingDuplicate(t, l.links, plan);
    ExpectFaithfulCopy(before, t, plan.states);
    EXPECT_EQ(plan.states.relinked(before.things[kImp].firstMovingFrame),
              t.things[static_cast<size_t>(things)].firstMovingFrame);
}

TEST(StateChain, DuplicatesAWeaponsStatesOntoAnotherWeapon) {
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    const EngineTables before = t;
    const auto plan = stateChain::PlanWeaponDuplicate(t, l.links, 1, 3); // the pistol onto the shotgun
    ASSERT_TRUE(plan.possible());
    EXPECT_FALSE(plan.states.originals.empty());
    stateChain::ApplyWeaponDuplicate(t, l.links, plan);
    ExpectFaithfulCopy(before, t, plan.states);
    for (const auto field : stateChain::kWeaponStateFields)
        EXPECT_EQ(plan.states.relinked(before.weapons[1].*field), t.weapons[3].*field);
    EXPECT_EQ(before.weapons[1].ammoType, t.weapons[3].ammoType);
    EXPECT_EQ(before.weapons[1], t.weapons[1]);
}

} // namespace
