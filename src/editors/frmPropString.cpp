/*
 * Edits one string of a patch in escaped form, next to a read-only box with the old text. begin
 * loads both boxes and works out the length limit, newTextChanged checks each edit against it, and
 * tryAccept makes the last checks before it stores the plain text in accepted_. lastGoodText_ is
 * the text that an edit beyond the limit falls back to, and filling_ keeps the program's own
 * changes from being handled as typing. Limits count plain characters, not the escapes on screen,
 * and bind only strings that are not extended.
 */
#include "editors/frmPropString.h"

#include "core/TextEscapes.h"
#include "editors/EditorFields.h"
#include "patch/SavableText.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kNotLatin1 = "Only the characters of the Latin-1 set can be stored in a patch. Remove the "
                               "other characters and accept again.";

// The box's text with every line break as one line feed; the document keeps its own
// separators between paragraphs. (toPlainText would also turn no-break spaces into
// plain ones.)
QString BoxText(const QPlainTextEdit* box) {
    // Each separator is exchanged for exactly one character, so offsets in the returned text match
    // cursor positions in the document. The caret arithmetic in newTextChanged relies on this.
    QString text = box->document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
    text.replace(QChar(QChar::LineSeparator), QChar('\n'));
    return text;
}

// Looks at UTF-16 units: U+00FF passes, the euro sign U+20AC fails, and so does either half of a
// surrogate pair. tryAccept asks this before it converts the text to bytes.
bool IsLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// The plain text a box shows; characters outside Latin-1 count as one each.
std::string PlainText(const QString& shown) {
    return UnescapeEdited(latin1::fromQt(shown));
}

// Signed, so that the limit minus the length can go below zero for an overlong text.
int64_t PlainLength(const QString& shown) {
    return static_cast<int64_t>(PlainText(shown).size());
}

QPlainTextEdit* TextBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    // Tab moves to the next control instead of entering a tab character, which makes the tab order
    // set in the constructor usable from inside the box.
    box->setTabChangesFocus(true);
    editors::UseEditorFont(box);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter belongs to the text: it starts a new line there.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmPropString::frmPropString(Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("frmPropString");
    setModal(true);

    txtOldString = TextBox(this, "txtOldString");
    txtOldString->setReadOnly(true);
    QPalette readOnly = txtOldString->palette();
    // Gives the read-only box the window's background, to set it apart from the editable one.
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    txtOldString->setPalette(readOnly);
    lblLength = new QLabel(this);
    lblLength->setObjectName("lblLength");
    txtNewString = TextBox(this, "txtNewString");
    // Lets eventFilter see Enter before the box does.
    txtNewString->installEventFilter(this);
    lblCharsLeft = new QLabel(this);
    lblCharsLeft->setObjectName("lblCharsLeft");
    cmdRestore = Button(this, "cmdRestore", "&Restore");
    cmdRestore->setToolTip("Put the old text back");
    cmdAccept = Button(this, "cmdAccept", "&Accept");
    cmdCancel = Button(this, "cmdCancel", "&Cancel");

    // textChanged also fires on setPlainText. Without the test, the refill in newTextChanged would
    // call newTextChanged again from within itself.
    connect(txtNewString, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) newTextChanged();
    });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { restoreOldText(); });
    // Goes through tryAccept and not straight to accept(), which would close the dialog with no
    // checks made and accepted_ still empty.
    connect(cmdAccept, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    const auto heading = [this](const char* text, QWidget* buddy, QLabel* count) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(count);
        return row;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRestore);
    buttons->addStretch(1);
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(heading("&Old text", txtOldString, lblLength));
    root->addWidget(txtOldString, 1);
    root->addSpacing(6);
    root->addLayout(heading("&New text", txtNewString, lblCharsLeft));
    root->addWidget(txtNewString, 1);
    root->addSpacing(6);
    root->addLayout(buttons);

    setTabOrder(txtNewString, cmdAccept);
    setTabOrder(cmdAccept, cmdCancel);
    setTabOrder(cmdCancel, cmdRestore);
    setTabOrder(cmdRestore, txtOldString);

    program_.programLog.Add("  Loaded frmPropString");
}

std::optional<std::string> frmPropString::editString(const StringEdit& edit) {
    begin(edit);
    exec();
    return accepted_;
}

// edit_ and maxLength_ must be set before fillNewText, which counts against them. The limit is the
// default text's size rounded down to a multiple of 4, plus 3: a default of 5 characters gives 4 +
// 3 = 7, one of 8 gives 11, and an empty one gives 3.
void frmPropString::begin(const StringEdit& edit) {
    edit_ = edit;
    // Drops the answer of an earlier showing; from here on only tryAccept sets a new one.
    accepted_.reset();
    QString caption = "String " + QString::number(edit.index);
    if (edit.extended) caption += ": " + latin1::toQt(edit.mnemonic);
    setWindowTitle(caption);
    // Done on the first opening only, so a size the user gives the dialog stays for the next
    // string.
    if (!sized_) {
        // Room for a story screen in each box (72 columns, 18 lines), as far as the
        // screen allows.
        const QFontMetrics metrics(txtNewString->font());
        QSize size(std::max(sizeHint().width(), metrics.horizontalAdvance(QString(72, 'M')) + 60),
                   std::max(sizeHint().height(), metrics.lineSpacing() * 36 + 150));
        if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableSize() * 9 / 10);
        resize(size);
        sized_ = true;
    }

    // A classic engine keeps each text in a block of whole 4-byte words ending in a 0.
    maxLength_ = static_cast<int32_t>(edit.defaultText.size() / 4 * 4 + 3);
    const QString shown = latin1::toQt(EscapeForEditing(edit.text));
    {
        filling_ = true;
        txtOldString->setPlainText(shown);
        filling_ = false;
    }
    // Counts the same way as updateCharsLeft, so the two labels can be compared: characters as
    // shown in the box for an extended string, plain ones otherwise.
    const int64_t oldLength = edit.extended ? BoxText(txtOldString).size() : PlainLength(shown);
    lblLength->setText("Length: " + QString::number(oldLength));
    fillNewText(shown);
    txtNewString->moveCursor(QTextCursor::End);
    txtNewString->setFocus();
}

// Replaces the new text without the length check. setPlainText also puts the caret at the start
// and clears the undo history, so a caller that wants the caret elsewhere must place it
// afterwards.
void frmPropString::fillNewText(const QString& shown) {
    filling_ = true;
    txtNewString->setPlainText(shown);
    filling_ = false;
    // Read back from the box, to have the form that later calls of BoxText return. newTextChanged
    // passes lastGoodText_ itself as `shown`, so `shown` must not be used as the former text after
    // this assignment.
    lastGoodText_ = BoxText(txtNewString);
    updateCharsLeft();
}

// Accepts the edit as the new good text or puts the former one back. With a limit of 7, a paste
// that takes 5 characters to 9 is undone as a whole. A text opened with 10 may shrink to 9, but
// then cannot return to 10.
void frmPropString::newTextChanged() {
    const QString shown = BoxText(txtNewString);
    if (!edit_.extended) {
        const int64_t length = PlainLength(shown);
        // Only an edit that makes an overlong text longer is undone, so a text that
        // opened over the limit can still be shortened.
        if (length > maxLength_ && length > PlainLength(lastGoodText_)) {
            // Takes the growth off the caret to find its place before the edit: typing at 3 in a
            // 7-character text leaves the caret at 4 of 8, and 4 - (8 - 7) = 3. The clamp below
            // keeps the result inside the restored text.
            const qsizetype caret =
                txtNewString->textCursor().position() - (shown.size() - lastGoodText_.size());
            fillNewText(lastGoodText_);
            QTextCursor cursor = txtNewString->textCursor();
            cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(caret, 0, lastGoodText_.size())));
            txtNewString->setTextCursor(cursor);
            return;
        }
    }
    // This text may still be over the limit if it is no longer than the one before;
    // updateCharsLeft then keeps Accept disabled.
    lastGoodText_ = shown;
    updateCharsLeft();
}

void frmPropString::updateCharsLeft() {
    if (edit_.extended) {
        lblCharsLeft->setText("Length: " + QString::number(lastGoodText_.size()));
        // The dialog is reused, so the warning colour, tips and disabled button of an earlier
        // classic string have to be cleared.
        lblCharsLeft->setStyleSheet({});
        lblCharsLeft->setToolTip({});
        cmdAccept->setToolTip({});
        cmdAccept->setEnabled(true);
        return;
    }
    // A limit of 7 and 10 characters give -3, shown in red with Accept disabled. Exactly 0 left
    // can still be accepted.
    const int64_t left = maxLength_ - PlainLength(lastGoodText_);
    lblCharsLeft->setText("Characters left: " + QString::number(left));
    // An overlong text (one that opened so) must be shortened before it can be accepted.
    lblCharsLeft->setStyleSheet(left < 0 ? "color: #c00000; font-weight: bold;" : "");
    const QString tip = left < 0 ? "The engine has room for " + QString::number(maxLength_) +
                                       " characters here: shorten the text to accept it."
                                 : QString();
    lblCharsLeft->setToolTip(tip);
    cmdAccept->setToolTip(tip);
    cmdAccept->setEnabled(left >= 0);
}

// Works on overlong old texts too, because fillNewText bypasses the check that would undo the
// growth.
void frmPropString::restoreOldText() {
    fillNewText(BoxText(txtOldString));
    txtNewString->setFocus();
}

// The character check comes first because the conversion to Latin-1 cannot represent other
// characters, and the later checks work on the converted text. A refusal leaves the dialog open
// with the user's text in place.
void frmPropString::tryAccept() {
    const QString shown = BoxText(txtNewString);
    if (!IsLatin1(shown)) {
        program_.ui->message(kNotLatin1, Icon::Exclamation, Buttons::OK);
        txtNewString->setFocus();
        return;
    }
    const std::string text = PlainText(shown);
    // Returns without a message, as the label, the tips and the disabled button already tell of
    // the excess.
    if (!edit_.extended && static_cast<int64_t>(text.size()) > maxLength_) return;
    // A text equal to the original is accepted without asking whether it can be saved. A negative
    // index skips the question as well, as it would turn into a huge number in the cast to size_t.
    if (text != edit_.text && edit_.index >= 0) {
        if (const std::optional<std::string> refusal =
                modPatchFiles::UnsavableText(program_, static_cast<size_t>(edit_.index), text)) {
            program_.ui->message(*refusal, Icon::Exclamation, Buttons::OK);
            txtNewString->setFocus();
            return;
        }
    }
    // Stored before accept() ends the modal loop, since editString returns accepted_ as soon as
    // exec is over.
    accepted_ = text;
    accept();
}

// Qt also calls this for Escape and for the window's close button, so those ways out leave no
// accepted text either.
void frmPropString::reject() {
    accepted_.reset();
    QDialog::reject();
}

bool frmPropString::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNewString && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A line break in the text is its escape, shown with a break after it.
            QTextCursor cursor = txtNewString->textCursor();
            // Inserts a backslash, an n and a real line break, in place of any selected text.
            // Returning true below stops the box from adding a line break of its own.
            cursor.insertText("\\n\n");
            txtNewString->setTextCursor(cursor);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
