/*
 * Converts frames and actions between the numbers in the tables and the text the editors show. The
 * letter setting is read separately and passed in as a flag, so FrameToText and FrameFromText must
 * be given the same one to agree.
 */
#include "editors/StateTexts.h"

#include "core/TextEscapes.h"
#include "core/modParse.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <algorithm>
#include <optional>
#include <string>

namespace editors {

bool FramesAsLetters(const Program& program) {
    const SettingsMapPtr root = program.programConfig.Root(true);
    return root && modParse::RoundToInt32(root->get("frameCharacter").number()) != 0;
}

QString FrameToText(int32_t frame, bool letters) {
    if (!letters) return QString::number(frame);
    // Counts on from A: 0 gives A, 25 gives Z, and 26 to 31 give the characters that follow Z,
    // from [ to the backquote.
    return QString(QChar(65 + std::clamp(frame, 0, kLastFrame)));
}

std::optional<int32_t> FrameFromText(const QString& text, bool letters) {
    if (!letters)
        return std::clamp(modParse::RoundToInt32(modParse::LeadingNumber(latin1::fromQt(text))), 0,
                          kLastFrame);
    if (text.isEmpty()) return std::nullopt;
    // Only the first character counts, in either case: c gives 67 - 65 = 2. Characters below A end
    // at 0, such as the digit 5 (53 - 65 = -12), and those far above it at 31.
    return std::clamp(static_cast<int32_t>(text.at(0).toUpper().unicode()) - 65, 0, kLastFrame);
}

std::vector<ActionEntry> ActionList(const Program& program) {
    std::vector<ActionEntry> actions;
    const SettingsMapPtr& descriptions = program.engine.actionDescriptions;
    const SettingsMapPtr& mnemonics = program.engine.codePointerMnemonics;
    // Descriptions decide which actions are listed; a mnemonic without one adds no row.
    if (!descriptions) return actions;
    actions.reserve(descriptions->size());
    for (const auto& [key, description] : *descriptions) {
        ActionEntry entry;
        entry.value = modParse::RoundToInt32(modParse::LeadingNumber(key));
        // Looked up by the parsed number written in decimal, not by the key's own text. An action
        // without a mnemonic keeps an empty one.
        const SettingsValue* mnemonic = mnemonics ? mnemonics->find(std::to_string(entry.value)) : nullptr;
        if (mnemonic) entry.mnemonic = latin1::toQt(mnemonic->text());
        entry.description = latin1::toQt(UnescapeString(description.text()));
        actions.push_back(std::move(entry));
    }
    return actions;
}

int ActionRow(const std::vector<ActionEntry>& actions, int32_t value) {
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [value](const ActionEntry& a) { return a.value == value; });
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

} // namespace editors
