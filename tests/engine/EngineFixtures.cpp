/*
 * Builds the tables and configuration texts that the engine tests share. SmallTables runs one
 * counter through its records, so a field that is swapped, skipped or read at the wrong place
 * shows up in a comparison. ConfigText holds a list of named sections that tests edit through
 * chained calls and then turn into file text with str().
 */
#include "EngineFixtures.h"

#include <algorithm>

EngineTables SmallTables(bool withStringTexts) {
    EngineTables t;
    int32_t next = 1;
    // The counter is shared by all calls, so values continue from record to record and table to
    // table: the first field gets 1 * 7 - 1000 = -993, the next -986.
    auto fill = [&](auto& record, const auto& fields) {
        for (const auto& f : fields) record.*f.member = next++ * 7 - 1000;
    };

    t.thingNames = {"Player", "", "Former Human With A Long Name"};
    t.things.resize(3);
    for (auto& r : t.things) fill(r, kThingFields);
    t.thingExtras.resize(3);
    // The largest sum is 2 * 40 + 8 * 25 + 3 = 283, which the cast wraps to 27.
    for (size_t i = 0; i < t.thingExtras.size(); ++i)
        for (size_t b = 0; b < 9; ++b) t.thingExtras[i].bytes[b] = static_cast<uint8_t>(i * 40 + b * 25 + 3);

    t.states.resize(4);
    for (auto& r : t.states) fill(r, kStateFields);
    // Overrides the filled value with a real index into the two sprite names. The subnumber below
    // combines the 32768 bit with frame 1.
    t.states[1].spriteNumber = 1;
    t.states[1].spriteSubnumber = 32768 + 1;
    t.stateActions = {0, 12, -3, 7};

    // Explicit lengths keep the NUL bytes, at which a plain literal would end.
    t.soundNames = {std::string("\0\0\0\0\0\0", 6), "pistol", std::string("imp\0xy", 6)};
    t.sounds.resize(3);
    for (auto& r : t.sounds) fill(r, kSoundFields);

    t.spriteValues = {1000, -2000};
    t.spriteNames = {"TROO", "PLAY"};

    t.strings = {{0x1234, 0, ""}, {0x5678, 0, ""}};
    if (withStringTexts) {
        t.strings[0].text = "You got the shotgun!";
        t.strings[1].text = std::string("Line one\r\nline two\0\xff", 21);
    }
    // Runs after the texts are set, so each length matches its text and is 0 when texts are left
    // out.
    for (auto& s : t.strings) s.length = static_cast<int32_t>(s.text.size());

    t.weaponNames = {"Fist", "Pistol"};
    t.weapons.resize(2);
    for (auto& r : t.weapons) fill(r, kWeaponFields);

    t.ammoNames = {"Bullets", ""};
    t.ammo.resize(2);
    for (auto& r : t.ammo) fill(r, kAmmoFields);

    t.cheats = {{5, "iddqd", 0x2000}, {6, "", -1}};

    // Fields of width 8 are reduced to 0 to 255. The two assignments after the loop set the limits
    // 255 and 0, and would be overwritten if they came before it.
    for (const auto& f : kMiscFields) t.misc.*f.member = f.width == 8 ? (next++ * 37) % 256 : next++ * 1001;
    t.misc.soulsphereHealth = 255;
    t.misc.monstersInfight = 0;
    return t;
}

ConfigText::ConfigText(std::string name, int version, bool extended) {
    sections_ = {
        {"engine", "name = \"" + name + "\"; version = " + std::to_string(version) +
                       "; table = \"test.tbl\"; allowexeread = 1; exesize = 709905; extended = " +
                       (extended ? "1" : "0") + "; readversions { 19; 17; }"},
        {"itemcounts", "things = 2; states = 3; sounds = 2; sprites = 1; strings = 1; weapons = 1; "
                       "ammunition = 1; cheats = 1;"},
        {"offsets", "datasegment = 108; things = 1000; states = 2000; sounds = 3000; sprites = 4000; "
                    "strings = 5000; codepointers = 6000; weapons = 7000; ammunition = 8000; cheats = 9000;"},
        {"flagnames", "SPECIAL = \"Can be picked up\"; SOLID = \"Obstacle\";"},
        {"flagtooltips", "f0 = \"Picked up when touched\"; f1 = \"Blocks movement\";"},
        {"thingnames", "Player; Trooper; Barrel;"},
        {"weaponnames", "w0 = \"Fist\"; w1 = \"Pistol\";"},
        {"ammonames", "a0 = \"Bullets\"; a1 = \"Shells\";"},
        {"actiondescriptions", "0 = \"No action\"; 1 = \"Look around\";"},
        {"codepointermnemonics", "0 = \"NULL\"; 1 = \"Look\";"},
        {"cheatoffsets", "1234; 5678;"},
        {"cheatlengths", "c0 = 5; c1 = 6;"},
        {"codepointerstostates", "1; 3;"},
        {"codepointeroffsets", "44; 88;"},
        {"boomstrings", "GOTARMOR = \"Picked up the armor.\"; GOTMEGA = \"Mega\\narmor!\";"},
        {"miscellaneousoffsets", "inithealth = 11; monstersinfight = 22; soulspherehealth = 33;"},
    };
}

// Replacing keeps the section's place in the file, while an unknown key is appended at the end.
ConfigText& ConfigText::set(const std::string& key, std::string body) {
    for (auto& s : sections_)
        if (s.first == key) return s.second = std::move(body), *this;
    sections_.emplace_back(key, std::move(body));
    return *this;
}

// A key that is not present is ignored.
ConfigText& ConfigText::without(const std::string& key) {
    std::erase_if(sections_, [&](const auto& s) { return s.first == key; });
    return *this;
}

// The type line comes first and ends with the text's first "\r\n", which tests rely on to cut it
// off.
std::string ConfigText::str() const {
    std::string out = "type = \"" + type_ + "\";\r\n";
    for (const auto& [key, body] : sections_) out += key + "\r\n{\r\n" + body + "\r\n}\r\n";
    return out;
}
