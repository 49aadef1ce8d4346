#include "engine/EngineTables.h"

const std::array<RecordField<ThingRecord>, 23> kThingFields{{
    {"ID #", &ThingRecord::idNumber},
    {"Initial frame", &ThingRecord::initialFrame},
    {"Hit points", &ThingRecord::hitPoints},
    {"First moving frame", &ThingRecord::firstMovingFrame},
    {"Alert sound", &ThingRecord::alertSound},
    {"Reaction time", &ThingRecord::reactionTime},
    {"Attack sound", &ThingRecord::attackSound},
    {"Injury frame", &ThingRecord::injuryFrame},
    {"Pain chance", &ThingRecord::painChance},
    {"Pain sound", &ThingRecord::painSound},
    {"Close attack frame", &ThingRecord::closeAttackFrame},
    {"Far attack frame", &ThingRecord::farAttackFrame},
    {"Death frame", &ThingRecord::deathFrame},
    {"Exploding frame", &ThingRecord::explodingFrame},
    {"Death sound", &ThingRecord::deathSound},
    {"Speed", &ThingRecord::speed},
    {"Width", &ThingRecord::width},
    {"Height", &ThingRecord::height},
    {"Mass", &ThingRecord::mass},
    {"Missile damage", &ThingRecord::missileDamage},
    {"Action sound", &ThingRecord::actionSound},
    {"Bits", &ThingRecord::bits},
    {"Respawn frame", &ThingRecord::respawnFrame},
}};

const std::array<RecordField<StateRecord>, 7> kStateFields{{
    {"Sprite number", &StateRecord::spriteNumber},
    {"Sprite subnumber", &StateRecord::spriteSubnumber},
    {"Duration", &StateRecord::duration},
    {nullptr, &StateRecord::baseAction},
    {"Next frame", &StateRecord::nextFrame},
    {"Unknown 1", &StateRecord::parameter1},
    {"Unknown 2", &StateRecord::parameter2},
}};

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

const std::array<RecordField<WeaponRecord>, 6> kWeaponFields{{
    {"Ammo type", &WeaponRecord::ammoType},
    {"Deselect frame", &WeaponRecord::deselectFrame},
    {"Select frame", &WeaponRecord::selectFrame},
    {"Bobbing frame", &WeaponRecord::bobbingFrame},
    {"Shooting frame", &WeaponRecord::shootingFrame},
    {"Firing frame", &WeaponRecord::firingFrame},
}};

const std::array<RecordField<AmmoRecord>, 2> kAmmoFields{{
    {"Max ammo", &AmmoRecord::maxAmmo},
    {"Per ammo", &AmmoRecord::perAmmo},
}};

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

const std::array<const char*, 17> kCheatLabels{{
    "Change music", "Chainsaw", "God mode", "Ammo & Keys", "Ammo", "No Clipping 1", "No Clipping 2",
    "Invincibility", "Berserk", "Invisibility", "Radiation Suit", "Auto-map", "Lite-Amp Goggles",
    "BEHOLD menu", "Level Warp", "Player Position", "Map cheat",
}};
