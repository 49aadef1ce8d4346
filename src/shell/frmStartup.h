#pragma once
// The startup dialog: a new patch, an existing one or a recent file.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class frmMain;
struct Program;

class frmStartup : public QDialog {
    Q_OBJECT
public:
    frmStartup(Program& program, frmMain& mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillRecent();

    Program& program_;
    frmMain& main_;

    QLabel* lblNew;
    QPushButton* cmdNew;
    QLabel* lblOpen;
    QPushButton* cmdOpen;
    QLabel* lblRecent;
    QListWidget* lstRecent;
    QPushButton* cmdCancel;
};
