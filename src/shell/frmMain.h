#pragma once
// The main window: a multiple-document frame for the nine editors, with the menus,
// both toolbars, the caption and the file commands.
#include <QDateTime>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include "commands/PatchHistory.h"
#include "patch/modPatchFiles.h"
#include "program/PatchSources.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class RecoveryCopy;
class QMdiArea;
class QMenu;
class QToolBar;
class clsCommonDialog;
class frmNewFile;
class frmReadReport;
class RunCommands;
struct Program;

// The editors in toolbar and View menu order.
enum class EditorSlot { Things, States, Sounds, Strings, Weapons, Ammo, Cheats, Misc, Pars };
inline constexpr int kEditorCount = 9;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(Program& program, clsCommonDialog& commonDialog);
    ~frmMain() override;

    // What the rest of the program provides; each may be left empty.
    struct Hooks {
        std::function<void()> refreshStaticData;
        std::function<void()> applyProgramSettings;
        std::function<void()> showOptions;
        std::function<void()> showAbout;
        std::function<void()> shutDown; // ends the program after the exit question
        // Undo or redo put back the values of `table` entry `index` (-1: several): the
        // editors redisplay them, and the one that owns them shows the entry.
        std::function<void(PatchTable table, int32_t index)> historyMoved;
        // Brings up the editor of `table` showing entry `index`.
        std::function<void(PatchTable table, int32_t index)> showEntry;
    };
    Hooks hooks;
    void setNewFileDialog(frmNewFile* dialog) { newFile_ = dialog; }

    // True once New or Open created a patch in this run.
    bool patchLoaded = false;

    void createNewFile();
    // Opens a patch; an empty name asks for one.
    void openFile(const std::string& filename);
    // Reads any text as a patch into an unnamed, changed patch, so that saving never
    // overwrites the original unasked; an empty name asks for one.
    void importFile(const std::string& filename);
    void SetEditBar(bool enabledMode);
    // Shows a hidden editor or brings one behind another to the front (and focuses
    // it); hides the current one.
    void ToggleEditForm(QWidget* frmToggle);
    // Brings an editor up: shown when hidden, made the active one otherwise.
    void showEditor(QWidget* editor);
    void updateCaption();
    void UpdateRecentList();
    // Asks about unsaved changes as Exit does; false when the program must stay open.
    bool confirmExit();
    // The Save button and File > Save are enabled exactly while there are unsaved changes.
    void UpdateSaveCommands();
    // An edit was stored: the patch is changed, and the edit becomes a step of the undo
    // history once the event that made it is over (so that everything one user action
    // stores is one step).
    void SetPatchChanged();
    // The step being stored gets this name in the Edit menu ("Rename Imp").
    void nameStep(const std::string& name) { stepName_ = name; }
    // Records the pending step now; false when there was none or it changed nothing.
    bool recordStep();
    // The next store starts a step of its own (a value was committed).
    void sealStep();
    void undo();
    void redo();
    PatchHistory& history() { return history_; }
    RecoveryCopy& recovery() { return *recovery_; }
    // At start-up: offers the recovery copy a run that did not end normally left behind,
    // and restores it when asked to; true when a patch was restored.
    bool offerRecovery();
    // Says what the last command did in the status bar.
    void showStatus(const QString& text);
    // When another program changed the patch's file since it was read or saved, asks
    // whether to reload it (losing this version) or keep this one; before Save the user
    // may also cancel. A version kept is not asked about again until the file changes
    // once more.
    enum class DiskCheck { Unchanged, Reloaded, Kept, Cancelled };
    DiskCheck checkFileOnDisk(bool beforeSave);

    // Places an editor window in a frame of its own, hidden, scrolling inside it when
    // the frame is smaller than the editor, and makes its commands available from now
    // on. Closing the editor's frame hides it.
    QMdiSubWindow* registerEditor(EditorSlot slot, QWidget* editor);
    QWidget* editorWindow(EditorSlot slot) const;
    QMdiSubWindow* editorFrame(EditorSlot slot) const;
    // The window listing what the last read passed over (null until one did).
    frmReadReport* readReport() const { return readReport_; }
    // The Run menu's commands.
    RunCommands* runCommands() const { return runCommands_; }
    // Brings the editor toolbar's buttons in line with the editors' visibility.
    void syncEditorButtons();
    // Moves and shrinks an editor's frame as far as needed to lie inside the editor
    // area, so that its title bar and buttons stay within reach.
    void keepInsideWorkArea(QMdiSubWindow* frame) const;

    // The file commands; Save and Save as report whether the patch was written.
    bool save();
    bool saveAs();
    void loadTable();
    void saveTable();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A patch as Open and Import take it: a file's bytes, or a patch inside a WAD or an
    // archive, chosen by the user when there are several.
    struct PatchInput {
        std::string name;
        std::string bytes;
        patchsource::PatchOrigin origin;
        bool inHolder = false;
    };
    // False (after a message, or a cancelled choice) when `given` yields no patch.
    bool readPatchInput(const std::string& given, PatchInput& input);
    void openPatchBytes(const PatchInput& input);
    void importPatchBytes(const PatchInput& input);
    // Saves into the WAD the patch came from, or into the WAD Save as chose.
    bool saveIntoWad(const std::string& wad, int32_t lump, const std::optional<wadfile::FileStamp>& expected);
    void createActions();
    // Reads the patch's file again with the engine as it is; false (and the patch as
    // before) when it cannot be read.
    bool reloadFromDisk();
    // The patch file's bytes as read or saved are the ones on disk now.
    void stampPatchFile();
    // The Edit menu's texts and enabled states, the changed mark and Save after the
    // history moved.
    void updateEditCommands();
    void afterHistoryMove(const std::vector<TouchedEntry>& touched, const QString& status);
    // A new document: the history starts empty.
    void startHistory(bool clean);
    void updateStatusBar();
    void createMenus();
    void createRunMenu();
    void createToolBars();
    // The Window menu's list of open editors: numbered, the active one checked.
    void updateWindowMenu();
    bool confirmDiscardChanges();
    // The patch file to open or import, chosen first and then asked about unsaved
    // changes as Exit does; "" when the command ends there.
    std::string choosePatchOverChanges(const std::string& filename, const char* title, const char* filter);
    // Refuses a file that Open cannot read; for one that Import would read, says so and
    // asks whether to import it.
    bool offerImport(const std::map<std::string, std::string>& probe, const std::string& bytes,
                     const std::string& path);
    void importChosen(const std::string& path, const std::string& bytes);
    // `filename`, or the file the open dialog returns ("" when cancelled).
    std::string patchPathFor(const std::string& filename, const char* title, const char* filter);
    // Shows the prepared new-file dialog and then runs `read`; false (and the previous
    // patch back) when either fails.
    bool setUpPatch(const std::function<bool()>& read);
    void showLoadedPatch();
    // An unsaved patch is named "unnamed" in the documents folder.
    void nameUnsavedPatch(bool changed);
    // Asks whether to save without the texts the file cannot hold, if there are any;
    // `complete` tells whether there were none.
    bool acceptLeftOutTexts(modPatchFiles::SaveLayout layout, bool& complete);
    // Writes the patch after asking about texts the file cannot hold; `complete` tells
    // whether everything was written.
    bool writePatchTo(const std::string& path, bool& complete,
                      modPatchFiles::SaveLayout layout = modPatchFiles::SaveLayout::Source);
    void finishSave(const std::string& path, bool complete);
    void showReadReport(const std::string& path,
                        const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics);
    // The report window, made on first use; an entry chosen there comes up in its editor.
    frmReadReport* reportWindow();
    QMdiSubWindow* frameOf(QWidget* editor) const;
    size_t slotOf(const QMdiSubWindow* frame) const;
    // After the current editor closed, the one on top of the others takes its place.
    void activateTopEditor();
    // Where a frame shown for the first time goes: where it was when the program last
    // ended, or a step below and right of the editors already open.
    void placeNewFrame(size_t slot);
    // The main window's place, size and maximised state, kept in the program settings
    // between runs.
    void rememberWindowPlace();
    void restoreWindowPlace();
    // The editors' places, sizes and open state, kept in the program settings between
    // runs.
    void rememberEditorWindows();
    // x, y, width, height and 1 when open, as remembered for editor `slot`; empty when none.
    std::vector<int> rememberedWindow(size_t slot) const;
    void reopenRememberedEditors();

    Program& program_;
    clsCommonDialog& commonDialog_;
    frmNewFile* newFile_ = nullptr;
    frmReadReport* readReport_ = nullptr;
    RunCommands* runCommands_ = nullptr;
    bool enabledMode_ = false;

    QMdiArea* mdiArea_;
    QMenu* mnuFile_;
    QMenu* mnuEdit_;
    QMenu* mnuView_;
    QMenu* mnuWindow_;
    QMenu* mnuHelp_;
    QToolBar* tlbProgram_;
    QToolBar* tlbEditors_;

    QAction* FileNew_;
    QAction* FileOpen_;
    QAction* FileImport_;
    QAction* FileSave_;
    QAction* FileSaveAs_;
    QAction* FileLoadTable_;
    QAction* FileSaveTable_;
    std::array<QAction*, 6> Recent_{};
    QAction* FileExit_;
    QAction* EditUndo_;
    QAction* EditRedo_;
    QAction* ViewOptions_;
    std::array<QAction*, kEditorCount> viewEditor_{};
    QAction* WindowTile_;
    QAction* WindowCascade_;
    QAction* WindowClose_;
    QAction* WindowCloseAll_;
    std::array<QAction*, kEditorCount> windowEditor_{};
    QAction* HelpWebsite_;
    QAction* HelpAbout_;

    QAction* programNew_;
    QAction* programOpen_;
    QAction* programSave_;
    QAction* programOptions_;
    QAction* programAbout_;
    std::array<QAction*, kEditorCount> editorButton_{};

    QAction* programUndo_;
    QAction* programRedo_;
    QLabel* lblEngine_;

    PatchHistory history_;
    RecoveryCopy* recovery_;
    bool stepPending_ = false;
    std::string stepName_;
    // The patch file's bytes as read or last saved (for a patch in a file of its own;
    // a WAD's are in the patch origin).
    std::optional<wadfile::FileStamp> diskStamp_;
    // The file's path, size and time when it was last found as expected.
    struct DiskLook {
        std::string path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const DiskLook&) const = default;
    };
    DiskLook lastLook_;
    bool askingAboutDisk_ = false;

    std::array<QPointer<QMdiSubWindow>, kEditorCount> editorFrames_{};
    std::array<QPointer<QWidget>, kEditorCount> editors_{};
    std::array<bool, kEditorCount> placed_{};
    bool reopened_ = false;
    // The par editor was open when a classic patch hid it; an extended one shows it again.
    bool parsHiddenForClassic_ = false;
};
