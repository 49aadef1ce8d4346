#pragma once
// Helpers for the editors' fields: numeric text boxes that read their text by the
// leading-number rule, clamp it and rewrite it instead of refusing it, combo box
// prefix search, select-all on focus, and the fixed-width font of the name fields.
#include <QString>
#include <QVariant>

#include <functional>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QFont;
class QLineEdit;
class QListWidget;
class QWidget;

namespace editors {

// A field being typed in keeps its text: the helpers below rewrite a text only once
// its value is committed (Enter, or the focus leaving it). While a commit runs, a
// field's text becomes the number stored, whatever the user typed.
class Committing {
public:
    Committing();
    ~Committing();
    Committing(const Committing&) = delete;
    Committing& operator=(const Committing&) = delete;
    static bool active();
};
// Sets a field's text from its own change handler, without running it again; a field
// the user is typing in keeps its text until the commit.
void RewriteText(QLineEdit* field, const QString& text);
// Why a committed text was not stored as it stands ("'abc' is not a number; 0 was
// stored"); empty when the text was the number stored.
QString StoredNote(const QString& typed, const QString& stored);

// The value of the field's text by the leading-number rule, and that value rounded
// halves to even (saturating at the 32-bit range).
double TextValue(const QLineEdit* field);
int32_t RoundedTextValue(const QLineEdit* field);

// The field's value clamped to [minimum, maximum]; the text is rewritten when it does
// not already read as exactly that value (so "7.4" becomes "7", and an empty text stays
// empty while 0 lies in range).
int32_t ClampTextValue(QLineEdit* field, int32_t minimum, int32_t maximum);

// The field's value as a 32-bit integer, halves rounded to even. A text whose value lies
// outside the 32-bit range is replaced by the nearest end of the range.
int32_t ReadLongField(QLineEdit* field);

// The value of a field that may be left unset: kUnsetValue for an empty text, otherwise
// the value as ReadLongField reads it, but never kUnsetValue itself (a number typed is a
// value set): -2147483648 becomes -2147483647 and is rewritten.
int32_t ReadOptionalField(QLineEdit* field);

// Row of the first item that begins with the combo box's text, ignoring case; -1 when
// none. An empty text matches the first item.
int FindComboPrefix(const QComboBox* combo);

// Selects the whole text of a text box or an editable combo box.
void SelectAllText(QWidget* field);
// Makes the field select its whole text whenever it receives the focus, so typing
// replaces the value.
void SelectAllOnFocus(QWidget* field);

// The fixed-width font of the editors (the bundled Vera Sans Mono), at the size of
// the general font; UseEditorFont also keeps it when the platform's font is applied.
QFont EditorFont();
void UseEditorFont(QWidget* control);

// Rewrites the rows of a list of entry names that show entry `index` (-1: every row)
// from `names`.
void ShowEntryNames(QListWidget* list, const std::vector<std::string>& names, int32_t index);
void ShowEntryNames(QComboBox* combo, const std::vector<std::string>& names, int32_t index);

// Selects the row whose data is `value` in a drop-down whose first `listed` rows are the
// values it offers. A value none of them has (a patch may hold any) gets a row of its
// own, `value` followed by `unknown`, so that it shows and can be kept; that row goes
// again when the next value is shown.
void ShowListedValue(QComboBox* combo, int listed, int32_t value, const QString& unknown);

// The font of a list row: bold when the entry differs from the engine's default.
QVariant ChangedEntryFont(bool changed);
// Makes the rows of a list of entries bold where `changed(row)` holds.
void MarkChangedRows(QListWidget* list, const std::function<bool(int)>& changed);
void MarkChangedRows(QComboBox* combo, const std::function<bool(int)>& changed);

// 16.16 fixed point: a stored value shown in map units (with its fraction, if any),
// whole map units stored (bits shifted out of 32 are lost), and back to whole units.
QString FixedPointText(int32_t value);
int32_t UnitsToFixed(int32_t units);
int32_t FixedToUnits(int32_t value);

} // namespace editors
