/*
 * Reads, clamps and rewrites the editors' text fields and fills their lists. A field's text goes
 * through TextValue to a double, is rounded, and comes back as the number to store; the text
 * itself changes through RewriteText. Whether it may change while the user types depends on the
 * file-wide counter committing, which Committing objects raise for their lifetime. Handlers can
 * therefore run on each keystroke and get a valid number without disturbing the typing.
 */
#include "editors/EditorFields.h"

#include "core/modParse.h"
#include "engine/EngineTables.h"
#include "shell/Latin1.h"
#include "shell/ShellFonts.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <limits>

namespace editors {

namespace {

// Number of Committing objects alive. A counter rather than a flag, so the end of an inner commit
// does not end the outer one.
int committing = 0;

void Rewrite(QLineEdit* field, int32_t value) {
    RewriteText(field, QString::number(value));
}

// A commit rewrites every text that is not the number stored; an empty text stays
// empty (several states share a field, and an empty one changes none of them).
bool NeedsRewrite(const QLineEdit* field, double raw, int32_t value) {
    // "7.4" reads as 7.4 but is stored as 7, so it differs at once. "007" equals 7 in value and is
    // changed to "7" only during a commit.
    return static_cast<double>(value) != raw ||
           (committing > 0 && !field->text().isEmpty() && field->text() != QString::number(value));
}

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the event: a mouse press that gave the focus would undo the selection.
            QPointer<QWidget> field(static_cast<QWidget*>(watched));
            QTimer::singleShot(0, this, [field] {
                if (field && field->hasFocus()) SelectAllText(field);
            });
        }
        // The event is only observed; returning true would keep it from the field.
        return false;
    }
};

} // namespace

Committing::Committing() {
    ++committing;
}

Committing::~Committing() {
    --committing;
}

bool Committing::active() {
    return committing > 0;
}

void RewriteText(QLineEdit* field, const QString& text) {
    // Outside a commit a focused field is left alone, so the value a caller returns can differ
    // from the text still shown.
    if (committing == 0 && field->hasFocus()) return;
    if (field->text() == text) return;
    // Blocks the field's change signal, which would otherwise call the handler that is doing the
    // rewrite.
    const QSignalBlocker blocker(field);
    field->setText(text);
    // The length comes from the field, since a maximum length may have cut the text.
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

QString StoredNote(const QString& typed, const QString& stored) {
    const QString plain = typed.trimmed();
    if (plain == stored) return {};
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    QString why;
    // The whole-number pattern has to be tried first, because the decimal one matches whole
    // numbers too. "1.5" matches only the second.
    if (whole.match(plain).hasMatch())
        why = "is out of range";
    else if (decimal.match(plain).hasMatch())
        why = "is not a whole number in range";
    else
        why = "is not a number";
    return "'" + typed + "' " + why + "; " + (stored.isEmpty() ? QStringLiteral("nothing") : stored) +
           " was stored";
}

double TextValue(const QLineEdit* field) {
    return modParse::LeadingNumber(latin1::fromQt(field->text()));
}

int32_t RoundedTextValue(const QLineEdit* field) {
    return modParse::RoundToInt32(TextValue(field));
}

int32_t ClampTextValue(QLineEdit* field, int32_t minimum, int32_t maximum) {
    const double raw = TextValue(field);
    // Rounding comes before the limits: with a maximum of 7, "7.6" becomes 8 and then 7. If the
    // limits were crossed, the maximum would win.
    int32_t v = modParse::RoundToInt32(raw);
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    if (NeedsRewrite(field, raw, v)) Rewrite(field, v);
    return v;
}

int32_t ReadLongField(QLineEdit* field) {
    const double raw = TextValue(field);
    // Compared as a double, before rounding saturates the value and hides that it was out of
    // range. "3000000000" is replaced by 2147483647, the value returned as well.
    if (raw > std::numeric_limits<int32_t>::max())
        Rewrite(field, std::numeric_limits<int32_t>::max());
    else if (raw < std::numeric_limits<int32_t>::min())
        Rewrite(field, std::numeric_limits<int32_t>::min());
    const int32_t value = modParse::RoundToInt32(raw);
    if (committing > 0 && !field->text().isEmpty()) Rewrite(field, value);
    return value;
}

int32_t ReadOptionalField(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) return kUnsetValue;
    const int32_t value = ReadLongField(field);
    // Anything at or below the lowest 32-bit number saturates to the very value that means unset,
    // so it is moved up by one and the text follows.
    if (value != kUnsetValue) return value;
    Rewrite(field, kUnsetValue + 1);
    return kUnsetValue + 1;
}

int FindComboPrefix(const QComboBox* combo) {
    const QString typed = combo->currentText();
    const QString prefix = typed.toLower();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).left(typed.size()).toLower() == prefix) return i;
    return -1;
}

void SelectAllText(QWidget* field) {
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void SelectAllOnFocus(QWidget* field) {
    field->installEventFilter(new SelectAllFilter(field));
}

QFont EditorFont() {
    QFont font(QStringLiteral("Bitstream Vera Sans Mono"));
    // The hint and the fixed pitch steer Qt to another fixed-width font if the named one is not
    // installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    const QFont general = QApplication::font();
    // A font sized in pixels reports a point size of -1, so the pixel size is taken over instead.
    if (general.pointSizeF() > 0)
        font.setPointSizeF(general.pointSizeF());
    else
        font.setPixelSize(general.pixelSize());
    return font;
}

void UseEditorFont(QWidget* control) {
    control->setFont(EditorFont());
    modUtil::KeepDesignedFont(control);
}

void ShowEntryNames(QListWidget* list, const std::vector<std::string>& names, int32_t index) {
    // Stops at the shorter of the two, so rows beyond the names keep their text.
    for (int row = 0; row < list->count() && static_cast<size_t>(row) < names.size(); ++row)
        if (index < 0 || index == row)
            list->item(row)->setText(latin1::toQt(names[static_cast<size_t>(row)]));
}

void ShowEntryNames(QComboBox* combo, const std::vector<std::string>& names, int32_t index) {
    for (int row = 0; row < combo->count() && static_cast<size_t>(row) < names.size(); ++row)
        if (index < 0 || index == row) combo->setItemText(row, latin1::toQt(names[static_cast<size_t>(row)]));
}

QVariant ChangedEntryFont(bool changed) {
    // An invalid variant sets no font, which also takes the bold off a combo box row marked
    // earlier.
    if (!changed) return {};
    QFont bold;
    bold.setBold(true);
    return bold;
}

void MarkChangedRows(QListWidget* list, const std::function<bool(int)>& changed) {
    for (int row = 0; row < list->count(); ++row) {
        QFont font = list->item(row)->font();
        // Touches a row only when its weight has to change, which spares needless item change
        // signals.
        if (font.bold() != changed(row)) {
            font.setBold(!font.bold());
            list->item(row)->setFont(font);
        }
    }
}

void MarkChangedRows(QComboBox* combo, const std::function<bool(int)>& changed) {
    for (int row = 0; row < combo->count(); ++row)
        combo->setItemData(row, ChangedEntryFont(changed(row)), Qt::FontRole);
}

QString FixedPointText(int32_t value) {
    // Every n / 65536 has at most 16 decimals, so this is exact.
    QString text = QString::number(static_cast<double>(value) / 65536.0, 'f', 16);
    while (text.endsWith('0')) text.chop(1);
    // The zeros are cut only as far as the point: 98304 gives "1.5", and 655360 goes from "10." to
    // "10", not to "1".
    if (text.endsWith('.')) text.chop(1);
    return text;
}

int32_t UnitsToFixed(int32_t units) {
    // Shifted as unsigned so that bits leaving the top are simply dropped: -1 becomes FFFF0000,
    // which is -65536.
    return static_cast<int32_t>(static_cast<uint32_t>(units) << 16);
}

int32_t FixedToUnits(int32_t value) {
    // Halves go to the even unit: 98304 is 1.5 and gives 2, 163840 is 2.5 and also gives 2.
    return modParse::RoundToInt32(static_cast<double>(value) / 65536.0);
}

void ShowListedValue(QComboBox* combo, int listed, int32_t value, const QString& unknown) {
    // Removing, adding and selecting rows would each signal a change of index and look like a
    // choice by the user.
    const QSignalBlocker blocker(combo);
    while (combo->count() > listed) combo->removeItem(combo->count() - 1);
    // Searched only after the extra row is gone, so a value shown earlier is not taken for a
    // listed one. With 3 listed rows, an unlisted 9 is added as row 3.
    int row = combo->findData(static_cast<int>(value));
    if (row < 0) {
        combo->addItem(QString::number(value) + " " + unknown, static_cast<int>(value));
        row = combo->count() - 1;
    }
    combo->setCurrentIndex(row);
}

} // namespace editors
