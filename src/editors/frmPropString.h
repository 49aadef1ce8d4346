#pragma once
// The string properties dialog: shows a string's text as it was and lets the user
// edit a copy in the escaped form, one line of the box per line of the text. In a
// classic patch a text may grow only as far as the engine's room for it; at Accept a
// text that the patch could not carry back is refused with a message.
#include "editors/StringProperties.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct Program;

class frmPropString : public QDialog, public StringProperties {
    Q_OBJECT
public:
    explicit frmPropString(Program& program, QWidget* parent = nullptr);

    // Fills the dialog for `edit`, shows it modally and returns the accepted text.
    std::optional<std::string> editString(const StringEdit& edit) override;

    // The opening step of editString without the modal loop: fills the fields, gives
    // the new text the focus and brings the labels up to date.
    void begin(const StringEdit& edit);
    // True when the dialog was last closed with Accept.
    bool stringAccepted() const { return accepted_.has_value(); }
    // The text accepted last, in plain form; nullopt after Cancel.
    const std::optional<std::string>& acceptedText() const { return accepted_; }
    // The longest text a classic patch may give the string being edited.
    int32_t maxLength() const { return maxLength_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void newTextChanged();
    void fillNewText(const QString& shown);
    void updateCharsLeft();
    void restoreOldText();
    void tryAccept();

    Program& program_;
    StringEdit edit_;
    std::optional<std::string> accepted_;
    QString lastGoodText_;
    int32_t maxLength_ = 3;
    bool filling_ = false;
    bool sized_ = false;

    QPlainTextEdit* txtOldString;
    QLabel* lblLength;
    QPlainTextEdit* txtNewString;
    QLabel* lblCharsLeft;
    QPushButton* cmdRestore;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};
