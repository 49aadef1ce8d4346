/*
 * Edits the program settings in a tabbed dialog. updateControls copies the settings into the
 * controls, and updateConfiguration writes the controls back and saves them. The IWAD list takes a
 * shorter path: each addition or removal rewrites the live settings at once through storeIwadList,
 * while the save waits for Accept. acceptSettings ties the parts together and refuses to close the
 * dialog while the list has no rows.
 */
#include "shell/frmOptions.h"

#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "program/Program.h"
#include "program/modConfig.h"
#include "resources/clsWad.h"
#include "shell/EngineOptions.h"
#include "shell/Latin1.h"
#include "shell/clsCommonDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kIwadKey = "IWADs";

// The detect configuration knows IWADs by file name without folder and extension, in lower case.
std::string DetectKey(const std::string& path) {
    // Only the last extension goes: "/wads/DOOM2.WAD" gives "doom2", and "my.doom.wad" gives
    // "my.doom". A name without a dot is kept whole.
    std::string name = fileio::FileNamePart(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return modUtil::LowerCase(name);
}

int SettingInt(const SettingsMap& root, const char* key) {
    return modParse::RoundToInt32(root.get(key).number());
}

} // namespace

frmOptions::frmOptions(Program& program, clsCommonDialog& commonDialog, QWidget* parent)
    : QDialog(parent), program_(program), commonDialog_(commonDialog) {
    setObjectName("frmOptions");
    setWindowTitle("Options");
    // std::_Exit runs no destructors and no exit handlers, so nothing can be left to them. The
    // call sits in a replaceable member because a caller that must survive it needs another
    // ending.
    endProgram = [] {
        std::fflush(nullptr); // the log line just written must reach the file
        std::_Exit(0);
    };

    tabOptions_ = new QTabWidget(this);
    tabOptions_->setObjectName("tabOptions");

    auto* framGeneral = new QFrame;
    framGeneral->setObjectName("framGeneral");
    chkMakeBackup_ = new QCheckBox("Make backup when saving");
    chkMakeBackup_->setObjectName("chkMakeBackup");
    auto* lblStateActivate = new QLabel("When double-clicking a state...");
    lblStateActivate->setObjectName("lblStateActivate");
    cmbStateActivate_ = new QComboBox;
    cmbStateActivate_->setObjectName("cmbStateActivate");
    // The position in this list is the stored value of "stateActivate": 0 is the sprite browser, 1
    // the next state browser, 2 the action browser. Reordering the items would change the meaning
    // of settings already saved.
    cmbStateActivate_->addItems({"Open sprite browser", "Open next state browser", "Open action browser"});
    lblStateActivate->setBuddy(cmbStateActivate_);
    chkFrameCharacters_ = new QCheckBox("Use characters for sprite frames");
    chkFrameCharacters_->setObjectName("chkFrameCharacters");

    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(lblStateActivate);
    stateRow->addWidget(cmbStateActivate_);
    stateRow->addStretch();
    auto* general = new QVBoxLayout(framGeneral);
    general->setContentsMargins(12, 12, 12, 12);
    general->setSpacing(10);
    general->addWidget(chkMakeBackup_);
    general->addLayout(stateRow);
    general->addWidget(chkFrameCharacters_);
    general->addStretch();

    auto* framIWADs = new QFrame;
    framIWADs->setObjectName("framIWADs");
    lvwIWADs_ = new QTreeWidget;
    lvwIWADs_->setObjectName("lvwIWADs");
    lvwIWADs_->setColumnCount(2);
    lvwIWADs_->setHeaderLabels({"Path", "Name"});
    lvwIWADs_->setRootIsDecorated(false);
    lvwIWADs_->setUniformRowHeights(true);
    lvwIWADs_->setAllColumnsShowFocus(true);
    lvwIWADs_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwIWADs_->setColumnWidth(0, 320);
    cmdAddIWAD_ = new QPushButton("Add IWAD");
    cmdAddIWAD_->setObjectName("cmdAddIWAD");
    cmdRemoveIWAD_ = new QPushButton("Remove IWAD");
    cmdRemoveIWAD_->setObjectName("cmdRemoveIWAD");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
    // focused one of these two instead of Accept.
    for (QPushButton* b : {cmdAddIWAD_, cmdRemoveIWAD_}) b->setAutoDefault(false);

    auto* iwadButtons = new QHBoxLayout;
    iwadButtons->addWidget(cmdAddIWAD_);
    iwadButtons->addWidget(cmdRemoveIWAD_);
    iwadButtons->addStretch();
    auto* iwads = new QVBoxLayout(framIWADs);
    iwads->setContentsMargins(12, 12, 12, 12);
    iwads->addWidget(lvwIWADs_);
    iwads->addLayout(iwadButtons);

    // The tab strip shows exactly one of the two frames.
    tabOptions_->addTab(framGeneral, "General");
    tabOptions_->addTab(framIWADs, "IWADs");
    // Made without a parent, like the two frames; addTab hands all three pages to the tab widget,
    // which deletes them with the dialog.
    engines_ = new EngineOptions(program_);
    tabOptions_->addTab(engines_, "Engines");

    cmdAccept_ = new QPushButton("&Accept");
    cmdAccept_->setObjectName("cmdAccept");
    cmdAccept_->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdAccept_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions_);
    layout->addLayout(bottom);
    resize(520, 320);

    connect(cmdAddIWAD_, &QPushButton::clicked, this, &frmOptions::addIwad);
    connect(cmdRemoveIWAD_, &QPushButton::clicked, this, &frmOptions::removeIwad);
    connect(cmdAccept_, &QPushButton::clicked, this, &frmOptions::acceptSettings);

    // Has to come after all the controls are built, because it fills the list and the engine page
    // as well as the general settings.
    updateControls();
    program_.programLog.Add("  Loaded frmOptions");
}

// Refilling drops edits to the general controls that were left unaccepted at the last showing,
// since those never reached the settings.
void frmOptions::initConfig() {
    updateControls();
}

void frmOptions::updateControls() {
    const SettingsMapPtr root = program_.programConfig.Root(false);
    cmbStateActivate_->setCurrentIndex(SettingInt(*root, "stateActivate"));
    // The two check boxes read their numbers differently: only exactly 1 ticks the backup box, but
    // any value other than 0 ticks the one below. A stored -1 therefore leaves the first clear and
    // ticks the second.
    chkMakeBackup_->setChecked(SettingInt(*root, "createBackup") == 1);
    chkFrameCharacters_->setChecked(SettingInt(*root, "frameCharacter") != 0);

    engines_->load();
    // Cleared before the test for stored IWADs, so that a configuration without any shows an empty
    // list and a refill never doubles the rows.
    lvwIWADs_->clear();
    const SettingsValue iwads = root->get(kIwadKey);
    if (!iwads.isMap()) return;
    // Every entry in stored order, so a hand-edited list with gaps in its numbers loses nothing.
    for (const auto& [key, value] : *iwads.map()) {
        const std::string entry = value.text();
        // An entry is "path;name", split at the first semicolon: "/wads/doom2.wad;Doom II" gives
        // the path and "Doom II". Without a semicolon the whole entry is the path and the name
        // stays empty.
        const size_t semicolon = entry.find(';');
        const std::string path = entry.substr(0, semicolon);
        const std::string name = semicolon == std::string::npos ? std::string() : entry.substr(semicolon + 1);
        lvwIWADs_->addTopLevelItem(new QTreeWidgetItem({latin1::toQt(path), latin1::toQt(name)}));
    }
}

// Leaves the IWAD list alone; acceptSettings calls storeIwadList first so that the save made here
// includes the rows as shown.
bool frmOptions::updateConfiguration() {
    SettingsMap& root = *program_.programConfig.Root(true);
    root["createBackup"] = SettingsValue::Int16(chkMakeBackup_->isChecked() ? 1 : 0);
    root["stateActivate"] = SettingsValue::Int16(static_cast<int16_t>(cmbStateActivate_->currentIndex()));
    root["frameCharacter"] = SettingsValue::Int16(chkFrameCharacters_->isChecked() ? 1 : 0);
    // The engine page stores its part before the save, so that one save covers every tab.
    engines_->store();
    return modConfig::SaveProgramConfiguration(program_);
}

void frmOptions::storeIwadList() {
    // A new map replaces the old one instead of being merged into it, so removed rows vanish and
    // the numbers close up: with the first of three rows gone, the other two become wad0 and wad1.
    auto list = std::make_shared<SettingsMap>();
    for (int i = 0; i < lvwIWADs_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwIWADs_->topLevelItem(i);
        list->add("wad" + std::to_string(i),
                  SettingsValue::Text(latin1::fromQt(row->text(0)) + ";" + latin1::fromQt(row->text(1))));
    }
    (*program_.programConfig.Root(true))[kIwadKey] = SettingsValue::Map(list);
}

void frmOptions::addIwad() {
    const auto chosen =
        commonDialog_.openFile(this, "Select a WAD file", "WAD files (*.wad)|*.wad|All files (*.*)|*.*");
    if (chosen.empty()) return;
    // Only the first file of the result is used, even if it should hold more.
    const std::string path = chosen.begin()->second;
    clsWad wad;
    wad.OpenWad(path);
    // The type is checked before the name is asked for, so a file of the wrong kind costs the user
    // no typing and leaves the list untouched.
    if (wad.WadType() != 0) {
        program_.ui->message("Selected WAD file is not an IWAD.", Icon::Exclamation, Buttons::OK);
        return;
    }
    // For a path ending in "DOOM2.WAD" the lookup key is "doom2"; the text found only prefills the
    // prompt, and the user can change it.
    const std::string suggested = program_.iwadDetectConfig.Root(true)->get(DetectKey(path)).text();
    const auto answer = program_.ui->input("Enter a name for " + path + ".", "Enter name", suggested);
    if (!answer || answer->empty()) return;
    std::string name;
    // The semicolon separates path and name in the stored entry, so it is dropped from the name:
    // "Doom;II" becomes "DoomII".
    for (char c : *answer)
        if (c != ';') name.push_back(c);
    lvwIWADs_->addTopLevelItem(new QTreeWidgetItem({latin1::toQt(path), latin1::toQt(name)}));
    storeIwadList();
}

void frmOptions::removeIwad() {
    const QList<QTreeWidgetItem*> selected = lvwIWADs_->selectedItems();
    if (selected.isEmpty()) return;
    if (program_.ui->message("Are you sure you want to remove this IWAD?", Icon::Question, Buttons::YesNo) !=
        Answer::Yes)
        return;
    // Deleting the item also takes it out of the tree, so the store that follows sees only the
    // remaining rows. The list allows a single selection, which makes the front item the one
    // meant.
    delete selected.front();
    storeIwadList();
}

void frmOptions::acceptSettings() {
    // OK leaves the dialog open for another try, while Cancel ends the program. The return below
    // covers both, because a replaced endProgram may come back and the dialog must still not be
    // accepted.
    if (lvwIWADs_->topLevelItemCount() == 0) {
        if (program_.ui->message("At least one valid IWAD has to be added to the IWAD list.",
                                 Icon::Exclamation, Buttons::OKCancel) == Answer::Cancel) {
            // Logged before the call, since the default endProgram does not return.
            program_.programLog.Add("User ended because he didnt add an IWAD.");
            if (endProgram) endProgram();
        }
        return;
    }
    storeIwadList();
    updateConfiguration();
    accept();
    // Comes last, when the new values are in the live settings and the dialog is closed. A
    // "firstRun" other than 0 skips it.
    if (program_.programConfig.Root(true)->get("firstRun").number() == 0 && applySettings) applySettings();
}
