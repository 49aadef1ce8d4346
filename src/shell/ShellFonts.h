#pragma once
// Fonts of the editor's windows: the bundled monospace font and the platform's general font.
#include <string>

class QWidget;
class clsLog;

namespace modUtil {

// Makes the font file available to this program; logs "Unable to install font <path>"
// when it is refused (a missing file included).
void InstallFont(clsLog& log, const std::string& path);

// Gives every control of every window the platform's general font face, keeping each
// control's size, bold, italic and underline, except the controls marked with
// KeepDesignedFont. False (and nothing changed) when the platform names no font.
bool ApplySystemFont();

// Marks a control to keep its designed font (the monospace editor fields).
void KeepDesignedFont(QWidget* control);

// The dynamic property that carries the mark; the value 2 keeps the font.
inline constexpr const char* kFontTagProperty = "tag";

} // namespace modUtil
