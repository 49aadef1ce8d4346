#pragma once
// What the modal selectors share: their caption, application-modal showing, the Accept
// and Cancel buttons (Enter is Accept; Escape and the close box are Cancel), the
// "Loaded" log line, and the chosen row brought to the middle of the list when shown.
#include <QDialog>

class QAbstractItemView;
class QHBoxLayout;
class QPushButton;
struct Program;

class SelectorDialog : public QDialog {
    Q_OBJECT
public:
    SelectorDialog(const QString& name, const QString& caption, QWidget* parent);

protected:
    // Ends the derived constructor: the list whose chosen row is centred, and the log line.
    void loaded(Program& program, QAbstractItemView* list);
    // Accept and Cancel at the right, for the dialog's own layout.
    QHBoxLayout* buttonRow();
    // Laid out only now: the chosen row comes to the middle of the list.
    void showEvent(QShowEvent* event) override;

    QPushButton* cmdAccept;
    QPushButton* cmdCancel;

private:
    QAbstractItemView* list_ = nullptr;
};
