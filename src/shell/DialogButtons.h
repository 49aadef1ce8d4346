#pragma once
// The Accept and Cancel buttons that end the program's dialogs, and the layout that
// puts them under the dialog's controls.
class QLayout;
class QPushButton;
class QWidget;

namespace dialogbuttons {

struct AcceptCancel {
    QPushButton* accept; // "&Accept", the default button
    QPushButton* cancel; // "&Cancel"
};
AcceptCancel MakeAcceptCancel(QWidget* dialog);

// Lays the dialog out at a fixed size: `content` above a row with the buttons at its
// right end.
void LayOut(QWidget* dialog, QLayout* content, const AcceptCancel& buttons);

} // namespace dialogbuttons
