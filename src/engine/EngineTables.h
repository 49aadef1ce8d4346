#pragma once
// The engine's data tables: every record, the tables that hold them, and one field
// table per record that the patch reader, the patch writer and the table file code
// iterate instead of naming the fields one by one.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The value a field holds while a patch leaves it unset. Some MBF21 fields have no patch
// value that stands for the engine's own behaviour (a thing's groups, a state's Args, a
// weapon's ammo per shot): engines treat a written value, even 0, otherwise than none.
inline constexpr int32_t kUnsetValue = std::numeric_limits<int32_t>::min();

struct ThingRecord {
    int32_t idNumber = 0, initialFrame = 0, hitPoints = 0, firstMovingFrame = 0, alertSound = 0,
            reactionTime = 0, attackSound = 0, injuryFrame = 0, painChance = 0, painSound = 0,
            closeAttackFrame = 0, farAttackFrame = 0, deathFrame = 0, explodingFrame = 0, deathSound = 0,
            speed = 0, width = 0, height = 0, mass = 0, missileDamage = 0, actionSound = 0, bits = 0,
            respawnFrame = 0;
    // MBF21. An entry nobody filled has the values engines give a thing beyond their
    // tables: no fast speed (-1), a melee range of 64 (fixed point), no dropped item (a
    // thing numbered as in Thing blocks; 0 for none).
    int32_t infightingGroup = kUnsetValue, projectileGroup = kUnsetValue, splashGroup = kUnsetValue,
            mbf21Bits = 0, ripSound = 0, fastSpeed = -1, meleeRange = 64 << 16, droppedItem = 0;
    bool operator==(const ThingRecord&) const = default;
};

struct StateRecord {
    int32_t spriteNumber = 0, spriteSubnumber = 0, duration = 0, baseAction = 0, nextFrame = 0, parameter1 = 0,
            parameter2 = 0;
    // MBF21: the parameters of its code pointers, and the state's flags.
    int32_t args1 = kUnsetValue, args2 = kUnsetValue, args3 = kUnsetValue, args4 = kUnsetValue,
            args5 = kUnsetValue, args6 = kUnsetValue, args7 = kUnsetValue, args8 = kUnsetValue, mbf21Bits = 0;
    bool operator==(const StateRecord&) const = default;
};

// Fields in patch order: "Offset", "Zero/One", "Value", "Zero 1" (link), "Neg. One 1",
// "Neg. One 2", "Zero 2", "Zero 3", "Zero 4".
struct SoundRecord {
    int32_t offset = 0, singularity = 0, priority = 0, link = 0, negOne1 = 0, negOne2 = 0, zero2 = 0, zero3 = 0,
            zero4 = 0;
    bool operator==(const SoundRecord&) const = default;
};

struct WeaponRecord {
    int32_t ammoType = 0, deselectFrame = 0, selectFrame = 0, bobbingFrame = 0, shootingFrame = 0, firingFrame = 0;
    int32_t mbf21Bits = 0, ammoPerShot = kUnsetValue; // MBF21
    bool operator==(const WeaponRecord&) const = default;
};

struct AmmoRecord {
    int32_t maxAmmo = 0, perAmmo = 0;
    bool operator==(const AmmoRecord&) const = default;
};

struct StringRecord {
    int32_t offset = 0;
    int32_t length = 0;
    std::string text;
    bool operator==(const StringRecord&) const = default;
};

struct CheatRecord {
    int16_t length = 0;
    std::string text;
    int32_t offset = 0;
    bool operator==(const CheatRecord&) const = default;
};

struct MiscRecord {
    int32_t initialHealth = 0, initialBullets = 0, maxHealth = 0, maxHealth2 = 0, maxArmor = 0, maxArmor2 = 0,
            greenArmorClass = 0, blueArmorClass = 0, maxSoulsphere = 0, maxSoulsphere2 = 0,
            soulsphereHealth = 0, // 8-bit unsigned
        megasphereHealth = 0, godModeHealth = 0, godModeHealth2 = 0, idfaArmor = 0, idfaArmorClass = 0,
            idkfaArmor = 0, idkfaArmorClass = 0,
            bfgCellsPerShot = 0, bfgCellsPerShot2 = 0, bfgCellsPerShot3 = 0, monstersInfight = 0; // 8-bit unsigned
    bool operator==(const MiscRecord&) const = default;
};

// Nine bytes per thing that the table file carries and nothing interprets.
struct ThingExtraRecord {
    std::array<uint8_t, 9> bytes{};
    bool operator==(const ThingExtraRecord&) const = default;
};

struct ParRecord {
    int32_t episode = 0; // 0 for maps named MAPxx
    int32_t map = 0;
    int32_t seconds = 0;
    bool operator==(const ParRecord&) const = default;
};

// The fields an engine's records have: those of every engine, or those and the MBF21 ones.
enum class FieldSet : uint8_t { Common, Mbf21 };
// Fields whose value is a word of named bits, by the names they take.
enum class FlagWord : uint8_t { None, Thing, ThingMbf21, State, Weapon };
// Fields whose number names an entry of another table.
enum class Refers : uint8_t { Nothing, State, Sound, Sprite, Thing };

// One field of a record: its patch label (null for fields patches never carry) and member,
// the engines that have it, and what its number means.
template <typename Record> struct RecordField {
    const char* label;
    int32_t Record::*member;
    FieldSet set = FieldSet::Common;
    FlagWord flags = FlagWord::None;
    Refers refers = Refers::Nothing; // a thing is numbered as in Thing blocks, 0 for none
    bool mayBeUnset = false;         // kUnsetValue stands for "not set"
};

struct MiscField {
    const char* label;    // null for the further copies, which patches never carry
    const char* key;      // the engine configuration's key for the field
    int32_t MiscRecord::*member;
    int width;            // 32, or 8 for unsigned bytes
    int firstCopy;        // index of the field this one copies, or -1
};

// Every field of each record, in patch order: the fields of every engine first, so that
// an engine's fields are a leading part of the table.
extern const std::array<RecordField<ThingRecord>, 31> kThingRecordFields;
extern const std::array<RecordField<StateRecord>, 16> kStateRecordFields; // baseAction has a null label
extern const std::array<RecordField<WeaponRecord>, 8> kWeaponRecordFields;

// The fields of a record that an engine with the given field set has.
template <typename Record, size_t N>
constexpr std::span<const RecordField<Record>> FieldsOf(const std::array<RecordField<Record>, N>& all,
                                                        FieldSet set) {
    size_t n = 0;
    while (n < N && all[n].set <= set) ++n;
    return std::span<const RecordField<Record>>(all.data(), n);
}

// The fields of every engine, as the first table file layout holds them.
extern const std::array<RecordField<ThingRecord>, 23> kThingFields;
extern const std::array<RecordField<StateRecord>, 7> kStateFields;
extern const std::array<RecordField<SoundRecord>, 9> kSoundFields;
extern const std::array<RecordField<WeaponRecord>, 6> kWeaponFields;
extern const std::array<RecordField<AmmoRecord>, 2> kAmmoFields;
extern const std::array<MiscField, 22> kMiscFields;

// Labels of the cheat block, in cheat table order.
extern const std::array<const char*, 17> kCheatLabels;

struct EngineTables {
    std::vector<ThingRecord> things;
    std::vector<std::string> thingNames;
    std::vector<ThingExtraRecord> thingExtras;
    std::vector<StateRecord> states;
    std::vector<int32_t> stateActions;
    std::vector<SoundRecord> sounds;
    std::vector<std::string> soundNames; // 6 characters each
    std::vector<int32_t> spriteValues;
    std::vector<std::string> spriteNames; // 4 characters each
    std::vector<StringRecord> strings;
    std::vector<CheatRecord> cheats;
    std::vector<WeaponRecord> weapons;
    std::vector<std::string> weaponNames;
    std::vector<AmmoRecord> ammo;
    std::vector<std::string> ammoNames;
    MiscRecord misc;

    bool operator==(const EngineTables&) const = default;
};

namespace modPatchFiles {
struct PatchSource;
}

// The document being edited, beside its tables.
struct PatchValues {
    std::string patchFileName;
    int16_t patchFormat = 6;
    int16_t patchEngineVersion = 0;
    bool patchNamed = false;
    bool patchChanged = false;
    std::vector<ParRecord> parTimes{ParRecord{}}; // always at least one slot
    int32_t parCount = 0;
    // Comment switches of the read patch that engines act on (bit i: switch i of the
    // patch module's list); a new patch has none.
    uint32_t engineSwitches = 0;
    // The patch as it was read or last saved; none for a new patch. Shared and never
    // changed, so that a copy of the values is cheap.
    std::shared_ptr<const modPatchFiles::PatchSource> source = nullptr;
};
