/*
 * Lists a patch as tab-separated rows by comparing the patch tables with the default tables of one
 * EngineState, which it only reads. PatchDifferences goes through the tables in a fixed order and
 * passes them to Table, Names or a loop of its own; all of these append through Row to one vector.
 * Equal values give no row, so the lists of two reads can be compared line by line. Engine
 * switches and par times have no default here and are listed whenever the patch holds them.
 */
#include "patch/PatchDump.h"

#include "core/TextEscapes.h"
#include "engine/EngineState.h"
#include "patch/modPatchFiles.h"

#include <algorithm>

namespace modPatchFiles {
namespace {

// Joins the four columns as they are, so a text must be escaped by the caller: a raw tab or line
// feed in it would break the row apart. Thing 2 renamed to Imp gives "thing", "2", "name" and
// "Imp" with a tab between each.
void Row(std::vector<std::string>& rows, const char* table, int64_t index, std::string_view field,
         std::string_view value) {
    std::string row = table;
    row += '\t';
    row += std::to_string(index);
    row += '\t';
    row += field;
    row += '\t';
    row += value;
    rows.push_back(std::move(row));
}

// Reads the same member from both records through the field's member pointer. A field without a
// label has no name to print and is passed over even when its values differ.
template <typename Record>
void Fields(std::vector<std::string>& rows, const char* table, int64_t index,
            std::span<const RecordField<Record>> fields, const Record& patch, const Record& defaults) {
    for (const auto& field : fields)
        if (field.label && patch.*field.member != defaults.*field.member)
            Row(rows, table, index, field.label, std::to_string(patch.*field.member));
}

// Compares only the indexes both vectors have, so neither is read past its end. `numberOffset`
// turns the position into the printed number: with 1, element 0 is listed as 1. The name row of an
// entry comes before its field rows.
template <typename Record>
void Table(std::vector<std::string>& rows, const char* table, int64_t numberOffset,
           std::span<const RecordField<Record>> fields, const std::vector<Record>& patch,
           const std::vector<Record>& defaults, const std::vector<std::string>* patchNames = nullptr,
           const std::vector<std::string>* defaultNames = nullptr) {
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = 0; i < count; ++i) {
        const int64_t index = static_cast<int64_t>(i) + numberOffset;
        // Tables without names leave both pointers null, and a name list may be shorter than its
        // records.
        if (patchNames && defaultNames && i < patchNames->size() && i < defaultNames->size() &&
            (*patchNames)[i] != (*defaultNames)[i])
            Row(rows, table, index, "name", EscapeString((*patchNames)[i]));
        Fields(rows, table, index, fields, patch[i], defaults[i]);
    }
}

void Names(std::vector<std::string>& rows, const char* table, const std::vector<std::string>& patch,
           const std::vector<std::string>& defaults) {
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = 0; i < count; ++i)
        if (patch[i] != defaults[i])
            Row(rows, table, static_cast<int64_t>(i), "name", EscapeString(patch[i]));
}

} // namespace

std::vector<std::string> PatchDifferences(const EngineState& program) {
    const EngineTables& p = program.patchTables;
    const EngineTables& d = program.defaultTables;
    std::vector<std::string> rows;

    // Things, states and weapons are listed with what FieldsOf selects for this field set; sounds
    // and ammo use their whole field tables.
    const FieldSet fields = program.engine.fields;
    // Thing blocks count from 1 while the table counts from 0; the reader subtracts the same 1.
    Table(rows, "thing", 1, FieldsOf(kThingRecordFields, fields), p.things, d.things, &p.thingNames,
          &d.thingNames);
    Table(rows, "state", 0, FieldsOf(kStateRecordFields, fields), p.states, d.states);
    // Actions are kept in a vector beside the states, not in the state record, so Table does not
    // see them.
    for (size_t i = 0; i < std::min(p.stateActions.size(), d.stateActions.size()); ++i)
        if (p.stateActions[i] != d.stateActions[i])
            Row(rows, "action", static_cast<int64_t>(i), "action", std::to_string(p.stateActions[i]));
    Table(rows, "sound", 0, std::span<const RecordField<SoundRecord>>(kSoundFields), p.sounds, d.sounds,
          &p.soundNames, &d.soundNames);
    Names(rows, "sprite", p.spriteNames, d.spriteNames);
    // An extended engine's own texts are those of its configuration, as the writer has them.
    const bool fromConfiguration = program.engine.extendedMode && program.engine.boomStrings;
    const std::vector<std::string>& texts = program.engine.boomTexts();
    for (size_t i = 0; i < std::min(p.strings.size(), d.strings.size()); ++i) {
        // The text to compare with is chosen for each index. The length test is needed because the
        // configuration's list is separate from the string table and may be shorter.
        const std::string own = fromConfiguration ? (i < texts.size() ? texts[i] : "") : d.strings[i].text;
        if (p.strings[i].text != own)
            Row(rows, "string", static_cast<int64_t>(i), "text", EscapeString(p.strings[i].text));
    }
    Table(rows, "weapon", 0, FieldsOf(kWeaponRecordFields, fields), p.weapons, d.weapons, &p.weaponNames,
          &d.weaponNames);
    Table(rows, "ammo", 0, std::span<const RecordField<AmmoRecord>>(kAmmoFields), p.ammo, d.ammo,
          &p.ammoNames, &d.ammoNames);
    // The label list bounds the loop too, since it supplies the field column.
    for (size_t i = 0; i < std::min({p.cheats.size(), d.cheats.size(), kCheatLabels.size()}); ++i)
        if (p.cheats[i].text != d.cheats[i].text)
            Row(rows, "cheat", static_cast<int64_t>(i), kCheatLabels[i], EscapeString(p.cheats[i].text));
    for (const MiscField& field : kMiscFields)
        if (field.label && p.misc.*field.member != d.misc.*field.member)
            Row(rows, "misc", 0, field.label, std::to_string(p.misc.*field.member));
    const PatchValues& patch = program.patch;
    // Bit i stands for kEngineSwitches[i], as the reader sets it: a value of 5 has bits 0 and 2
    // set and lists switches 0 and 2.
    for (size_t i = 0; i < std::size(kEngineSwitches); ++i)
        if (patch.engineSwitches & (1u << i))
            Row(rows, "switch", static_cast<int64_t>(i), kEngineSwitches[i], "1");
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size. The vector's length is the second bound: a count of 3 with two slots lists two.
    const size_t pars = std::min(static_cast<size_t>(std::max(patch.parCount, 0)), patch.parTimes.size());
    for (size_t i = 0; i < pars; ++i) {
        const ParRecord& par = patch.parTimes[i];
        // Each slot gives three rows under one position. The reader stores episode 0 for a par
        // line of only two numbers, and that 0 is listed as well.
        Row(rows, "par", static_cast<int64_t>(i), "episode", std::to_string(par.episode));
        Row(rows, "par", static_cast<int64_t>(i), "map", std::to_string(par.map));
        Row(rows, "par", static_cast<int64_t>(i), "seconds", std::to_string(par.seconds));
    }
    return rows;
}

} // namespace modPatchFiles
