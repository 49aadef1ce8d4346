/*
 * Turns the program's questions into modal Qt boxes and the user's reaction back into plain
 * values. message() translates the icon and button set, runs the box and folds the result, so that
 * Yes and Save both become Answer::Yes, and No and Discard both become Answer::No. Both methods
 * block until the box is closed and use the parent set at the time of the call.
 */
#include "shell/QtUserInterface.h"

#include "core/Version.h"
#include "shell/Latin1.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

Answer QtUserInterface::message(const std::string& text, Icon icon, Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    box.setText(latin1::toQt(text));
    switch (icon) {
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (buttons) {
    case Buttons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RestoreDiscard:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Only the caption changes: Restore is still the Yes button and is answered as
        // Answer::Yes. The standard buttons must be set first, as button() gives null for one that
        // is not in the box.
        box.button(QMessageBox::Yes)->setText("Restore");
        box.button(QMessageBox::No)->setText("Discard");
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::ReloadKeep:
    case Buttons::ReloadKeepCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No |
                               (buttons == Buttons::ReloadKeepCancel ? QMessageBox::Cancel
                                                                     : QMessageBox::NoButton));
        box.button(QMessageBox::Yes)->setText("Reload");
        box.button(QMessageBox::No)->setText("Keep mine");
        // Enter keeps the user's own version; reloading takes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        break;
    case Buttons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Yes:
    case QMessageBox::Save:
        return Answer::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // A result not listed above counts as OK where that is the sole button, and otherwise as
        // Cancel, even for a set without a Cancel button such as YesNo.
        return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
}

std::optional<std::string> QtUserInterface::input(const std::string& prompt, const std::string& title,
                                                  const std::string& initial) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, latin1::toQt(title), latin1::toQt(prompt),
                                                 QLineEdit::Normal, latin1::toQt(initial), &ok);
    // A cancelled box gives no value, while an accepted empty field gives an empty string.
    if (!ok) return std::nullopt;
    return latin1::fromQt(answer);
}
