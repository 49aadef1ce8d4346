/*
 * Lists the patches found in one file and returns the position of the one picked. Rows are added
 * in the order of the candidates and are not sorted, so a row's index is also its index in the
 * caller's list. Choose runs the whole sequence: build, show modally, then read the result with
 * chosen().
 */
#include "shell/frmSelectLump.h"

#include "core/FileIO.h"
#include "shell/DialogButtons.h"
#include "shell/Latin1.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmSelectLump::frmSelectLump(QWidget* parent, const std::string& holder,
                             const std::vector<patchsource::PatchCandidate>& patches)
    : QDialog(parent) {
    setObjectName("frmSelectLump");
    setWindowTitle("Choose a patch");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(latin1::toQt(fileio::FileNamePart(holder) + " holds " +
                                          std::to_string(patches.size()) + " patches. Open which one?"),
                             this);
    label->setObjectName("lblLumps");
    lvwLumps = new QTreeWidget(this);
    lvwLumps->setObjectName("lvwLumps");
    lvwLumps->setRootIsDecorated(false);
    lvwLumps->setHeaderLabels({"Patch", "Lump", "Size"});
    lvwLumps->setMinimumSize(420, 160);
    for (const patchsource::PatchCandidate& p : patches) {
        auto* row = new QTreeWidgetItem(lvwLumps);
        row->setText(0, latin1::toQt(p.where));
        // A negative position means there is no lump number to show, and the column stays empty.
        row->setText(1, p.position >= 0 ? QString::number(p.position) : QString());
        row->setText(2, QString("%1 bytes").arg(p.size));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvwLumps->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Off, because the last column would otherwise take up spare width too; now only the patch
    // column grows and the other two keep the width of their contents.
    lvwLumps->header()->setStretchLastSection(false);
    lvwLumps->resizeColumnToContents(1);
    lvwLumps->resizeColumnToContents(2);
    // With the first row current, accepting at once already gives a choice.
    if (lvwLumps->topLevelItemCount() > 0) lvwLumps->setCurrentItem(lvwLumps->topLevelItem(0));
    label->setBuddy(lvwLumps);

    const dialogbuttons::AcceptCancel buttons = dialogbuttons::MakeAcceptCancel(this);
    cmdAccept = buttons.accept;
    cmdCancel = buttons.cancel;
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(lvwLumps);
    dialogbuttons::LayOut(this, content, buttons);

    connect(cmdAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking a row, or whatever else activates an item on the platform, accepts it
    // without the button. The activated row is the current one, so chosen() finds it.
    connect(lvwLumps, &QTreeWidget::itemActivated, this, [this] { accept(); });
}

std::optional<size_t> frmSelectLump::chosen() const {
    QTreeWidgetItem* item = lvwLumps->currentItem();
    // A row is current from the start, so the current item alone would make a cancelled dialog
    // look like a choice. An empty list has no current item and gives nullopt too.
    if (result() != QDialog::Accepted || !item) return std::nullopt;
    return static_cast<size_t>(lvwLumps->indexOfTopLevelItem(item));
}

std::optional<size_t> frmSelectLump::Choose(QWidget* parent, const std::string& holder,
                                            const std::vector<patchsource::PatchCandidate>& patches) {
    frmSelectLump dialog(parent, holder, patches);
    // exec() returns once the dialog is closed, but the object and its rows live until the end of
    // this function, so the choice can still be read.
    dialog.exec();
    return dialog.chosen();
}
