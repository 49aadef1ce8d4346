#pragma once
// Start-up and shutdown of the editor: owns the program state and every window.
#include "editors/EditorLinks.h"
#include "editors/frmEditAmmo.h"
#include "editors/frmEditCheats.h"
#include "editors/frmEditMisc.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditStrings.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"
#include "editors/frmPropSound.h"
#include "editors/frmPropString.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "program/Program.h"
#include "resources/BassApi.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmOptions.h"
#include "shell/frmSplash.h"
#include "shell/frmStartup.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class clsCommonDialog;

namespace modMain {

struct StartOptions {
    std::string programFolder;  // empty: the folder of the running program
    std::string settingsFolder; // empty: the per-user configuration folder + "Zembrak3"
    // Folders searched for IWADs on the first run; nullopt: the usual Doom data folders.
    std::optional<std::vector<std::string>> iwadFolders;
    UserInterface* ui = nullptr; // null: Qt message boxes
    // Makes the file dialogs; null: the platform's.
    std::function<std::unique_ptr<clsCommonDialog>(Program&)> makeCommonDialog;
    // Makes the audio layer; null: SDL's.
    std::function<std::unique_ptr<BassApi>()> makeAudio;
    // Ends the process with the code; null: at once, without running further events.
    std::function<void(int)> endProcess;
};

// The order in which RefreshStaticData refills the editors and selectors.
enum class RefreshStep {
    ThingEditor,
    StateEditor,
    StateEditorList,
    SoundEditor,
    StringEditorList,
    WeaponEditor,
    AmmoEditor,
    CheatEditor,
    MiscEditor,
    ParEditor,
    ActionSelector,
    SpriteSelector,
    StateSelectorList,
    Count
};

class Application {
public:
    explicit Application(StartOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The start-up sequence; `arguments` excludes the program name. False when the
    // start ended through ShutDown (or the settings folder could not be made).
    bool Main(const std::vector<std::string>& arguments);
    // Releases the WADs, saves the settings, frees the audio layer, unloads the
    // windows, closes the log and ends the process (StartOptions::endProcess).
    void ShutDown();
    void ApplyProgramSettings();
    void RefreshStaticData();

    // An editor or selector joins the refresh in its place of the order.
    void setRefreshStep(RefreshStep step, std::function<void()> fill);

    Program& program() { return program_; }
    frmMain* mainWindow() const { return main_; }
    frmNewFile* newFileDialog() const { return newFile_; }
    frmStartup* startupDialog() const { return startup_; }
    frmOptions* optionsDialog() const { return options_; }
    frmAbout* aboutWindow() const { return about_; }
    frmEditThings* thingEditor() const { return things_; }
    frmEditSounds* soundEditor() const { return sounds_; }
    frmEditWeapons* weaponEditor() const { return weapons_; }
    frmEditAmmo* ammoEditor() const { return ammo_; }
    frmPropSound* soundPropertiesDialog() const { return propSound_; }
    frmEditStrings* stringEditor() const { return strings_; }
    frmPropString* stringPropertiesDialog() const { return propString_; }
    frmEditCheats* cheatEditor() const { return cheats_; }
    frmEditMisc* miscEditor() const { return misc_; }
    frmEditPars* parEditor() const { return pars_; }
    frmEditStates* stateEditor() const { return states_; }
    frmSelectSprite* spriteSelector() const { return spriteSelector_; }
    frmSelectState* stateSelector() const { return stateSelector_; }
    frmSelectAction* actionSelector() const { return actionSelector_; }
    // How the editors reach each other; each editor that others jump to registers here.
    EditorLinks& editorLinks() { return editorLinks_; }
    clsCommonDialog& commonDialog() { return *commonDialog_; }
    bool hasShutDown() const { return shutDown_; }

private:
    void createForms();
    frmOptions& options();
    void showOptions();
    void runFirstRunOptions();
    void repaintSplash();
    void setMessageParent(QWidget* window);
    void endProcess(int code);

    StartOptions start_;
    std::unique_ptr<UserInterface> ownUi_;
    Program program_;
    std::unique_ptr<clsCommonDialog> commonDialog_;
    std::unique_ptr<BassApi> audio_;
    std::array<std::function<void()>, static_cast<size_t>(RefreshStep::Count)> refreshSteps_;
    EditorLinks editorLinks_;
    bool settingsLoaded_ = false;
    bool shutDown_ = false;

    QPointer<frmSplash> splash_;
    QPointer<frmMain> main_;
    QPointer<frmEditThings> things_;
    QPointer<frmEditSounds> sounds_;
    QPointer<frmEditWeapons> weapons_;
    QPointer<frmEditAmmo> ammo_;
    QPointer<frmPropSound> propSound_;
    QPointer<frmEditStrings> strings_;
    QPointer<frmPropString> propString_;
    QPointer<frmEditCheats> cheats_;
    QPointer<frmEditMisc> misc_;
    QPointer<frmEditPars> pars_;
    QPointer<frmEditStates> states_;
    QPointer<frmSelectSprite> spriteSelector_;
    QPointer<frmSelectState> stateSelector_;
    QPointer<frmSelectAction> actionSelector_;
    QPointer<frmOptions> options_;
    QPointer<frmAbout> about_;
    QPointer<frmNewFile> newFile_;
    QPointer<frmStartup> startup_;
};

} // namespace modMain
