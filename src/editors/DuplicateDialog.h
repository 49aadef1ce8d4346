#pragma once
// Asks before a thing or a weapon is duplicated with its states: says which slot the copy
// takes, how many states it uses and where, and which links keep pointing at shared
// states. When the copy cannot be made it says why, and only Cancel is offered.
#include "engine/StateChain.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class DuplicateDialog : public QDialog {
    Q_OBJECT
public:
    // `what` names the copy ("Thing 151 (MT_EXTRA00)"), or is empty when there is no slot
    // for it; `source` names the original.
    DuplicateDialog(QWidget* parent, const QString& source, const QString& what,
                    const stateChain::ChainCopy& states);

    // The dialog's text, as shown.
    static QString Describe(const QString& source, const QString& what, const stateChain::ChainCopy& states);
    // "1076-1108, 1200" for a list of states.
    static QString Ranges(const std::vector<int32_t>& states);

private:
    QLabel* lblPlan;
    QPushButton* cmdDuplicate;
    QPushButton* cmdCancel;
};
