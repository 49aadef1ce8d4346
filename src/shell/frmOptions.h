#pragma once
// The options dialog: the three general settings and the list of known IWADs.
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class EngineOptions;
class clsCommonDialog;
struct Program;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    frmOptions(Program& program, clsCommonDialog& commonDialog, QWidget* parent = nullptr);

    // Fills the controls from the settings; run before every showing.
    void initConfig();
    void updateControls();
    // Writes the general settings into the live settings and saves them; false when the
    // save failed (the user has been told).
    bool updateConfiguration();

    // Run after an accepted change outside the first run, so open editors follow the settings.
    std::function<void()> applySettings;
    // Ends the program at once when the user gives up on adding an IWAD; tests replace it.
    std::function<void()> endProgram;

private:
    void addIwad();
    void removeIwad();
    void acceptSettings();
    // The live "IWADs" structure becomes the list's rows, keyed wad0, wad1 ... in order.
    void storeIwadList();

    Program& program_;
    clsCommonDialog& commonDialog_;

    QTabWidget* tabOptions_;
    QCheckBox* chkMakeBackup_;
    QComboBox* cmbStateActivate_;
    QCheckBox* chkFrameCharacters_;
    QTreeWidget* lvwIWADs_;
    QPushButton* cmdAddIWAD_;
    QPushButton* cmdRemoveIWAD_;
    QPushButton* cmdAccept_;
    EngineOptions* engines_;
};
