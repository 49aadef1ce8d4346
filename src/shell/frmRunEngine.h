#pragma once
// What "Run in engine" starts: the engine, an optional map and skill, and any further
// arguments for the engine.
#include "program/EngineRuns.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmRunEngine : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        size_t engine = 0; // in the list given
        std::string map;
        int skill = 0; // 0: the engine's own
        std::vector<std::string> extra;
    };

    // `preselected` is the engine and the rest of the last run (or the default).
    frmRunEngine(QWidget* parent, const std::vector<engineruns::InstalledEngine>& engines,
                 engineruns::PatchForm form, const Choice& preselected);
    std::optional<Choice> choice() const;

    // Further arguments as typed: split at blanks, a pair of double quotes keeps blanks.
    static std::vector<std::string> SplitArguments(const std::string& text);

private:
    QComboBox* cmbEngine;
    QLineEdit* txtMap;
    QComboBox* cmbSkill;
    QLineEdit* txtArguments;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};
