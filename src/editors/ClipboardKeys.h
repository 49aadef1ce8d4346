#pragma once
// Ctrl+C and Ctrl+V in an editor: the selected entries go to the clipboard as the patch
// text that sets them, and patch text on the clipboard is pasted onto the selected
// entries. What cannot be pasted is said as a read report says it; nothing is stored then.
#include "patch/PatchClipboard.h"

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
struct Program;

namespace editors {

// `selected` gives the entries Ctrl+C copies and Ctrl+V pastes onto, ascending;
// `pasted` runs after a paste stored into them.
void AddCopyPaste(QWidget* editor, Program& program, modPatchFiles::EntryKind kind,
                  std::function<std::vector<int32_t>()> selected, std::function<void()> pasted);

} // namespace editors
