/*
 * Offers the ways to begin work and passes the chosen one to the main window. Each action hides
 * the dialog first and then calls the main window, which does the actual creating or opening. The
 * recent files are read anew at every showing, and their rows hold the very paths that are later
 * opened.
 */
#include "shell/frmStartup.h"

#include "program/Program.h"
#include "program/modConfig.h"
#include "shell/Latin1.h"
#include "shell/frmMain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmStartup::frmStartup(Program& program, frmMain& mainWindow)
    : QDialog(&mainWindow), program_(program), main_(mainWindow) {
    setObjectName("frmStartup");
    setWindowTitle("Select action");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblNew = new QLabel("Create a new patch file", this);
    lblNew->setObjectName("lblNew");
    cmdNew = new QPushButton("&New", this);
    cmdNew->setObjectName("cmdNew");
    lblOpen = new QLabel("Open an existing patch file", this);
    lblOpen->setObjectName("lblOpen");
    cmdOpen = new QPushButton("&Open", this);
    cmdOpen->setObjectName("cmdOpen");
    lblRecent = new QLabel("Recent files", this);
    lblRecent->setObjectName("lblRecent");
    lstRecent = new QListWidget(this);
    lstRecent->setObjectName("lstRecent");
    lstRecent->setToolTip("A list of recently opened files");
    lstRecent->setMinimumSize(440, 150);
    lstRecent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton* b : {cmdNew, cmdOpen, cmdCancel}) {
        // With auto-default on, Enter would press whichever button has the focus or comes next,
        // instead of the default set below.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    cmdNew->setDefault(true); // Enter starts a new patch, the usual first step
    lblRecent->setBuddy(lstRecent);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblNew, 0, 0);
    grid->addWidget(cmdNew, 0, 1);
    grid->addWidget(lblOpen, 1, 0);
    grid->addWidget(cmdOpen, 1, 1);
    grid->setColumnStretch(0, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(lblRecent);
    layout->addWidget(lstRecent, 1);
    layout->addLayout(bottom);

    // Hidden before the call, since this dialog is modal and would otherwise block the main window
    // while it works. The other two actions keep the same order for the same reason.
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        hide();
        main_.createNewFile();
    });
    connect(cmdOpen, &QPushButton::clicked, this, [this] {
        hide();
        main_.openFile({});
    });
    // The row's text is the path itself, so any decoration added to the rows would end up in the
    // file name. It is copied before the main window is called, because refilling the list deletes
    // the item.
    connect(lstRecent, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string path = latin1::fromQt(item->text());
        hide();
        main_.openFile(path);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { hide(); });

    program_.programLog.Add("  Loaded frmStartup");
}

// Filling here rather than in the constructor picks up files opened since the last showing.
void frmStartup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fillRecent();
}

void frmStartup::fillRecent() {
    lstRecent->clear();
    const SettingsMapPtr recent = modConfig::RecentFiles(program_);
    // Runs backwards, so the entry stored last is at the top: three entries are added as 2, 1, 0.
    // The test comes before the decrement takes effect in the body, which keeps the unsigned index
    // from wrapping and skips an empty list.
    if (recent)
        for (size_t i = recent->size(); i-- > 0;) lstRecent->addItem(latin1::toQt(recent->valueAt(i).text()));
    // Done even when there are no recent files, so that the main window's list is refreshed
    // together with this one.
    main_.UpdateRecentList();
}
