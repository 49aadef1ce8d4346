/*
 * Puts the patch tables back to their starting point and turns numbers found in the tables into
 * display texts or sound numbers. ResetPatchData copies the default tables over the patch tables
 * and, for an extended engine, lays the configured texts on top. StartingString applies the same
 * rule to a single string, so the two must stay in step. The remaining functions only read what
 * they are given.
 */
#include "engine/modTables.h"

#include "core/modUtil.h"
#include "engine/EngineState.h"

namespace modTables {

void ResetPatchData(EngineState& program) {
    program.patchTables = program.defaultTables;

    PatchValues& patch = program.patch;
    patch.patchEngineVersion = program.engine.engineVersion;
    patch.parCount = 0;
    patch.engineSwitches = 0;
    patch.source.reset();
    // One blank record stays in the list although the count is 0, so the size of the list does not
    // tell how many par times there are.
    patch.parTimes.assign(1, ParRecord{});
    patch.patchFileName = modUtil::WithSeparator(modUtil::GetSpecialFolder(1)) +
                          (program.engine.extendedMode ? "unnamed.bex" : "unnamed.deh");
    patch.patchFormat = 6;
    patch.patchChanged = false;
    patch.patchNamed = false;

    if (program.engine.extendedMode) {
        // Assigned in place, so that a reset reuses the texts' room.
        const std::vector<std::string>& texts = program.engine.boomTexts();
        auto& strings = program.patchTables.strings;
        for (size_t i = 0; i < strings.size() && i < texts.size(); ++i) strings[i].text = texts[i];
    }

    program.programLog.Add("  Reset patch data");
}

StringRecord StartingString(const EngineState& program, size_t index) {
    const auto& defaults = program.defaultTables.strings;
    StringRecord record = index < defaults.size() ? defaults[index] : StringRecord{};
    // Extended engines take their texts from the configuration, not the table file.
    // Strings beyond the configuration's list keep the (empty) default text.
    if (program.engine.extendedMode) {
        const std::vector<std::string>& texts = program.engine.boomTexts();
        if (index < texts.size()) record.text = texts[index];
    }
    return record;
}

std::string FrameSpriteText(const EngineTables& tables, const StateRecord& state) {
    if (state.spriteNumber < 0 || static_cast<size_t>(state.spriteNumber) >= tables.spriteNames.size())
        return "-";
    // With bit 0x8000 cleared, a subnumber of 0x8001 gives frame 1 and the letter B (65 + 1).
    const int64_t frame = state.spriteSubnumber & ~int32_t{0x8000};
    // Frames past the last single-byte letter (and negative ones) show as "?".
    const int64_t code = 65 + frame;
    const char letter = frame >= 0 && code <= 255 ? static_cast<char>(static_cast<unsigned char>(code)) : '?';
    return tables.spriteNames[static_cast<size_t>(state.spriteNumber)] + letter;
}

std::string StateSpriteText(const EngineTables& tables, int32_t state) {
    // State 0 gives "-" too, even where the table has an entry for it.
    if (state <= 0 || static_cast<size_t>(state) >= tables.states.size()) return "-";
    return FrameSpriteText(tables, tables.states[static_cast<size_t>(state)]);
}

std::string SoundNameText(const EngineTables& tables, int32_t sound) {
    if (sound <= 0 || static_cast<size_t>(sound) >= tables.soundNames.size()) return "-";
    return tables.soundNames[static_cast<size_t>(sound)];
}

int64_t LinkedSoundNumber(const ExeOffsets& offsets, int32_t link) {
    constexpr int64_t kRecordSize = 36;
    const int64_t address = int64_t{link} - offsets.sounds + offsets.datasegment;
    int64_t quotient = address / kRecordSize;
    // C++ division truncates towards zero: an address of -20 gives 0 and -20 here, which the step
    // below turns into -1 and 16.
    int64_t remainder = address % kRecordSize;
    if (remainder < 0) { // towards minus infinity, so the remainder counts upwards
        --quotient;
        remainder += kRecordSize;
    }
    // An address of 54 is 1.5 records: quotient 1 is odd, so it goes up to 2. An address of 90 is
    // 2.5 records: quotient 2 is even and stays.
    if (2 * remainder > kRecordSize || (2 * remainder == kRecordSize && quotient % 2 != 0)) ++quotient;
    return quotient;
}

} // namespace modTables
