/*
 * Runs the main window: it builds the commands, opens, imports and saves patches and tables, keeps
 * the undo history and the recovery copy in step with the edits, and hosts the editors in frames
 * that are hidden instead of destroyed. New, opened, imported and recovered patches pass through
 * setUpPatch, which puts the former state back on failure, then startHistory and showLoadedPatch.
 * Edits reach SetPatchChanged, which records a step once control is back in the event loop; undo,
 * redo, saving and loading a table record a pending step first. SetEditBar and UpdateSaveCommands
 * work out which commands are enabled.
 */
#include "shell/frmMain.h"

#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/TableFile.h"
#include "engine/modTables.h"
#include "patch/PatchSource.h"
#include "patch/modPatchFiles.h"
#include "program/PatchSources.h"
#include "program/Program.h"
#include "program/ProgramFiles.h"
#include "program/modConfig.h"
#include "shell/Latin1.h"
#include "shell/PatchSetup.h"
#include "shell/RecoveryCopy.h"
#include "shell/RunCommands.h"
#include "shell/ShellIcons.h"
#include "shell/clsCommonDialog.h"
#include "shell/frmNewFile.h"
#include "shell/frmReadReport.h"
#include "shell/frmSelectLump.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <sstream>

namespace {
// One row for each editor, at the index of its EditorSlot. The same index picks the editor, its
// frame, its button and its icon, so the rows must keep the order of the enum. Each viewName has
// to begin with "View", because createActions cuts these four letters off to name the item of the
// Window menu.
struct EditorCommand {
    const char* button;   // tlbEditors caption
    const char* viewName; // View menu objectName
    const char* viewText; // View menu caption
    Qt::Key shortcut;
};
constexpr std::array<EditorCommand, kEditorCount> kEditorCommands{{
    {"Things", "ViewThingEditor", "Thing editor", Qt::Key_F2},
    {"States", "ViewStateEditor", "State editor", Qt::Key_F3},
    {"Sounds", "ViewSoundEditor", "Sound editor", Qt::Key_F4},
    {"Strings", "ViewStringEditor", "String editor", Qt::Key_F6},
    {"Weapons", "ViewWeaponEditor", "Weapon editor", Qt::Key_F7},
    {"Ammo", "ViewAmmoEditor", "Ammo editor", Qt::Key_F8},
    {"Cheats", "ViewCheatEditor", "Cheat editor", Qt::Key_F9},
    {"Misc.", "ViewMiscEditor", "Misc. editor", Qt::Key_F11},
    {"Par.", "ViewParEditor", "Par. editor", Qt::Key_F12},
}};
constexpr int kPars = static_cast<int>(EditorSlot::Pars);

const char* const kPatchFilter =
    "All known file types|*.deh;*.bex;*.wad;*.pk3;*.zip|Dehacked files (*.deh)|*.deh|Extended Dehacked "
    "files (*.bex)|*.bex|WAD files (*.wad)|*.wad|Archives (*.pk3;*.zip)|*.pk3;*.zip|All files (*.*)|*.*";
const char* const kImportFilter =
    "Patch files (*.deh;*.bex;*.txt;*.lmp;*.wad;*.pk3;*.zip)|*.deh;*.bex;*.txt;*.lmp;*.wad;*.pk3;*.zip|"
    "Dehacked files (*.deh)|*.deh|Extended Dehacked files (*.bex)|*.bex|Text files (*.txt)|*.txt|Lumps "
    "(*.lmp)|*.lmp|WAD files (*.wad)|*.wad|Archives (*.pk3;*.zip)|*.pk3;*.zip|All files (*.*)|*.*";
const char* const kTableFilter = "Zembrak3 table files (*.tbl)|*.tbl|All files (*.*)|*.*";

// The owner deletes the action as its QObject parent. The shortcut works only once the action has
// been added to a widget, which createMenus and createToolBars do.
QAction* MakeAction(QObject* owner, const char* name, const QString& text,
                    const QKeySequence& shortcut = {}) {
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

// What an editor's frame holds: the editor at its designed size, scrolling once the
// frame is made smaller than the editor can be (tiled beside the other editors, say).
class EditorScroller : public QScrollArea {
public:
    explicit EditorScroller(QWidget* editor) {
        // The names and the title are copied once, so the editor must have its objectName and
        // window title before it is wrapped.
        setObjectName(editor->objectName() + "Scroller");
        setFrameShape(QFrame::NoFrame);
        // Lets the editor grow with the frame; scroll bars appear only below the editor's minimum
        // size.
        setWidgetResizable(true);
        setWidget(editor);
        // Giving the focus to a frame's widget(), as ToggleEditForm does, thereby puts the
        // keyboard into the editor itself.
        setFocusProxy(editor);
        setWindowTitle(editor->windowTitle());
    }
    // The editor's own size, not the scroll area's few lines of text.
    QSize sizeHint() const override {
        const QWidget* editor = widget();
        return editor ? editor->sizeHint().expandedTo(editor->minimumSizeHint()) : QScrollArea::sizeHint();
    }
};

// Menu captions treat "&" as a mnemonic marker; a path shows it doubled.
QString MenuText(const std::string& text) {
    return latin1::toQt(text).replace('&', QStringLiteral("&&"));
}
} // namespace

frmMain::frmMain(Program& program, clsCommonDialog& commonDialog)
    : program_(program), commonDialog_(commonDialog), history_(program.patchTables, program.patch) {
    setObjectName("frmMain");
    setWindowIcon(shellicons::Application());
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("mdiArea");
    mdiArea_->setBackground(QColor(0x7f, 0x86, 0x90));
    setCentralWidget(mdiArea_);

    // The order counts. The menus and tool bars take the actions made first, and createMenus also
    // connects to mdiArea_ and refreshes the Edit and Window menus, so the area and all the
    // actions have to exist by then.
    createActions();
    createMenus();
    createToolBars();
    recovery_ = new RecoveryCopy(program_, this);
    lblEngine_ = new QLabel(this);
    lblEngine_->setObjectName("lblEngine");
    statusBar()->setObjectName("sbrMain");
    statusBar()->addPermanentWidget(lblEngine_);
    // Moving on from a field ends its step: the next edit is a step of its own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old) {
        // Qt sets this flag while the user types. Once it is cleared, eventFilter lets Ctrl+Z in
        // this box undo steps of the patch instead of letters in the box.
        if (auto* box = qobject_cast<QLineEdit*>(old)) box->setModified(false);
        sealStep();
    });
    // Placed on the application so that eventFilter sees the key events of the text boxes in all
    // the editors, without registering each box.
    qApp->installEventFilter(this);

    resize(1100, 760);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // At most nine tenths of the free screen: on 1024 by 768 pixels the window becomes 921 by
        // 691, on a large screen 1100 by 760.
        resize(std::min(1100, area.width() * 9 / 10), std::min(760, area.height() * 9 / 10));
        move(area.center() - rect().center());
    }
    // Comes after the default size and place, which stay in force when the settings hold none.
    restoreWindowPlace();

    program_.recentFilesChanged = [this] { UpdateRecentList(); };

    patchLoaded = false;
    SetEditBar(false);
    updateCaption();
    program_.programLog.Add("  Loaded frmMain");
}

frmMain::~frmMain() {
    // The program keeps a callback that captures this window. Without this line a later change of
    // the recent files would call into a destroyed object.
    program_.recentFilesChanged = nullptr;
    qApp->removeEventFilter(this);
    // A value being typed is committed while this window can still take the step.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // Follows clearFocus, whose change of focus must still reach sealStep through this connection.
    disconnect(qApp, nullptr, this, nullptr);
    // The editor area hides its frames while the window closes, after this part of the
    // window is gone: it must not report to it then.
    disconnect(mdiArea_, nullptr, this, nullptr);
}

// Makes the commands and connects them. A command that is in both a menu and a tool bar has two
// separate actions leading to the same method, so code that enables or disables one, such as
// UpdateSaveCommands or updateEditCommands, has to treat the other as well.
void frmMain::createActions() {
    FileNew_ = MakeAction(this, "FileNew", "&New...");
    FileOpen_ = MakeAction(this, "FileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    FileImport_ = MakeAction(this, "FileImport", "&Import patch...");
    FileSave_ = MakeAction(this, "FileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAs_ = MakeAction(this, "FileSaveAs", "Save &as...");
    FileLoadTable_ = MakeAction(this, "FileLoadTable", "&Load table...");
    FileSaveTable_ = MakeAction(this, "FileSaveTable", "Save &table...");
    for (size_t i = 0; i < Recent_.size(); ++i) {
        const std::string name = "Recent" + std::to_string(i);
        Recent_[i] = MakeAction(this, name.c_str(), QString());
        Recent_[i]->setVisible(false);
        connect(Recent_[i], &QAction::triggered, this, [this, i] {
            // The path comes from the action's data because its text carries a number and doubled
            // ampersands. It is copied first, so that a refresh of the recent list while the file
            // loads cannot change the path in use.
            const std::string path = latin1::fromQt(Recent_[i]->data().toString());
            openFile(path);
        });
    }
    FileExit_ = MakeAction(this, "FileExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    EditUndo_ = MakeAction(this, "EditUndo", "&Undo", QKeySequence::Undo);
    EditRedo_ = MakeAction(this, "EditRedo", "&Redo");
    // eventFilter tests for both of these keys too. A key added only here may be kept by a text
    // box that has the focus.
    EditRedo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    programUndo_ = MakeAction(this, "tlbProgramUndo", "Undo");
    programUndo_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    programRedo_ = MakeAction(this, "tlbProgramRedo", "Redo");
    programRedo_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    for (QAction* a : {EditUndo_, programUndo_}) connect(a, &QAction::triggered, this, [this] { undo(); });
    for (QAction* a : {EditRedo_, programRedo_}) connect(a, &QAction::triggered, this, [this] { redo(); });
    ViewOptions_ = MakeAction(this, "ViewOptions", "&Options...");
    for (int i = 0; i < kEditorCount; ++i) {
        const EditorCommand& c = kEditorCommands[static_cast<size_t>(i)];
        viewEditor_[static_cast<size_t>(i)] =
            MakeAction(this, c.viewName, c.viewText, QKeySequence(c.shortcut));
        // Captures the index and looks the editor up when triggered, because registerEditor fills
        // editors_ after the actions are made. A slot without an editor gives a null pointer,
        // which ToggleEditForm takes as nothing to show or hide.
        connect(viewEditor_[static_cast<size_t>(i)], &QAction::triggered, this,
                [this, i] { ToggleEditForm(editors_[static_cast<size_t>(i)]); });
    }
    WindowTile_ = MakeAction(this, "WindowTile", "&Tile");
    connect(WindowTile_, &QAction::triggered, this, [this] { mdiArea_->tileSubWindows(); });
    WindowCascade_ = MakeAction(this, "WindowCascade", "&Cascade");
    connect(WindowCascade_, &QAction::triggered, this, [this] { mdiArea_->cascadeSubWindows(); });
    WindowClose_ = MakeAction(this, "WindowClose", "Cl&ose", QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(WindowClose_, &QAction::triggered, this, [this] {
        // close() does not destroy the frame: eventFilter catches the Close event and hides the
        // frame instead. "Close all" ends in the same place for each frame.
        if (QMdiSubWindow* frame = mdiArea_->currentSubWindow(); frame && !frame->isHidden()) frame->close();
    });
    WindowCloseAll_ = MakeAction(this, "WindowCloseAll", "Close &all");
    connect(WindowCloseAll_, &QAction::triggered, this, [this] { mdiArea_->closeAllSubWindows(); });
    for (int i = 0; i < kEditorCount; ++i) {
        const EditorCommand& c = kEditorCommands[static_cast<size_t>(i)];
        // "ViewThingEditor" without its first four letters gives "WindowThingEditor".
        const std::string name = std::string("Window") + (c.viewName + 4); // after "View"
        QAction* a = MakeAction(this, name.c_str(), c.viewText);
        a->setCheckable(true);
        a->setVisible(false);
        windowEditor_[static_cast<size_t>(i)] = a;
        connect(a, &QAction::triggered, this, [this, i] {
            if (QMdiSubWindow* frame = editorFrames_[static_cast<size_t>(i)]) {
                mdiArea_->setActiveSubWindow(frame);
                if (QWidget* inner = frame->widget()) inner->setFocus();
            }
            // Triggering a checkable action flips its mark. This puts the mark back on the frame
            // that is really active, for instance when the user picks the item that was already
            // checked.
            updateWindowMenu();
        });
    }
    HelpWebsite_ = MakeAction(this, "HelpWebsite", "Zembrak3 &website...", QKeySequence(Qt::Key_F1));
    HelpWebsite_->setEnabled(false);
    HelpAbout_ = MakeAction(this, "HelpAbout", "&About...");

    programNew_ = MakeAction(this, "tlbProgramNew", "New");
    programNew_->setIcon(shellicons::Program(shellicons::ProgramIcon::New));
    programNew_->setToolTip("Create a new file");
    programOpen_ = MakeAction(this, "tlbProgramOpen", "Open");
    programOpen_->setIcon(shellicons::Program(shellicons::ProgramIcon::Open));
    programOpen_->setToolTip("Open a file");
    programSave_ = MakeAction(this, "tlbProgramSave", "Save");
    programSave_->setIcon(shellicons::Program(shellicons::ProgramIcon::Save));
    programSave_->setToolTip("Save this file");
    programOptions_ = MakeAction(this, "tlbProgramOptions", "Options");
    programOptions_->setIcon(shellicons::Program(shellicons::ProgramIcon::Options));
    programOptions_->setToolTip("Display the options");
    programAbout_ = MakeAction(this, "tlbProgramAbout", "About");
    programAbout_->setIcon(shellicons::Program(shellicons::ProgramIcon::About));
    programAbout_->setToolTip("About Zembrak3");
    for (int i = 0; i < kEditorCount; ++i) {
        const EditorCommand& c = kEditorCommands[static_cast<size_t>(i)];
        const std::string name = std::string("tlbEditors") + std::to_string(i + 1);
        QAction* a = MakeAction(this, name.c_str(), c.button);
        a->setIcon(shellicons::Editor(i));
        a->setToolTip(c.viewText);
        // A click flips the button's mark by itself, even when the editor merely comes to the
        // front and stays open. ToggleEditForm therefore ends with syncEditorButtons, which sets
        // the marks from the frames again.
        a->setCheckable(true);
        editorButton_[static_cast<size_t>(i)] = a;
        connect(a, &QAction::triggered, this,
                [this, i] { ToggleEditForm(editors_[static_cast<size_t>(i)]); });
    }

    for (QAction* a : {FileNew_, programNew_})
        connect(a, &QAction::triggered, this, [this] { createNewFile(); });
    for (QAction* a : {FileOpen_, programOpen_})
        connect(a, &QAction::triggered, this, [this] { openFile({}); });
    connect(FileImport_, &QAction::triggered, this, [this] { importFile({}); });
    for (QAction* a : {FileSave_, programSave_}) connect(a, &QAction::triggered, this, [this] { save(); });
    connect(FileSaveAs_, &QAction::triggered, this, [this] { saveAs(); });
    connect(FileLoadTable_, &QAction::triggered, this, [this] { loadTable(); });
    connect(FileSaveTable_, &QAction::triggered, this, [this] { saveTable(); });
    connect(FileExit_, &QAction::triggered, this, [this] { close(); });
    for (QAction* a : {ViewOptions_, programOptions_})
        connect(a, &QAction::triggered, this, [this] {
            // The dialogs are supplied through hooks; with an empty hook the command does nothing.
            if (hooks.showOptions) hooks.showOptions();
        });
    for (QAction* a : {HelpAbout_, programAbout_})
        connect(a, &QAction::triggered, this, [this] {
            if (hooks.showAbout) hooks.showAbout();
        });
}

void frmMain::createMenus() {
    mnuFile_ = menuBar()->addMenu("&File");
    mnuFile_->setObjectName("mnuFile");
    mnuFile_->addAction(FileNew_);
    mnuFile_->addSeparator();
    mnuFile_->addAction(FileOpen_);
    mnuFile_->addAction(FileImport_);
    mnuFile_->addSeparator();
    mnuFile_->addAction(FileSave_);
    mnuFile_->addAction(FileSaveAs_);
    mnuFile_->addSeparator();
    mnuFile_->addAction(FileLoadTable_);
    mnuFile_->addAction(FileSaveTable_);
    mnuFile_->addSeparator();
    // While all the recent items are hidden, the separators above and below them meet, and Qt
    // draws them as one.
    for (QAction* a : Recent_) mnuFile_->addAction(a);
    mnuFile_->addSeparator();
    mnuFile_->addAction(FileExit_);

    mnuEdit_ = menuBar()->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    mnuEdit_->addAction(EditUndo_);
    mnuEdit_->addAction(EditRedo_);
    updateEditCommands();

    mnuView_ = menuBar()->addMenu("&View");
    mnuView_->setObjectName("mnuView");
    mnuView_->addAction(ViewOptions_);
    mnuView_->addSeparator();
    for (QAction* a : viewEditor_) mnuView_->addAction(a);

    createRunMenu();

    mnuWindow_ = menuBar()->addMenu("&Window");
    mnuWindow_->setObjectName("mnuWindow");
    mnuWindow_->addAction(WindowTile_);
    mnuWindow_->addAction(WindowCascade_);
    mnuWindow_->addAction(WindowClose_);
    mnuWindow_->addAction(WindowCloseAll_);
    mnuWindow_->addSeparator();
    for (QAction* a : windowEditor_) mnuWindow_->addAction(a);
    // Refreshed as the menu opens as well as on activation, so that its items and marks fit the
    // frames at the moment the user sees them.
    connect(mnuWindow_, &QMenu::aboutToShow, this, [this] { updateWindowMenu(); });
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { updateWindowMenu(); });
    updateWindowMenu();

    mnuHelp_ = menuBar()->addMenu("&Help");
    mnuHelp_->setObjectName("mnuHelp");
    mnuHelp_->addAction(HelpWebsite_);
    mnuHelp_->addSeparator();
    mnuHelp_->addAction(HelpAbout_);
}

void frmMain::createToolBars() {
    tlbProgram_ = addToolBar("Program");
    tlbProgram_->setObjectName("tlbProgram");
    tlbProgram_->setIconSize(QSize(24, 24));
    tlbProgram_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbProgram_->setMovable(false);
    tlbProgram_->addAction(programNew_);
    tlbProgram_->addSeparator();
    tlbProgram_->addAction(programOpen_);
    tlbProgram_->addAction(programSave_);
    tlbProgram_->addSeparator();
    tlbProgram_->addAction(programUndo_);
    tlbProgram_->addAction(programRedo_);
    tlbProgram_->addSeparator();
    tlbProgram_->addAction(programOptions_);
    tlbProgram_->addSeparator();
    tlbProgram_->addAction(programAbout_);

    tlbEditors_ = addToolBar("Editors");
    tlbEditors_->setObjectName("tlbEditors");
    tlbEditors_->setIconSize(QSize(24, 24));
    tlbEditors_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbEditors_->setMovable(false);
    for (QAction* a : editorButton_) tlbEditors_->addAction(a);
}

// Enables an editor's commands when the given flag is set and the editor has been registered. The
// flag is kept in enabledMode_, so that registerEditor can apply it again for an editor that
// arrives later.
void frmMain::SetEditBar(bool enabledMode) {
    enabledMode_ = enabledMode;
    for (int i = 0; i < kEditorCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const bool available = enabledMode && editors_[k] != nullptr;
        if (i == kPars) {
            // Par times exist only in extended patches.
            const bool parsAllowed = !(patchLoaded && !program_.engine.extendedMode);
            // Without a patch parsAllowed is true whatever the engine's mode, so that no par
            // editor is hidden then; the commands stay off through `available` as long as the flag
            // is off.
            editorButton_[k]->setEnabled(available && parsAllowed);
            viewEditor_[k]->setEnabled(available && parsAllowed);
            // A classic patch leaves no way to reach the editor, so it does not stay
            // open; the next extended patch brings it back.
            if (!parsAllowed && editorFrames_[k] && !editorFrames_[k]->isHidden()) {
                editorFrames_[k]->hide();
                // Remembers that the mode, not the user, hid the editor. The next extended patch
                // shows it again, and rememberEditorWindows still stores it as open if the program
                // ends before that.
                parsHiddenForClassic_ = true;
                syncEditorButtons();
            } else if (parsAllowed && available && parsHiddenForClassic_ && editorFrames_[k]) {
                parsHiddenForClassic_ = false;
                editorFrames_[k]->show();
                syncEditorButtons();
            }
        } else {
            editorButton_[k]->setEnabled(available);
            viewEditor_[k]->setEnabled(available);
        }
    }
    FileSave_->setEnabled(enabledMode);
    FileSaveAs_->setEnabled(enabledMode);
    if (runCommands_) runCommands_->setEnabled(enabledMode);
    // Comes last because it narrows Save down to a changed patch. Save as keeps the plain flag, so
    // an unchanged patch can still be written under another name.
    UpdateSaveCommands();
}

void frmMain::UpdateSaveCommands() {
    const bool changed = program_.patch.patchChanged;
    programSave_->setEnabled(changed);
    FileSave_->setEnabled(changed);
    setWindowModified(changed);
}

// Marks the patch as changed at once but records the step only when control returns to the event
// loop. Further calls before that find stepPending_ set and start no second timer, so one command
// that changes ten values makes a single undo step.
void frmMain::SetPatchChanged() {
    program_.patch.patchChanged = true;
    UpdateSaveCommands();
    recovery_->changed();
    if (stepPending_) return;
    stepPending_ = true;
    QTimer::singleShot(0, this, [this] { recordStep(); });
}

// Can be called at any time: commands use it to record a pending edit early, and the timer that
// fires afterwards finds stepPending_ cleared and does nothing. Returns whether the history took a
// step.
bool frmMain::recordStep() {
    if (!stepPending_) return false;
    stepPending_ = false;
    // Typing in a text box merges into one step until the focus moves on.
    const QWidget* focus = QApplication::focusWidget();
    const bool typing = qobject_cast<const QLineEdit*>(focus) != nullptr;
    const bool recorded = history_.record(stepName_, typing);
    // The name belongs to this step alone; left in place, it would also label the next edit.
    stepName_.clear();
    updateEditCommands();
    return recorded;
}

// The pending edit goes into the current step before that step is closed. The other way round, the
// last typed letter would start a step of its own.
void frmMain::sealStep() {
    recordStep();
    history_.seal();
}

void frmMain::updateEditCommands() {
    // Names are asked of the history only when there is a step to name.
    const bool undo = history_.canUndo(), redo = history_.canRedo();
    const QString undoName = undo ? " " + MenuText(history_.undoName()) : QString();
    const QString redoName = redo ? " " + MenuText(history_.redoName()) : QString();
    EditUndo_->setText("&Undo" + undoName);
    EditRedo_->setText("&Redo" + redoName);
    programUndo_->setToolTip("Undo" + undoName);
    programRedo_->setToolTip("Redo" + redoName);
    for (QAction* a : {EditUndo_, programUndo_}) a->setEnabled(undo);
    for (QAction* a : {EditRedo_, programRedo_}) a->setEnabled(redo);
}

// An edit whose timer has not fired yet is recorded first; otherwise undo would take back the step
// before it and leave the newest edit unrecorded.
void frmMain::undo() {
    recordStep();
    if (!history_.canUndo()) return;
    // Read before the move, because afterwards undoName() speaks of the next step to undo.
    const QString name = latin1::toQt(history_.undoName());
    afterHistoryMove(history_.undo(), "Undid " + name);
}

void frmMain::redo() {
    recordStep();
    // Asked after recordStep, since a step recorded just now can change what is left to redo.
    if (!history_.canRedo()) return;
    const QString name = latin1::toQt(history_.redoName());
    afterHistoryMove(history_.redo(), "Redid " + name);
}

// Brings the window in line after undo or redo. Lists and static data are refreshed first, and
// only then is historyMoved called for each touched entry, so that an entry is redisplayed against
// lists that already have their new length.
void frmMain::afterHistoryMove(const std::vector<TouchedEntry>& touched, const QString& status) {
    program_.patch.patchChanged = !history_.isClean();
    UpdateSaveCommands();
    // The editors' lists follow a table that grew or shrank; the par list does itself.
    const auto& resized = history_.resized();
    const bool relist = std::any_of(resized.begin(), resized.end(),
                                    [](PatchTable table) { return table != PatchTable::Pars; });
    if (history_.movedDefaults()) stampPatchFile();
    // One refresh serves both cases, a step that changed the length of a table other than the pars
    // and a step that exchanged the default tables.
    if ((relist || history_.movedDefaults()) && hooks.refreshStaticData) hooks.refreshStaticData();
    if (history_.movedDefaults()) updateCaption();
    if (hooks.historyMoved)
        for (const auto& [table, index] : touched) hooks.historyMoved(table, index);
    // Redisplaying stores nothing; whatever a refresh wrote is no step of its own.
    stepPending_ = false;
    history_.record();
    // Worked out a second time, because a hook that went through SetPatchChanged has set the flag.
    // Undoing back to the saved state has to end with Save disabled.
    program_.patch.patchChanged = !history_.isClean();
    UpdateSaveCommands();
    updateEditCommands();
    if (program_.patch.patchChanged)
        recovery_->changed();
    else
        recovery_->remove();
    showStatus(status);
}

// `clean` tells whether the state just loaded counts as saved, as a new or opened patch does, or
// as unsaved work, as an imported or recovered one does. It sets the history's starting point and
// decides whether the recovery copy is dropped or renewed. Callers set the patch's name and origin
// first.
void frmMain::startHistory(bool clean) {
    stampPatchFile();
    stepPending_ = false;
    stepName_.clear();
    history_.reset(clean);
    updateEditCommands();
    if (clean)
        recovery_->remove();
    else
        recovery_->changed();
}

void frmMain::showStatus(const QString& text) {
    statusBar()->showMessage(text);
}

void frmMain::updateStatusBar() {
    if (!patchLoaded) {
        lblEngine_->clear();
        return;
    }
    lblEngine_->setText(latin1::toQt(program_.engine.engineName) + (program_.engine.extendedMode
                                                                        ? " - extended patch (.bex)"
                                                                        : " - classic patch (.deh)"));
}

void frmMain::updateCaption() {
    updateStatusBar();
    if (!patchLoaded) {
        setWindowTitle("Zembrak3");
        return;
    }
    // "[*]" shows the desktop's mark of unsaved changes while the window is modified.
    setWindowTitle(latin1::toQt("Zembrak3 - [" + program_.patch.patchFileName + "][*] - " +
                                (program_.engine.extendedMode ? "Extended mode" : "Normal mode")));
    setWindowModified(program_.patch.patchChanged);
}

// Shows the stored list back to front: with four entries the first item takes entry 3 and the
// fourth takes entry 0. Items beyond the end of the list are hidden, and a missing list counts as
// empty.
void frmMain::UpdateRecentList() {
    const SettingsMapPtr recent = modConfig::RecentFiles(program_);
    const size_t n = recent ? recent->size() : 0;
    for (size_t i = 0; i < Recent_.size(); ++i) {
        QAction* item = Recent_[i];
        if (i < n) {
            const std::string path = recent->valueAt(n - 1 - i).text();
            // The path is appended after arg() has run, so a "%1" inside a file name stays as it
            // is.
            item->setText(QString("&%1 ").arg(i + 1) + MenuText(path));
            item->setData(latin1::toQt(path));
            item->setVisible(true);
        } else {
            item->setVisible(false);
        }
    }
}

// Offers only to drop the changes, for New and Load table. Opening, importing and closing use
// confirmExit, which offers to save them too.
bool frmMain::confirmDiscardChanges() {
    if (!program_.patch.patchChanged) return true;
    return program_.ui->message("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo) ==
           Answer::Yes;
}

// A given name skips the dialog, as for a recent file; empty text means that the user cancelled.
std::string frmMain::patchPathFor(const std::string& filename, const char* title, const char* filter) {
    if (!filename.empty()) return filename;
    const auto chosen = commonDialog_.openFile(this, title, filter);
    return chosen.empty() ? std::string() : chosen.begin()->second;
}

// Shows the dialog that the caller has filled in beforehand and then runs `read`. On false the
// program has its former setup back, so a caller can simply return. newFile_ must be set; the
// commands check that before they come here.
bool frmMain::setUpPatch(const std::function<bool()>& read) {
    // Everything the dialog and the reader replace, put back if either fails.
    const PatchSetup before = PatchSetup::Take(program_);
    newFile_->exec();
    // A cancelled dialog ends the test, so `read` runs only with settings the user has accepted.
    if (newFile_->cancelled || !read()) {
        before.restore(program_);
        return false;
    }
    if (hooks.refreshStaticData) hooks.refreshStaticData();
    return true;
}

// The order counts. SetEditBar and updateCaption both read patchLoaded, and
// reopenRememberedEditors skips editors whose button SetEditBar has not enabled yet.
void frmMain::showLoadedPatch() {
    UpdateSaveCommands();
    patchLoaded = true;
    SetEditBar(true);
    updateCaption();
    reopenRememberedEditors();
}

// Gives a new or imported patch a provisional name for the caption. With patchNamed false, save()
// turns to saveAs(), and the cleared origin keeps it from writing into the WAD of the patch
// before. The engine must be chosen already, since its mode picks the extension.
void frmMain::nameUnsavedPatch(bool changed) {
    PatchValues& patch = program_.patch;
    patch.patchNamed = false;
    patch.patchChanged = changed;
    program_.patchOrigin = {};
    patch.patchFileName = modUtil::GetSpecialFolder(1) + fileio::kSeparator +
                          (program_.engine.extendedMode ? "unnamed.bex" : "unnamed.deh");
}

void frmMain::createNewFile() {
    // Asked before the dialog appears, and a No leaves everything as it is.
    if (!confirmDiscardChanges() || !newFile_) return;
    newFile_->SetNewFile();
    if (!setUpPatch([this] {
            modTables::ResetPatchData(program_);
            return true;
        }))
        return;
    nameUnsavedPatch(false);
    startHistory(true);
    showLoadedPatch();
}

// Returns empty text when there is no dialog to set a patch up with, when no file was chosen and
// when the user keeps the changes. The callers treat all three alike and stop.
std::string frmMain::choosePatchOverChanges(const std::string& filename, const char* title,
                                            const char* filter) {
    if (!newFile_) return {};
    const std::string path = patchPathFor(filename, title, filter);
    // Asked once the file is known, so that Save writes before the file is read.
    if (path.empty() || !confirmExit()) return {};
    return path;
}

// Reads the named file, or asks for one when the name is empty. A patch from a WAD or an archive
// that has no version entry is imported straight away, while a plain file without one goes on to
// openPatchBytes, which asks before importing it.
void frmMain::openFile(const std::string& filename) {
    const std::string path = choosePatchOverChanges(filename, "Load patch file", kPatchFilter);
    if (path.empty()) return;
    PatchInput input;
    if (!readPatchInput(path, input)) return;
    // A lump without the header lines is read as a file of any text is.
    if (input.inHolder && !modPatchFiles::ProbePatchBytes(input.bytes, input.name).count("patchversion")) {
        importPatchBytes(input);
        return;
    }
    openPatchBytes(input);
}

// Finds the bytes of one patch. The name may carry a selector for a patch inside a WAD or an
// archive; a plain file is taken whole. False means that the user cancelled or has already seen a
// message, so callers return without another.
bool frmMain::readPatchInput(const std::string& given, PatchInput& input) {
    const patchsource::NameParts parts = patchsource::SplitPatchName(given);
    // A file that cannot be read is taken as an empty one; the commands refuse it so.
    std::string bytes;
    modPatchFiles::ReadPatchFile(parts.path, bytes);
    const patchsource::Contents contents = patchsource::PatchesIn(parts.path, bytes);
    if (contents.holder == patchsource::Holder::Plain) {
        input = {given, std::move(bytes), {}, false};
        return true;
    }
    std::optional<patchsource::PatchCandidate> chosen;
    std::string error;
    // The user is asked only when there is a real choice: several patches, no selector and no
    // error. Otherwise Select decides, and `error` holds the text to show when it returns nothing.
    if (parts.selector.empty() && contents.error.empty() && contents.patches.size() > 1) {
        const auto row = frmSelectLump::Choose(this, parts.path, contents.patches);
        if (!row) return false;
        chosen = contents.patches[*row];
    } else {
        chosen = patchsource::Select(contents, parts.path, parts.selector, &error);
    }
    if (!chosen) {
        program_.ui->message(error, Icon::Exclamation);
        return false;
    }
    input = {chosen->name, std::move(chosen->bytes), chosen->origin, true};
    return true;
}

// Turns the patch away before anything is replaced, unless its version is 6 and some engine
// configuration reads its engine version. Only then does the dialog appear, with the recommended
// engine. The history starts once the origin and patchNamed are settled.
void frmMain::openPatchBytes(const PatchInput& input) {
    const std::string& path = input.name;
    const std::string& bytes = input.bytes;
    const std::map<std::string, std::string> probe = modPatchFiles::ProbePatchBytes(bytes, path);
    const auto number = [&](const char* key) {
        const auto it = probe.find(key);
        // A missing entry counts as 0, which fails the version test below just as a wrong number
        // does.
        return it == probe.end() ? 0.0 : modParse::LeadingNumber(it->second);
    };
    if (number("patchversion") != 6) {
        // Opening ends here either way; when the user agrees, importChosen carries on with the
        // same bytes.
        if (offerImport(probe, bytes, path)) importChosen(path, bytes);
        return;
    }
    if (!program_.engineConfigs.anyReadsVersion(modParse::RoundToInt32(number("engineversion")))) {
        program_.ui->message(
            "There were no engine configuration files found that match the patch file's target "
            "engine.",
            Icon::Exclamation);
        return;
    }

    const auto recommended =
        modPatchFiles::RecommendEngine(program_, bytes, path, modPatchFiles::ReadMode::Open);
    // -1 stands in for the configuration when the recommended engine does not take the patch.
    newFile_->SelectConfig(probe, recommended.takesIt ? recommended.config : -1);
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    if (!setUpPatch([&] {
            return modPatchFiles::ReadPatchBytes(program_, bytes, path, &diagnostics,
                                                 modPatchFiles::ReadMode::Open, false);
        }))
        return;
    // Set only after a successful load, so a cancelled or failed one does not point Save at the
    // new file.
    program_.patchOrigin = input.origin;
    // A patch in an archive is read only: Save asks where to write it.
    if (input.origin.holder == patchsource::Holder::Archive) program_.patch.patchNamed = false;
    startHistory(true);
    showLoadedPatch();
    // For a patch inside a WAD or an archive this is the candidate's own name, which
    // readPatchInput splits again when the recent item is chosen.
    modConfig::AddRecentFile(program_, path);
    showReadReport(path, diagnostics);
}

bool frmMain::offerImport(const std::map<std::string, std::string>& probe, const std::string& bytes,
                          const std::string& path) {
    // A text without the header and version lines, such as a DEHACKED lump, is a patch
    // that Import reads; anything else is refused as before.
    const bool headerless = probe.find("patchversion") == probe.end() &&
                            bytes.find(modPatchFiles::kPatchHeader) == std::string::npos;
    // Kept as a function so that the engines are tried last, only for a text without header that
    // ImportRefusal has let through.
    const auto wouldImport = [&] {
        const auto best =
            modPatchFiles::RecommendEngine(program_, bytes, path, modPatchFiles::ReadMode::Import);
        // Being readable is not enough: a text from which the engine would change nothing is
        // refused too, instead of being offered as a patch.
        return best.takesIt && best.changesAnything;
    };
    if (!headerless || !modPatchFiles::ImportRefusal(bytes, path).empty() || !wouldImport()) {
        program_.ui->message("Invalid file or unsupported patch version.", Icon::Exclamation);
        return false;
    }
    return program_.ui->message("The file " + path +
                                    " lacks the patch header and version lines, as a DEHACKED lump or a "
                                    "hand-written patch does. Do you want to import it?",
                                Icon::Question, Buttons::YesNo) == Answer::Yes;
}

void frmMain::importFile(const std::string& filename) {
    const std::string path = choosePatchOverChanges(filename, "Import patch file", kImportFilter);
    if (path.empty()) return;
    PatchInput input;
    if (!readPatchInput(path, input)) return;
    importPatchBytes(input);
}

void frmMain::importPatchBytes(const PatchInput& input) {
    const std::string& path = input.name;
    const std::string& bytes = input.bytes;
    // Refused before any engine is chosen for it.
    std::string refusal;
    // readPatchInput goes on with empty bytes when a file cannot be read. A plain file is
    // therefore read once more here, just to get the error to show. A patch from a WAD or an
    // archive has no file of its own and skips this.
    if (!input.inHolder) {
        std::string unused;
        refusal = modPatchFiles::ReadPatchFile(path, unused);
    }
    if (refusal.empty()) refusal = modPatchFiles::ImportRefusal(bytes, path);
    if (!refusal.empty()) {
        program_.ui->message(refusal, Icon::Exclamation);
        return;
    }
    importChosen(path, bytes);
}

// Reached from Import and from an accepted offer while opening. It runs like the end of
// openPatchBytes, but the result is an unsaved patch without an origin, and the path is not added
// to the recent files.
void frmMain::importChosen(const std::string& path, const std::string& bytes) {
    const auto recommended =
        modPatchFiles::RecommendEngine(program_, bytes, path, modPatchFiles::ReadMode::Import);
    newFile_->SelectImport(modPatchFiles::ProbePatchBytes(bytes, path), recommended.config);
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    if (!setUpPatch([&] {
            return modPatchFiles::ReadPatchBytes(program_, bytes, path, &diagnostics,
                                                 modPatchFiles::ReadMode::Import, false);
        }))
        return;
    // A patch of its own, not yet saved: Save goes through Save as.
    nameUnsavedPatch(true);
    startHistory(false);
    showLoadedPatch();
    showReadReport(path, diagnostics);
}

void frmMain::showReadReport(const std::string& path,
                             const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics) {
    // Only lines that were passed over bring the report up. After a patch without any, a report
    // still open from an earlier patch is hidden, as it no longer describes what is loaded.
    const bool passedOver =
        std::any_of(diagnostics.begin(), diagnostics.end(), [](const auto& d) { return d.passedOver; });
    if (!passedOver) {
        if (readReport_) readReport_->hide();
        return;
    }
    // The report's line numbers are those of the file as read.
    reportWindow()->showReport(path, diagnostics,
                               program_.patch.source ? std::string_view(program_.patch.source->bytes)
                                                     : std::string_view());
}

// Gives two answers: `complete` says whether all the texts can be written, and the result says
// whether to save. When the user accepts a loss, the result is true with `complete` false, and
// finishSave then keeps the patch marked as changed.
bool frmMain::acceptLeftOutTexts(modPatchFiles::SaveLayout layout, bool& complete) {
    const std::vector<std::string> leftOut = modPatchFiles::UnwritableStrings(program_, layout);
    complete = leftOut.empty();
    if (complete) return true;
    std::string list;
    for (const std::string& entry : leftOut) list += "\n" + entry;
    return program_.ui->message("These texts cannot be written to the [STRINGS] section as they are:\n" +
                                    list + "\n\nSave the patch without them?",
                                Icon::Question, Buttons::YesNo) == Answer::Yes;
}

// Asks first, so a No leaves the file untouched. The check and the writer get the same layout,
// since the layout bears on which texts cannot be written.
bool frmMain::writePatchTo(const std::string& path, bool& complete, modPatchFiles::SaveLayout layout) {
    return acceptLeftOutTexts(layout, complete) && modPatchFiles::WritePatch(program_, path, layout);
}

// A patch saved without some of its texts stays marked as changed, so that leaving
// still asks about them.
void frmMain::finishSave(const std::string& path, bool complete) {
    program_.patch.patchFileName = path;
    program_.patch.patchNamed = true;
    program_.patch.patchChanged = !complete;
    stampPatchFile();
    // After an incomplete save the history's clean mark stays where it was and the recovery copy
    // is kept, because the file lacks texts that the patch still has.
    if (complete) {
        history_.setClean();
        recovery_->remove();
    }
    UpdateSaveCommands();
    updateCaption();
    modConfig::AddRecentFile(program_, path);
    showStatus("Saved " + latin1::toQt(fileio::FileNamePart(path)));
}

// Returns true only after the patch was written, on which confirmExit relies before it lets the
// changes go. The pending step is recorded first, so that the clean mark set by finishSave covers
// the last edit.
bool frmMain::save() {
    recordStep();
    if (!program_.patch.patchNamed) return saveAs();
    const DiskCheck disk = checkFileOnDisk(true);
    // Nothing has been written in either case, so false is returned and a close or open that waits
    // for this save stops.
    if (disk == DiskCheck::Reloaded || disk == DiskCheck::Cancelled) return false;
    const patchsource::PatchOrigin& origin = program_.patchOrigin;
    // The stamp from the time the patch was read or last saved goes along as the state the WAD is
    // expected to be in.
    if (origin.holder == patchsource::Holder::Wad) return saveIntoWad(origin.path, origin.lump, origin.stamp);
    const std::string path = program_.patch.patchFileName;
    bool complete = true;
    if (!writePatchTo(path, complete)) return false;
    finishSave(path, complete);
    return true;
}

bool frmMain::saveAs() {
    recordStep();
    const char* filter =
        program_.engine.extendedMode
            ? "Extended Dehacked files (*.bex)|*.bex|WAD files (*.wad)|*.wad|All files (*.*)|*.*"
            : "Dehacked files (*.deh)|*.deh|WAD files (*.wad)|*.wad|All files (*.*)|*.*";
    // A patch that has a source of its own can still be written anew.
    clsCommonDialog::Option ownLayout{"Write in the editor's own layout", "chkOwnLayout", false};
    // The check box is offered only for a patch that would be saved in place; otherwise `checked`
    // stays false and the Source layout is used below.
    const std::string path = modPatchFiles::SavesInPlace(program_)
                                 ? commonDialog_.saveFile(this, "Save patch file", filter, ownLayout)
                                 : commonDialog_.saveFile(this, "Save patch file", filter);
    if (path.empty()) return false;
    std::string bytes;
    const bool exists = modPatchFiles::ReadPatchFile(path, bytes).empty();
    // An existing file is judged by its content, not its extension. A WAD under any name gets the
    // patch put into it instead of being replaced by a patch text.
    if (exists && patchsource::HolderOf(bytes) == patchsource::Holder::Wad) {
        const auto lump = modPatchFiles::DehackedLumpOf(program_, path);
        // Without a lump there is nothing to write into, and the command ends as cancelled.
        return lump && saveIntoWad(path, *lump, wadfile::StampOf(bytes));
    }
    // A new name ending in ".wad", in capitals or not, first becomes an empty WAD on disk.
    // saveIntoWad can then treat it like an existing one, with -1 asking for a new lump and the
    // stamp of the bytes just written.
    if (!exists && modUtil::LowerCase(path).ends_with(".wad")) {
        const std::string empty = wadfile::EmptyWad();
        std::string error;
        if (!fileio::WriteFileAtomic(path, empty, &error)) {
            program_.ui->message("Could not write the WAD file " + path + ".\n" + error, Icon::Exclamation);
            return false;
        }
        return saveIntoWad(path, -1, wadfile::StampOf(empty));
    }
    bool complete = true;
    if (!writePatchTo(path, complete,
                      ownLayout.checked ? modPatchFiles::SaveLayout::Own : modPatchFiles::SaveLayout::Source))
        return false;
    // The patch now lives in a file of its own. Without this the next Save would go back to the
    // WAD it was opened from.
    program_.patchOrigin = {};
    finishSave(path, complete);
    return true;
}

// Writes the patch into lump number `lump` of the WAD, or into a new lump when the number is
// negative. It then reads the WAD again, so that patchOrigin describes the file as it now is and
// the next Save finds the same lump.
bool frmMain::saveIntoWad(const std::string& wad, int32_t lump,
                          const std::optional<wadfile::FileStamp>& expected) {
    // Texts the patch cannot hold are asked about as for a patch file.
    bool complete = true;
    if (!acceptLeftOutTexts(modPatchFiles::SaveLayout::Source, complete) ||
        !modPatchFiles::WritePatchIntoWad(program_, wad, lump, expected))
        return false;
    // The lump the patch is in now, and the WAD as written, for the next Save.
    std::string bytes;
    modPatchFiles::ReadPatchFile(wad, bytes);
    const patchsource::Contents contents = patchsource::PatchesIn(wad, bytes);
    const patchsource::PatchCandidate* placed = nullptr;
    // A new lump is taken to be the last patch in the WAD; an existing one is found by its
    // position. With no patches the loop body does not run, so back() is not asked of an empty
    // list, and the test below returns false.
    for (const auto& c : contents.patches)
        if (lump < 0 ? &c == &contents.patches.back() : c.position == lump) placed = &c;
    if (!placed) return false;
    // When save() called, `wad` and `expected` can refer to members of this very origin, so they
    // must not be read after this line.
    program_.patchOrigin = placed->origin;
    finishSave(placed->name, complete);
    return true;
}

void frmMain::loadTable() {
    if (!confirmDiscardChanges()) return;
    const auto chosen = commonDialog_.openFile(this, "Load table", kTableFilter);
    if (chosen.empty()) return;
    const std::string& path = chosen.begin()->second;
    // Recorded before the copies are taken, so that the last edit stays a step of its own instead
    // of becoming part of the table's step.
    recordStep();
    EngineTables before = program_.defaultTables;
    const PatchValues patchBefore = program_.patch;
    // A failed load returns before the history is touched. Without an open patch a successful load
    // makes no step either.
    if (!modTables::LoadTableFile(program_, path)) return;
    if (patchLoaded) {
        // One step, which undo takes back to the former tables and patch. The load
        // leaves the changed flag as it was, and so the saved state where it was.
        const bool wasClean = history_.isClean();
        // The former tables are moved into the history, as nothing here needs them again. The
        // former patch is only passed on, because its changed flag is read below.
        history_.recordDefaults("Load table " + fileio::FileNamePart(path), program_.defaultTables,
                                std::move(before), patchBefore);
        if (wasClean) history_.setClean();
        program_.patch.patchChanged = patchBefore.patchChanged;
        updateEditCommands();
        if (program_.patch.patchChanged) recovery_->changed();
    }
    if (hooks.applyProgramSettings) hooks.applyProgramSettings();
    // The load started an unnamed patch from the new tables.
    updateCaption();
}

void frmMain::saveTable() {
    const std::string path = commonDialog_.saveFile(this, "Save table", kTableFilter);
    if (!path.empty()) modTables::SaveTableFile(program_, path);
}

// Returns true only when a patch was restored. It follows openPatchBytes, but then sets the name,
// the origin and the flags from the recovery copy instead of from a file.
bool frmMain::offerRecovery() {
    std::string unreadable;
    const std::optional<RecoveryCopy::Contents> found =
        RecoveryCopy::Find(program_.settingsFolder, &unreadable);
    if (!unreadable.empty())
        program_.ui->message(
            "A copy of unsaved changes that Zembrak3 kept could not be read. It was set aside as " +
                unreadable + ".",
            Icon::Exclamation);
    // Without the dialog nothing can be set up; the copy is left alone then and not removed.
    if (!found || !newFile_) return false;
    const std::string question = "Zembrak3 did not end normally. A recovery copy of " + found->name +
                                 " from " + found->time + " holds its unsaved changes.\n\nRestore them?";
    // Anything but Yes gives the copy up for good. A restore that is cancelled in the dialog or
    // fails returns further down without removing it.
    if (program_.ui->message(question, Icon::Question, Buttons::RestoreDiscard) != Answer::Yes) {
        recovery_->remove();
        return false;
    }
    const std::string& bytes = found->patch;
    const auto recommended =
        modPatchFiles::RecommendEngine(program_, bytes, found->name, modPatchFiles::ReadMode::Open);
    newFile_->SelectConfig(modPatchFiles::ProbePatchBytes(bytes, found->name),
                           recommended.takesIt ? recommended.config : -1);
    if (!setUpPatch([&] { return modPatchFiles::ReadPatchBytes(program_, bytes, found->name, nullptr); }))
        return false;
    // The same unsaved patch as before: its name, its file or WAD lump to save in
    // place, and changed.
    PatchValues& patch = program_.patch;
    patch.patchFileName = found->name;
    patch.patchNamed = found->named;
    patch.patchChanged = true;
    if (!found->source.empty()) modPatchFiles::KeepSavedSource(program_, found->source);
    program_.patchOrigin = {};
    // The recorded size and hash become the stamp that save() hands to saveIntoWad, so the WAD is
    // compared with its state from before the restart.
    if (found->inWad)
        program_.patchOrigin = {patchsource::Holder::Wad, found->wad, found->lump,
                                wadfile::FileStamp{found->wadSize, found->wadHash}};
    // Must come before diskStamp_ is set below, because startHistory stamps the patch file anew.
    startHistory(false);
    // A file changed since it was read is noticed as during the run that crashed.
    if (!found->inWad && found->named && !found->source.empty()) diskStamp_ = wadfile::StampOf(found->source);
    showLoadedPatch();
    showStatus("Restored the unsaved changes of " + latin1::toQt(fileio::FileNamePart(found->name)));
    return true;
}

// The buttons answer Yes for Save, No for Discard and Cancel for staying. An unchanged patch
// passes without a question.
bool frmMain::confirmExit() {
    if (!program_.patch.patchChanged) return true;
    const Answer answer = program_.ui->message("The file " + program_.patch.patchFileName +
                                                   " has been changed. Do you want to save it?",
                                               Icon::Question, Buttons::SaveDiscardCancel);
    // A save that wrote nothing (cancelled or failed) keeps the program open, so
    // the changes are not lost.
    return answer == Answer::No || (answer == Answer::Yes && save());
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed normally: what was not saved was given up.
    recovery_->remove();
    // The places are read here, while the frames are still as the user left them and before the
    // shut-down hook runs.
    rememberWindowPlace();
    rememberEditorWindows();
    if (hooks.shutDown) hooks.shutDown();
}

// Wraps an editor in a scroller and a frame and stores both pointers under its slot. The editor
// needs its objectName by now: it names the scroller, the frame and the entry in the settings.
QMdiSubWindow* frmMain::registerEditor(EditorSlot slot, QWidget* editor) {
    const size_t k = static_cast<size_t>(slot);
    QMdiSubWindow* frame = mdiArea_->addSubWindow(new EditorScroller(editor));
    frame->setObjectName(editor->objectName() + "Frame");
    // editorFrames_ and editors_ keep plain pointers for the whole run, so closing must not delete
    // the frame.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowIcon(shellicons::Editor(static_cast<int>(k)));
    // Hidden before the slot is filled. eventFilter acts only on frames found in editorFrames_, so
    // this does not count as the user closing the editor.
    frame->hide();
    // The application carries the same filter, so an event of a frame can pass through eventFilter
    // twice. What is done there must bear repeating, as the placing guarded by placed_ does.
    frame->installEventFilter(this);
    editorFrames_[k] = frame;
    editors_[k] = editor;
    // Applies the current flag again, since the commands of this slot were off while it had no
    // editor.
    SetEditBar(enabledMode_);
    syncEditorButtons();
    return frame;
}

QWidget* frmMain::editorWindow(EditorSlot slot) const {
    return editors_[static_cast<size_t>(slot)];
}

QMdiSubWindow* frmMain::editorFrame(EditorSlot slot) const {
    return editorFrames_[static_cast<size_t>(slot)];
}

QMdiSubWindow* frmMain::frameOf(QWidget* editor) const {
    // Slots still empty hold null too, so a null editor would match one of them. An editor and its
    // frame are both accepted, which lets eventFilter use this to test whether a frame is
    // registered.
    if (!editor) return nullptr;
    for (size_t k = 0; k < editors_.size(); ++k)
        if (editors_[k] == editor || editorFrames_[k] == editor) return editorFrames_[k];
    return nullptr;
}

// Gives 0 for an unknown frame, the same as for the first slot, so callers have to check with
// frameOf first, as eventFilter does.
size_t frmMain::slotOf(const QMdiSubWindow* frame) const {
    for (size_t k = 0; k < editorFrames_.size(); ++k)
        if (editorFrames_[k] == frame) return k;
    return 0;
}

void frmMain::keepInsideWorkArea(QMdiSubWindow* frame) const {
    if (!frame || !frame->parentWidget()) return;
    const QRect area = frame->parentWidget()->rect();
    if (area.isEmpty()) return;
    // The size is cut to the area before the position, which keeps the upper limits of both clamps
    // from going below 0. In an area of 800 by 600, a frame of 300 by 400 at 700, 50 moves to 500,
    // 50.
    const QSize size = frame->size().boundedTo(area.size());
    const int x = std::clamp(frame->x(), 0, area.width() - size.width());
    const int y = std::clamp(frame->y(), 0, area.height() - size.height());
    // Sets the geometry only when it differs, which avoids needless move and resize events.
    if (frame->geometry() != QRect(QPoint(x, y), size)) frame->setGeometry(QRect(QPoint(x, y), size));
}

void frmMain::placeNewFrame(size_t k) {
    QMdiSubWindow* frame = editorFrames_[k];
    if (!frame || !frame->parentWidget()) return;
    const std::vector<int> numbers = rememberedWindow(k);
    // Four numbers are enough here; the fifth, the open flag, matters only to
    // reopenRememberedEditors. A width or height of 0 or less is treated like no entry.
    if (numbers.size() >= 4 && numbers[2] > 0 && numbers[3] > 0) {
        frame->setGeometry(numbers[0], numbers[1], numbers[2], numbers[3]);
    } else {
        // Cascaded after the editors already open, starting again at the top once the
        // steps would leave too little room.
        int open = 0;
        for (size_t other = 0; other < editorFrames_.size(); ++other)
            if (other != k && editorFrames_[other] && !editorFrames_[other]->isHidden()) ++open;
        const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) + 4;
        const QRect area = frame->parentWidget()->rect();
        // At least 1, because it divides below. With steps of 28 pixels in an area 1000 wide and
        // 400 high, it is 400 / 2 / 28 = 7. The fourth editor (open = 3) then goes to 84, 84 and
        // the ninth (open = 8) to 84, 28.
        const int room = std::max(1, std::min(area.width(), area.height()) / 2 / step);
        // Each round of steps starts a little further right than the last.
        frame->move(QPoint(step * (open % room + 2 * (open / room)), step * (open % room)));
    }
    keepInsideWorkArea(frame);
}

// Reads an entry such as "10 20 640 480 1": x, y, width, height and 1 for open. Reading stops at
// the first thing that is not a number, and a missing entry gives an empty list, so callers check
// the count before they use an index.
std::vector<int> frmMain::rememberedWindow(size_t k) const {
    const SettingsValue windows = program_.programConfig.Root(false)->get("editorWindows");
    if (!windows.isMap() || !editors_[k]) return {};
    std::istringstream text(windows.map()->get(editors_[k]->objectName().toStdString()).text());
    std::vector<int> numbers;
    for (int n = 0; text >> n;) numbers.push_back(n);
    return numbers;
}

// Qt's own record of the place, the size and the maximised state; restoring it keeps the
// window on a screen that is still there.
void frmMain::rememberWindowPlace() {
    (*program_.programConfig.Root(true))["mainWindow"] =
        SettingsValue::Text(saveGeometry().toBase64().toStdString());
}

void frmMain::restoreWindowPlace() {
    const SettingsValue place = program_.programConfig.Root(false)->get("mainWindow");
    if (place.isText()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(place.text())));
}

void frmMain::rememberEditorWindows() {
    SettingsValue& value = (*program_.programConfig.Root(true))["editorWindows"];
    if (!value.isMap()) value = SettingsValue::NewMap();
    for (size_t k = 0; k < editorFrames_.size(); ++k) {
        const QMdiSubWindow* frame = editorFrames_[k];
        // An editor not shown in this run keeps its former entry, so its place is not lost.
        if (!frame || !placed_[k]) continue;
        const QRect g = frame->geometry();
        const bool open = !frame->isHidden() || (k == static_cast<size_t>(kPars) && parsHiddenForClassic_);
        value.map()->set(editors_[k]->objectName().toStdString(),
                         SettingsValue::Text(std::to_string(g.x()) + " " + std::to_string(g.y()) + " " +
                                             std::to_string(g.width()) + " " + std::to_string(g.height()) +
                                             " " + (open ? "1" : "0")));
    }
}

void frmMain::reopenRememberedEditors() {
    // Done for the first patch of the run only; after that the user's own choice of open editors
    // stands.
    if (reopened_) return;
    reopened_ = true;
    for (size_t k = 0; k < editorFrames_.size(); ++k) {
        // A par editor that a classic patch keeps disabled is passed over. Its entry in the
        // settings survives, since rememberEditorWindows skips frames that were not shown.
        if (!editorFrames_[k] || !editors_[k] || !editorButton_[k]->isEnabled()) continue;
        const std::vector<int> numbers = rememberedWindow(k);
        if (numbers.size() >= 5 && numbers[4] == 1) editorFrames_[k]->show();
    }
    syncEditorButtons();
}

void frmMain::ToggleEditForm(QWidget* frmToggle) {
    QMdiSubWindow* frame = frameOf(frmToggle);
    if (frame) {
        // An editor open behind another one comes to the front; only the editor the
        // user works in closes.
        if (frame->isHidden() || mdiArea_->currentSubWindow() != frame) {
            frame->show();
            mdiArea_->setActiveSubWindow(frame);
            if (QWidget* inner = frame->widget()) inner->setFocus();
        } else {
            frame->hide();
            // Hiding a frame can leave the area without a visible current one, so the keyboard is
            // passed on to another editor.
            activateTopEditor();
        }
    }
    syncEditorButtons();
}

// StackingOrder lists the frames from the bottom up, so the search runs from the end to find the
// topmost visible one. Nothing changes when the current frame is still visible or when all are
// hidden.
void frmMain::activateTopEditor() {
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    if (current && !current->isHidden()) return;
    const QList<QMdiSubWindow*> stacked = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        if ((*it)->isHidden()) continue;
        mdiArea_->setActiveSubWindow(*it);
        if (QWidget* inner = (*it)->widget()) inner->setFocus();
        return;
    }
}

// Brings an editor to the front for other parts of the window. Unlike ToggleEditForm it does not
// hide one already in front: it toggles only a hidden frame, which that method then shows.
void frmMain::showEditor(QWidget* editor) {
    QMdiSubWindow* frame = frameOf(editor);
    if (!frame) return;
    if (frame->isHidden()) {
        ToggleEditForm(editor);
        return;
    }
    mdiArea_->setActiveSubWindow(frame);
    frame->raise();
}

void frmMain::syncEditorButtons() {
    // setChecked does not emit triggered, so setting the marks here cannot toggle an editor.
    for (size_t k = 0; k < editorButton_.size(); ++k)
        editorButton_[k]->setChecked(editorFrames_[k] && !editorFrames_[k]->isHidden());
    updateWindowMenu();
}

void frmMain::updateWindowMenu() {
    const QMdiSubWindow* active = mdiArea_->activeSubWindow();
    int open = 0;
    // The digits count the visible editors, not the slots: with only the Sound and Ammo editors
    // open, these get 1 and 2.
    for (size_t k = 0; k < windowEditor_.size(); ++k) {
        QAction* item = windowEditor_[k];
        const QMdiSubWindow* frame = editorFrames_[k];
        const bool shown = frame && !frame->isHidden();
        item->setVisible(shown);
        if (!shown) continue;
        ++open;
        const QString caption = kEditorCommands[k].viewText;
        // The first nine take a digit as their mnemonic.
        item->setText(open < 10 ? QString("&%1 %2").arg(open).arg(caption) : caption);
        item->setChecked(frame == active);
    }
    for (QAction* a : {WindowTile_, WindowCascade_, WindowClose_, WindowCloseAll_}) a->setEnabled(open > 0);
}

// Does two jobs: it hands the undo keys of finished text boxes to the Edit menu, and it turns
// closing, showing and hiding of the editors' frames into the window's own bookkeeping. All other
// events go on to the base class.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // A text box takes Ctrl+Z for its own typing; once that typing is stored and the
        // keyboard moved on (the box is no longer modified), the keys undo and redo the
        // steps of the patch.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        const bool undoKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                             key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
        // Stopping the event keeps the box from claiming the key, so Qt goes on to the shortcut of
        // the Edit menu. Boxes in dialogs have another window() and keep their own undo.
        if (box && undoKey && !box->isModified() && box->window() == this) return true;
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(watched);
    if (frame && frameOf(frame)) {
        switch (event->type()) {
        case QEvent::Close:
            // Editors live for the whole run: closing one hides it.
            event->ignore();
            // hide() sends a Hide event through this filter before it returns; the case below is
            // where the par editor's flag is cleared.
            frame->hide();
            activateTopEditor();
            syncEditorButtons();
            return true;
        case QEvent::Show:
            // The place is chosen at the first show, when the area has a size to fit it into.
            // Later shows leave the frame where the user put it.
            if (const size_t k = slotOf(frame); !placed_[k]) {
                placed_[k] = true;
                placeNewFrame(k);
            }
            syncEditorButtons();
            break;
        // When SetEditBar hides the par editor the engine is in classic mode, so the flag is left
        // for SetEditBar to set.
        case QEvent::Hide:
            // Closed by the user, the par editor stays closed.
            if (frame == editorFrames_[kPars] && program_.engine.extendedMode) parsHiddenForClassic_ = false;
            syncEditorButtons();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
