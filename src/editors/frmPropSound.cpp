/*
 * Runs a modal dialog around a working copy of one sound record. SetupData takes the copy and
 * fills the controls from it, the signal handlers write the user's changes into the copy, and
 * chosenSound gives it out or withholds it according to the dialog's result. The priority is shown
 * by a bar and a number box that priorityMoved keeps in step. Filling runs under filling_ and
 * signal blockers, so that loading a record is not taken for an edit. One dialog object can serve
 * many sounds, because SetupData sets afresh whatever depends on the record.
 */
#include "editors/frmPropSound.h"

#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "engine/modTables.h"
#include "program/Program.h"
#include "shell/DialogButtons.h"
#include "shell/Latin1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {
// The usual range, and the fixed one of the bar. SetupData widens the number box beyond it when a
// record's priority lies outside.
constexpr int kLowestPriority = 0, kHighestPriority = 127;

QLabel* ValueLabel(QWidget* parent, const char* name, const char* toolTip) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setToolTip(toolTip);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // The label shows names and numbers taken from patch data; as plain text, a name with angle
    // brackets in it is not read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

frmPropSound::frmPropSound(Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("frmPropSound");
    setWindowTitle("Sound");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    chkSingularity = new QCheckBox("Singular", this);
    chkSingularity->setObjectName("chkSingularity");
    chkSingularity->setToolTip("Play only one instance of this sound at the same time");
    lblPriority = new QLabel("Priority", this);
    lblPriority->setObjectName("lblPriority");
    scrlPriority = new QScrollBar(Qt::Horizontal, this);
    scrlPriority->setObjectName("scrlPriority");
    scrlPriority->setRange(kLowestPriority, kHighestPriority);
    scrlPriority->setPageStep(8);
    // A scroll bar's keys run the other way round by default: Left would raise the priority.
    scrlPriority->setInvertedControls(false);
    lblPriorityN = ValueLabel(this, "lblPriorityN", "This sound's priority over other when played");
    lblPriorityN->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bar alone can be neither typed into nor reached with Tab; the number box
    // stands where the bar's number label stood and says the same.
    lblPriorityN->hide();
    udPriority = new QSpinBox(this);
    udPriority->setObjectName("udPriority");
    udPriority->setToolTip(lblPriorityN->toolTip());
    udPriority->setRange(kLowestPriority, kHighestPriority);
    udPriority->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPriority->setBuddy(udPriority);
    lblReference = new QLabel("Reference sound", this);
    lblReference->setObjectName("lblReference");
    lblRefSound = ValueLabel(this, "lblRefSound", "A reference to another sound");
    editors::UseEditorFont(lblRefSound);
    const dialogbuttons::AcceptCancel acceptCancel = dialogbuttons::MakeAcceptCancel(this);
    cmdAccept = acceptCancel.accept;
    cmdCancel = acceptCancel.cancel;

    const QFontMetrics metrics(font());
    lblPriorityN->setMinimumWidth(metrics.horizontalAdvance("-0000") + 10);
    // As wide as the longest 32-bit number, since SetupData may stretch the box's range to
    // whatever priority the record holds.
    udPriority->setMinimumWidth(metrics.horizontalAdvance("-2147483648") + 40);
    scrlPriority->setMinimumWidth(metrics.horizontalAdvance("0") * 28);
    lblRefSound->setMinimumWidth(QFontMetrics(editors::EditorFont()).horizontalAdvance("-2147483648") + 10);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(chkSingularity, 0, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(lblPriority, 1, 0);
    grid->addWidget(scrlPriority, 1, 1);
    grid->addWidget(udPriority, 1, 2);
    grid->addWidget(lblReference, 2, 0);
    grid->addWidget(lblRefSound, 2, 1, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    dialogbuttons::LayOut(this, grid, acceptCancel);

    // Only the user's own moves and clicks store: filling the controls never does, so
    // a value the controls cannot show survives an untouched dialog.
    connect(scrlPriority, &QScrollBar::sliderMoved, this, [this](int value) { priorityMoved(value); });
    // Covers arrow, page and key steps, which do not emit sliderMoved. Qt emits this signal when
    // sliderPosition already has the new place but value() is still the old one, hence the
    // position is read.
    connect(scrlPriority, &QScrollBar::actionTriggered, this,
            [this] { priorityMoved(scrlPriority->sliderPosition()); });
    // Unlike the bar's two signals, valueChanged also fires when code sets the value, so code that
    // sets this box blocks its signals first.
    connect(udPriority, &QSpinBox::valueChanged, this, [this](int value) { priorityMoved(value); });
    connect(chkSingularity, &QCheckBox::clicked, this, [this](bool checked) {
        if (filling_) return;
        // The first click on an undecided box moves it on to checked and stores 1. Dropping the
        // third state here keeps later clicks to on and off.
        chkSingularity->setTristate(false);
        editSound_.singularity = checked ? 1 : 0;
    });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    program_.programLog.Add("  Loaded frmPropSound");
}

// Must run before each showing. It replaces the working copy and the previous sound's range, check
// state and texts.
void frmPropSound::SetupData(const QString& caption, const SoundRecord& sound) {
    filling_ = true;
    // The whole record is copied, so fields without an editing control, such as link, come back as
    // they were.
    editSound_ = sound;
    setWindowTitle(caption);
    // Clears an Accepted left from an earlier showing, which would make chosenSound return this
    // record before the user has agreed to it.
    setResult(QDialog::Rejected);
    {
        const QSignalBlocker blocker(scrlPriority);
        scrlPriority->setValue(sound.priority); // a value outside the bar's range only moves the thumb
    }
    lblPriorityN->setText(QString::number(sound.priority));
    {
        // The blocker has to come before setRange, which can itself change the value. After a
        // sound with priority 300, loading one with -5 sets the range -5 to 127 and pulls the old
        // 300 down to 127 before -5 is set.
        const QSignalBlocker blocker(udPriority);
        // A priority outside the usual range, read from a patch, shows as it is.
        udPriority->setRange(std::min(kLowestPriority, sound.priority),
                             std::max(kHighestPriority, sound.priority));
        udPriority->setValue(sound.priority);
    }
    {
        const QSignalBlocker blocker(chkSingularity);
        // A value that is neither 0 nor 1 shows as undecided until the box is clicked.
        const bool undecided = sound.singularity != 0 && sound.singularity != 1;
        // A singularity of 2, for example, gives the partial mark, and the copy keeps the 2 unless
        // the box is clicked.
        chkSingularity->setTristate(undecided);
        chkSingularity->setCheckState(undecided                ? Qt::PartiallyChecked
                                      : sound.singularity == 1 ? Qt::Checked
                                                               : Qt::Unchecked);
    }
    lblRefSound->setText(referenceText(sound.link));
    cmdAccept->setFocus();
    filling_ = false;
}

// Gives "-" for no link, the cleaned name for a link that leads to a known sound, and the bare
// link number for one that does not.
QString frmPropSound::referenceText(int32_t link) const {
    if (link == 0) return QStringLiteral("-");
    const int64_t sound = modTables::LinkedSoundNumber(program_.engine.offsets, link);
    // Real patches carry addresses of their own engine build, which lead to no sound here.
    if (sound < 0 || static_cast<uint64_t>(sound) >= program_.patchTables.soundNames.size())
        return QString::number(link);
    // The narrowing cast loses nothing: the number was just found to be at least 0 and below the
    // size of soundNames.
    return latin1::toQt(
        modUtil::CleanName(modTables::SoundNameText(program_.patchTables, static_cast<int32_t>(sound))));
}

// Takes the new priority from either control, stores it and moves whichever control lags behind.
// Each is set with its signals blocked, so the change does not come back here.
void frmPropSound::priorityMoved(int value) {
    if (filling_) return;
    lblPriorityN->setText(QString::number(value));
    editSound_.priority = value;
    if (udPriority->value() != value) {
        const QSignalBlocker blocker(udPriority);
        udPriority->setValue(value);
    }
    // Compares the position, not value(), which still lags while the bar reports a move. With a
    // widened box, 250 only puts the thumb at 127, while the copy keeps 250.
    if (scrlPriority->sliderPosition() != value) {
        const QSignalBlocker blocker(scrlPriority);
        scrlPriority->setValue(value);
    }
}

// The copy holds the user's changes even after Cancel, so the dialog's result alone decides
// whether they count.
std::optional<SoundRecord> frmPropSound::chosenSound() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    return editSound_;
}

std::optional<SoundRecord> frmPropSound::editSound(const QString& caption, const SoundRecord& sound) {
    SetupData(caption, sound);
    exec();
    return chosenSound();
}
