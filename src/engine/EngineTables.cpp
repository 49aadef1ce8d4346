/*
 * Holds the constant tables through which code can walk a record's members in a loop, each row
 * pairing a label or key with a pointer to member and, where needed, what the number means. Thing,
 * state and weapon tables put the rows common to every engine first and the MBF21 rows after them,
 * which is what FieldsOf relies on when it cuts a table at the first row an engine lacks. Leading
 * copies those common rows into shorter arrays, once compile-time checks have confirmed their
 * lengths. Row order is therefore part of the data: moving a row changes what a loop reads or
 * writes at that position.
 */
#include "engine/EngineTables.h"

namespace {
using F = FieldSet;
using W = FlagWord;
using R = Refers;

// The leading part of a field table, as a table of its own.
template <size_t N, typename Record, size_t M>
constexpr std::array<RecordField<Record>, N> Leading(const std::array<RecordField<Record>, M>& all) {
    // Asking for more rows than the table has stops the build here instead of reading past its
    // end. The result starts value-initialised because a constant expression may not read
    // uninitialised elements.
    static_assert(N <= M);
    std::array<RecordField<Record>, N> part{};
    for (size_t i = 0; i < N; ++i) part[i] = all[i];
    return part;
}
} // namespace

// The first 23 rows are common and the last 8 belong to MBF21, so FieldsOf gives 23 rows for
// Common and all 31 for Mbf21. Only the three groups may be unset, since 0 is a real group number.
// The other MBF21 rows have an ordinary value to fall back on, such as -1 for the fast speed or 64
// << 16 = 4194304 for the melee range.
constexpr std::array<RecordField<ThingRecord>, 31> kThingRecordFields{{
    {.label = "ID #", .member = &ThingRecord::idNumber},
    {.label = "Initial frame", .member = &ThingRecord::initialFrame, .refers = R::State},
    {.label = "Hit points", .member = &ThingRecord::hitPoints},
    {.label = "First moving frame", .member = &ThingRecord::firstMovingFrame, .refers = R::State},
    {.label = "Alert sound", .member = &ThingRecord::alertSound, .refers = R::Sound},
    {.label = "Reaction time", .member = &ThingRecord::reactionTime},
    {.label = "Attack sound", .member = &ThingRecord::attackSound, .refers = R::Sound},
    {.label = "Injury frame", .member = &ThingRecord::injuryFrame, .refers = R::State},
    {.label = "Pain chance", .member = &ThingRecord::painChance},
    {.label = "Pain sound", .member = &ThingRecord::painSound, .refers = R::Sound},
    {.label = "Close attack frame", .member = &ThingRecord::closeAttackFrame, .refers = R::State},
    {.label = "Far attack frame", .member = &ThingRecord::farAttackFrame, .refers = R::State},
    {.label = "Death frame", .member = &ThingRecord::deathFrame, .refers = R::State},
    {.label = "Exploding frame", .member = &ThingRecord::explodingFrame, .refers = R::State},
    {.label = "Death sound", .member = &ThingRecord::deathSound, .refers = R::Sound},
    {.label = "Speed", .member = &ThingRecord::speed},
    {.label = "Width", .member = &ThingRecord::width},
    {.label = "Height", .member = &ThingRecord::height},
    {.label = "Mass", .member = &ThingRecord::mass},
    {.label = "Missile damage", .member = &ThingRecord::missileDamage},
    {.label = "Action sound", .member = &ThingRecord::actionSound, .refers = R::Sound},
    {.label = "Bits", .member = &ThingRecord::bits, .flags = W::Thing},
    {.label = "Respawn frame", .member = &ThingRecord::respawnFrame, .refers = R::State},
    {.label = "Infighting group",
     .member = &ThingRecord::infightingGroup,
     .set = F::Mbf21,
     .mayBeUnset = true},
    {.label = "Projectile group",
     .member = &ThingRecord::projectileGroup,
     .set = F::Mbf21,
     .mayBeUnset = true},
    {.label = "Splash group", .member = &ThingRecord::splashGroup, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "MBF21 Bits", .member = &ThingRecord::mbf21Bits, .set = F::Mbf21, .flags = W::ThingMbf21},
    {.label = "Rip sound", .member = &ThingRecord::ripSound, .set = F::Mbf21, .refers = R::Sound},
    {.label = "Fast speed", .member = &ThingRecord::fastSpeed, .set = F::Mbf21},
    {.label = "Melee range", .member = &ThingRecord::meleeRange, .set = F::Mbf21},
    {.label = "Dropped item", .member = &ThingRecord::droppedItem, .set = F::Mbf21, .refers = R::Thing},
}};

// The fourth row, baseAction, has a null label, so code that compares or prints labels must test
// for null first. It still keeps its place among the 7 common rows, which a loop over members
// visits like the others. Args1 to Args8 follow directly after those, with Args1 at index 7 and
// Args8 at index 14.
constexpr std::array<RecordField<StateRecord>, 16> kStateRecordFields{{
    {.label = "Sprite number", .member = &StateRecord::spriteNumber, .refers = R::Sprite},
    {.label = "Sprite subnumber", .member = &StateRecord::spriteSubnumber},
    {.label = "Duration", .member = &StateRecord::duration},
    {.label = nullptr, .member = &StateRecord::baseAction},
    {.label = "Next frame", .member = &StateRecord::nextFrame, .refers = R::State},
    {.label = "Unknown 1", .member = &StateRecord::parameter1},
    {.label = "Unknown 2", .member = &StateRecord::parameter2},
    {.label = "Args1", .member = &StateRecord::args1, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args2", .member = &StateRecord::args2, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args3", .member = &StateRecord::args3, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args4", .member = &StateRecord::args4, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args5", .member = &StateRecord::args5, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args6", .member = &StateRecord::args6, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args7", .member = &StateRecord::args7, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "Args8", .member = &StateRecord::args8, .set = F::Mbf21, .mayBeUnset = true},
    {.label = "MBF21 Bits", .member = &StateRecord::mbf21Bits, .set = F::Mbf21, .flags = W::State},
}};

// Refers has no value for the ammo table, so the ammo type is described as a plain number, while
// the five frame rows are marked as state numbers.
constexpr std::array<RecordField<WeaponRecord>, 8> kWeaponRecordFields{{
    {.label = "Ammo type", .member = &WeaponRecord::ammoType},
    {.label = "Deselect frame", .member = &WeaponRecord::deselectFrame, .refers = R::State},
    {.label = "Select frame", .member = &WeaponRecord::selectFrame, .refers = R::State},
    {.label = "Bobbing frame", .member = &WeaponRecord::bobbingFrame, .refers = R::State},
    {.label = "Shooting frame", .member = &WeaponRecord::shootingFrame, .refers = R::State},
    {.label = "Firing frame", .member = &WeaponRecord::firingFrame, .refers = R::State},
    {.label = "MBF21 Bits", .member = &WeaponRecord::mbf21Bits, .set = F::Mbf21, .flags = W::Weapon},
    {.label = "Ammo per shot", .member = &WeaponRecord::ammoPerShot, .set = F::Mbf21, .mayBeUnset = true},
}};

// These counts also guard the row order, because FieldsOf stops at the first MBF21 row. If
// "Infighting group" were moved ahead of "Respawn frame", the count would end at 22 instead of 23
// and the build would fail. A new common field needs its count changed here, in the Leading calls
// below and in the header's array sizes.
static_assert(FieldsOf(kThingRecordFields, FieldSet::Common).size() == 23);
static_assert(FieldsOf(kStateRecordFields, FieldSet::Common).size() == 7);
static_assert(FieldsOf(kWeaponRecordFields, FieldSet::Common).size() == 6);

// Copies of the leading rows, not views, so their fixed size is part of the type. Leading runs on
// constexpr tables, so these arrays are filled before any dynamic initialisation and can be used
// from other static initialisers.
const std::array<RecordField<ThingRecord>, 23> kThingFields = Leading<23>(kThingRecordFields);
const std::array<RecordField<StateRecord>, 7> kStateFields = Leading<7>(kStateRecordFields);
const std::array<RecordField<WeaponRecord>, 6> kWeaponFields = Leading<6>(kWeaponRecordFields);

// These rows are filled by position, label first and member second, and leave the rest at the
// defaults of RecordField: a common field with no flags, no reference and no unset state.
// Reordering the members of RecordField would break them.
const std::array<RecordField<SoundRecord>, 9> kSoundFields{{
    {"Offset", &SoundRecord::offset},
    {"Zero/One", &SoundRecord::singularity},
    {"Value", &SoundRecord::priority},
    {"Zero 1", &SoundRecord::link},
    {"Neg. One 1", &SoundRecord::negOne1},
    {"Neg. One 2", &SoundRecord::negOne2},
    {"Zero 2", &SoundRecord::zero2},
    {"Zero 3", &SoundRecord::zero3},
    {"Zero 4", &SoundRecord::zero4},
}};

const std::array<RecordField<AmmoRecord>, 2> kAmmoFields{{
    {"Max ammo", &AmmoRecord::maxAmmo},
    {"Per ammo", &AmmoRecord::perAmmo},
}};

// The last number is an index into this same table, so inserting or removing a row means
// renumbering the copies below it. For example, "maxhealth2" names row 2, "Max Health", and both
// "bfgammousage2" and "bfgammousage3" name row 18, "BFG Cells/Shot". A copy has its own key and
// member, but no label. The number of rows matches the 22 entries of EngineValues::miscOffsets.
const std::array<MiscField, 22> kMiscFields{{
    {"Initial Health", "inithealth", &MiscRecord::initialHealth, 32, -1},
    {"Initial Bullets", "initammo", &MiscRecord::initialBullets, 32, -1},
    {"Max Health", "maxhealth1", &MiscRecord::maxHealth, 32, -1},
    {nullptr, "maxhealth2", &MiscRecord::maxHealth2, 32, 2},
    {"Max Armor", "maxarmor1", &MiscRecord::maxArmor, 32, -1},
    {nullptr, "maxarmor2", &MiscRecord::maxArmor2, 32, 4},
    {"Green Armor Class", "greenarmorclass", &MiscRecord::greenArmorClass, 32, -1},
    {"Blue Armor Class", "bluearmorclass", &MiscRecord::blueArmorClass, 32, -1},
    {"Max Soulsphere", "maxsoulspherehealth1", &MiscRecord::maxSoulsphere, 32, -1},
    {nullptr, "maxsoulspherehealth2", &MiscRecord::maxSoulsphere2, 32, 8},
    {"Soulsphere Health", "soulspherehealth", &MiscRecord::soulsphereHealth, 8, -1},
    {"Megasphere Health", "megaspherehealth", &MiscRecord::megasphereHealth, 32, -1},
    {"God Mode Health", "godmodehealth1", &MiscRecord::godModeHealth, 32, -1},
    {nullptr, "godmodehealth2", &MiscRecord::godModeHealth2, 32, 12},
    {"IDFA Armor", "idfaarmor", &MiscRecord::idfaArmor, 32, -1},
    {"IDFA Armor Class", "idfaarmorclass", &MiscRecord::idfaArmorClass, 32, -1},
    {"IDKFA Armor", "idkfaarmor", &MiscRecord::idkfaArmor, 32, -1},
    {"IDKFA Armor Class", "idkfaarmorclass", &MiscRecord::idkfaArmorClass, 32, -1},
    {"BFG Cells/Shot", "bfgammousage1", &MiscRecord::bfgCellsPerShot, 8, -1},
    {nullptr, "bfgammousage2", &MiscRecord::bfgCellsPerShot2, 8, 18},
    {nullptr, "bfgammousage3", &MiscRecord::bfgCellsPerShot3, 8, 18},
    {"Monsters Infight", "monstersinfight", &MiscRecord::monstersInfight, 8, -1},
}};

// Labels are matched to cheats by position alone, so a new or moved entry shifts the meaning of
// those after it.
const std::array<const char*, 17> kCheatLabels{{
    "Change music",
    "Chainsaw",
    "God mode",
    "Ammo & Keys",
    "Ammo",
    "No Clipping 1",
    "No Clipping 2",
    "Invincibility",
    "Berserk",
    "Invisibility",
    "Radiation Suit",
    "Auto-map",
    "Lite-Amp Goggles",
    "BEHOLD menu",
    "Level Warp",
    "Player Position",
    "Map cheat",
}};
