#pragma once
// The new-file dialog: chooses the engine configuration, IWAD and data WAD of a patch
// and sets them up (configuration, table file, WADs, palette).
#include <QDialog>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsCommonDialog;
struct Program;

class frmNewFile : public QDialog {
    Q_OBJECT
public:
    frmNewFile(Program& program, clsCommonDialog& commonDialog, QWidget* parent = nullptr);

    // Prepares the dialog for a new patch.
    void SetNewFile();
    // Prepares the dialog for opening the patch whose header probe is given. A
    // recommended configuration row (-1: none) is preselected and marked as such.
    void SelectConfig(const std::map<std::string, std::string>& probe, int recommendedRow = -1);
    // Prepares it for importing that patch: any configuration can take it.
    void SelectImport(const std::map<std::string, std::string>& probe, int recommendedRow);

    // True when the dialog ended without a usable setup (cancelled, closed or failed).
    bool cancelled = true;
    int32_t requiredEngineVersion = -1;
    std::vector<std::string> iwadPaths;

protected:
    void reject() override;

private:
    void fillLists();
    void prepareForPatch(const std::map<std::string, std::string>& probe, int recommendedRow, bool import);
    void accept_();
    bool setUp(int configRow, int iwadRow);
    void browseDataWad();

    Program& program_;
    clsCommonDialog& commonDialog_;

    QLabel* lblEngineConfig;
    QComboBox* cmbEngineConfig;
    QLabel* lblIWAD;
    QComboBox* cmbIWADs;
    QLabel* lblDataWAD;
    QLineEdit* txtDataWad;
    QPushButton* cmdBrowseDataWAD;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};
