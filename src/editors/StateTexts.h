#pragma once
// How states, frames and actions read in the state editor and its selectors: frame
// letters or numbers as the program setting says, and the engine's action list.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct Program;

namespace editors {

constexpr int32_t kFullBright = 0x8000;
constexpr int32_t kLastFrame = 31;

// True when frames are shown and typed as letters: any non-zero "frameCharacter".
bool FramesAsLetters(const Program& program);
// A frame (full-bright bit cleared) as the panels show it; as a letter it is clamped to
// 0-31 first.
QString FrameToText(int32_t frame, bool letters);
// The frame a typed text stands for, clamped to 0-31; nullopt for an empty letter text.
std::optional<int32_t> FrameFromText(const QString& text, bool letters);

// One row of the action list: the action value, its mnemonic and its description
// (escapes decoded), in the configuration's order of descriptions.
struct ActionEntry {
    int32_t value = 0;
    QString mnemonic;
    QString description;
};
std::vector<ActionEntry> ActionList(const Program& program);
// Row of the first entry with this value; -1 when none.
int ActionRow(const std::vector<ActionEntry>& actions, int32_t value);

} // namespace editors
