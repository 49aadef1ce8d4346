#include "editors/frmEditCheats.h"

#include "editors/EditorFields.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {
constexpr size_t kCheats = 17;
constexpr int kRowsPerColumn = 9;

// Characters a patch line cannot carry in a cheat: line breaks and other control
// characters, byte 255 (reading a patch turns it into a blank) and whatever has no
// single byte.
bool Typeable(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && !(u >= 0x7F && u < 0xA0) && u < 0xFF;
}

// The code a field's text stands for: blanks at the ends are dropped, as reading a
// patch drops them.
std::string StoredCheatText(const QString& typed) {
    const std::string text = latin1::fromQt(typed);
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}
} // namespace

// Keeps what the user types into a cheat field within the cheat's room and to the
// characters a patch can carry. It judges an edit against the text shown before it, so
// a code longer than the room (read from a patch) is kept, may shrink, but never grows.
class CheatValidator : public QValidator {
public:
    using QValidator::QValidator;

    // `limit` characters at most while typing; 0 or less: no limit.
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }
    // The text the field shows now, filled or accepted.
    void setShown(const QString& text) { shown_ = text; }

    State validate(QString& input, int& pos) const override {
        // The inserted part lies between what the edit left of the old text's start and end.
        const qsizetype most = std::min(input.size(), shown_.size());
        qsizetype prefix = 0;
        while (prefix < most && input[prefix] == shown_[prefix]) ++prefix;
        qsizetype suffix = 0;
        while (suffix < most - prefix &&
               input[input.size() - 1 - suffix] == shown_[shown_.size() - 1 - suffix])
            ++suffix;
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);

        QString kept;
        for (QChar c : inserted)
            if (Typeable(c)) kept += c;
        if (limit_ > 0) {
            const qsizetype room = std::max<qsizetype>(limit_, shown_.size()) - prefix - suffix;
            kept.truncate(std::max<qsizetype>(room, 0));
        }
        if (kept.size() == inserted.size()) return Acceptable;
        // Nothing of it fits: the keystroke or paste is refused as a whole.
        if (kept.isEmpty()) return Invalid;
        input = input.left(prefix) + kept + input.right(suffix);
        pos = static_cast<int>(prefix + kept.size());
        return Acceptable;
    }

private:
    int limit_ = 0;
    QString shown_;
};

const std::array<frmEditCheats::CheatField, 17> frmEditCheats::kCheatFields{{
    {"txtChangeMus", "Change music"},
    {"txtChainsaw", "Chainsaw"},
    {"txtGodMode", "God mode"},
    {"txtAmmokeys", "Ammo and keys"},
    {"txtAmmo", "Ammo"},
    {"txtNoClip1", "No clipping 1"},
    {"txtNoClip2", "No clipping 2"},
    {"txtInvinc", "Invincibility"},
    {"txtBerserk", "Berserk"},
    {"txtInvis", "Invisibility"},
    {"txtRadSuit", "Radiation suit"},
    {"txtAutomap", "Auto-map"},
    {"txtGoggles", "Lite-Amp goggles"},
    {"txtBehold", "BEHOLD menu"},
    {"txtWarp", "Level warp"},
    {"txtPosition", "Player position"},
    {"txtMap", "Map cheat"},
}};

frmEditCheats::frmEditCheats(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Cheats, "frmEditCheats", "Cheat editor") {
    for (size_t i = 0; i < kCheats; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(kCheatFields[i].name);
        editors::UseEditorFont(field);
        editors::SelectAllOnFocus(field);
        validators_[i] = new CheatValidator(field);
        field->setValidator(validators_[i]);
        connect(field, &QLineEdit::textEdited, this, [this, i] {
            if (!updating()) cheatEdited(i);
        });
        // Once the user is done with it, the field shows the code as it will be saved.
        connect(field, &QLineEdit::editingFinished, this, [this, i] { showStored(i); });
        fields_[i] = field;
    }
    cmdRestoreAll =
        makeButton("cmdRestoreAll", "&Restore all", "Restore all cheats", [this] { restoreAll(); });

    buildLayout();
    loaded(fields_[0]);
}

void frmEditCheats::buildLayout() {
    const int fieldWidth = QFontMetrics(editors::EditorFont()).horizontalAdvance("MMMMMMMMMMMM") + 12;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (size_t i = 0; i < kCheats; ++i) {
        const int row = static_cast<int>(i) % kRowsPerColumn;
        const int column = static_cast<int>(i) / kRowsPerColumn * 3;
        auto* label = new QLabel(kCheatFields[i].label, this);
        label->setBuddy(fields_[i]);
        fields_[i]->setMinimumWidth(fieldWidth);
        grid->addWidget(label, row, column);
        grid->addWidget(fields_[i], row, column + 1);
    }
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRestoreAll);

    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addStretch(1);
    root->addLayout(buttons);

    QWidget* previous = fields_[0];
    for (size_t i = 1; i < kCheats; ++i) {
        setTabOrder(previous, fields_[i]);
        previous = fields_[i];
    }
    setTabOrder(previous, cmdRestoreAll);
}

void frmEditCheats::fillStaticData() {
    const Filling filling(*this);
    const std::vector<CheatRecord>& cheats = program_.patchTables.cheats;
    for (size_t i = 0; i < kCheats; ++i) {
        QLineEdit* field = fields_[i];
        // An engine with fewer cheats has nothing for the fields past its table.
        const bool present = i < cheats.size();
        field->setEnabled(present);
        const int limit = present && !program_.engine.extendedMode ? cheats[i].length : 0;
        validators_[i]->setLimit(limit);
        field->setToolTip(!present    ? QString("This engine has no such cheat")
                          : limit > 0 ? QString("At most %1 characters in a classic patch").arg(limit)
                                      : QString("Any length"));
        const QString text = present ? latin1::toQt(cheats[i].text) : QString();
        validators_[i]->setShown(text);
        field->setText(text);
    }
    markChangedEntries();
}

void frmEditCheats::markChangedEntries() {
    const std::vector<CheatRecord>&cheats = program_.patchTables.cheats,
          &defaults = program_.defaultTables.cheats;
    for (size_t i = 0; i < kCheats; ++i) {
        const bool known = i < cheats.size() && i < defaults.size();
        showFieldDefault(fields_[i], known && cheats[i].text != defaults[i].text,
                         known ? latin1::toQt(defaults[i].text) : QString());
    }
}

void frmEditCheats::cheatEdited(size_t i) {
    std::vector<CheatRecord>& cheats = program_.patchTables.cheats;
    if (i >= cheats.size()) return;
    validators_[i]->setShown(fields_[i]->text());
    std::string text = StoredCheatText(fields_[i]->text());
    // A blank typed at either end changes nothing yet.
    if (text == cheats[i].text) return;
    cheats[i].text = std::move(text);
    stored(static_cast<int32_t>(i));
}

void frmEditCheats::showStored(size_t i) {
    const std::vector<CheatRecord>& cheats = program_.patchTables.cheats;
    if (i >= cheats.size()) return;
    const QString text = latin1::toQt(cheats[i].text);
    if (fields_[i]->text() == text) return;
    const Filling filling(*this);
    validators_[i]->setShown(text);
    fields_[i]->setText(text);
}

void frmEditCheats::restoreAll() {
    if (!confirmRestore("Are you sure you want to restore ALL cheat strings?")) return;
    program_.patchTables.cheats = program_.defaultTables.cheats;
    fillStaticData();
    stored(-1);
}
