#pragma once
// The sound properties dialog: a sound's singularity and priority, and the sound it
// refers to. It edits a copy of the record and hands it back on Accept.
#include "editors/SoundProperties.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
struct Program;

class frmPropSound : public QDialog, public SoundProperties {
    Q_OBJECT
public:
    explicit frmPropSound(Program& program, QWidget* parent = nullptr);

    // SetupData, then the dialog modally; its answer.
    std::optional<SoundRecord> editSound(const QString& caption, const SoundRecord& sound) override;

    // Loads the controls from `sound` and titles the dialog; the open step of editSound.
    void SetupData(const QString& caption, const SoundRecord& sound);
    // After the dialog closed: the edited record when it was accepted, else nullopt.
    std::optional<SoundRecord> chosenSound() const;

private:
    // The user set the priority with the bar or the number box; the other follows.
    void priorityMoved(int value);
    QString referenceText(int32_t link) const;

    Program& program_;
    SoundRecord editSound_;
    bool filling_ = false;

    QCheckBox* chkSingularity;
    QLabel* lblPriority;
    QScrollBar* scrlPriority;
    QLabel* lblPriorityN;
    QSpinBox* udPriority;
    QLabel* lblReference;
    QLabel* lblRefSound;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};
