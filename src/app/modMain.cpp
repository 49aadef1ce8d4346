/*
 * Brings the editor up and takes it down again. Main finds the folders, opens the log, loads the
 * configuration behind a splash window, creates the windows, then offers recovery, the start-up
 * dialog or the patch named on the command line. The windows reach this class through callbacks
 * that hold its pointer, so it must outlive them. Editors and selectors register refill functions
 * in fixed slots, which RefreshStaticData runs in order. ShutDown also copes with a start that
 * stopped half way, and by default ends the process without returning.
 */
#include "app/modMain.h"

#include "audio/SdlBass.h"
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "program/PatchSources.h"
#include "program/modConfig.h"
#include "program/modMain.h"
#include "shell/FocusStyle.h"
#include "shell/IwadSearch.h"
#include "shell/QtUserInterface.h"
#include "shell/ShellFonts.h"
#include "shell/clsCommonDialog.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace modMain {

// Members are initialised in the order the class declares them, and this list relies on it: ownUi_
// looks at start_, program_ takes whichever interface exists, and the file dialogs take program_.
// The checks read start_ because options has already been moved from.
Application::Application(StartOptions options)
    : start_(std::move(options)), ownUi_(start_.ui ? nullptr : std::make_unique<QtUserInterface>()),
      program_(start_.ui ? *start_.ui : *ownUi_),
      commonDialog_(start_.makeCommonDialog ? start_.makeCommonDialog(program_)
                                            : std::make_unique<clsCommonDialog>(program_)),
      audio_(start_.makeAudio ? start_.makeAudio() : std::make_unique<SdlBass>()) {
    program_.audio = audio_.get();
}

// Deleting the splash window first also removes an options dialog that is still its child; the
// QPointer then reads null, and deleting null does nothing. audio_ is destroyed before program_,
// so program_ must let go of its pointer here.
Application::~Application() {
    program_.firstRunOptions = nullptr;
    editorLinks_.sounds = nullptr;
    editorLinks_.soundProperties = nullptr;
    delete splash_;
    delete options_;
    delete main_; // the other windows are its children
    program_.audio = nullptr;
}

// A supplied handler may return, which is why callers in Main still return false afterwards. The
// default does not: _Exit skips destructors and exit handlers, so the C streams are flushed here
// and everything else worth keeping must be saved before the call.
void Application::endProcess(int code) {
    if (start_.endProcess) {
        start_.endProcess(code);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

// Main runs before QApplication::exec, so the splash window is repainted by hand after steps that
// may have covered it. Does nothing once the window is deleted, as the QPointer is then null.
void Application::repaintSplash() {
    if (splash_) splash_->repaintNow();
}

bool Application::Main(const std::vector<std::string>& arguments) {
    clsLog& log = program_.programLog;

    // File names are appended directly to both folders further down, so each has to end in a
    // separator.
    program_.programFolder =
        start_.programFolder.empty()
            ? ProgramFolder(QFile::encodeName(QCoreApplication::applicationFilePath()).constData())
            : modUtil::WithSeparator(start_.programFolder);

    if (start_.settingsFolder.empty()) {
        program_.settingsFolder = SettingsFolder();
    } else {
        program_.settingsFolder = modUtil::WithSeparator(start_.settingsFolder);
        // The error code overload keeps a failure from throwing. What counts is whether the folder
        // exists afterwards; if not, the path is emptied so that both branches end in the same
        // check below.
        std::error_code ec;
        std::filesystem::create_directories(program_.settingsFolder, ec);
        if (!fileio::DirectoryExists(program_.settingsFolder)) program_.settingsFolder.clear();
    }
    if (program_.settingsFolder.empty()) {
        // Without it there is nowhere to keep the settings and the log.
        program_.ui->message("The settings folder " + modUtil::GetSpecialFolder(2) + fileio::kSeparator +
                                 "Zembrak3 cannot be created.",
                             Icon::Critical);
        // The log is not open and nothing is loaded yet, so this ends the process directly instead
        // of going through ShutDown.
        endProcess(1);
        return false;
    }

    log.StartLog(program_.settingsFolder + "zembrak3.log", false);

    splash_ = new frmSplash(program_);
    splash_->show();
    repaintSplash();
    // Message boxes of the start-up stand over the splash window, later over the main window.
    setMessageParent(splash_);

    program_.ui->message("This is a beta release of Zembrak3 -- use it at your own risk!", Icon::Exclamation);
    repaintSplash();

    log.Add("Setting program defaults...");
    SetProgramDefaults(program_);

    log.Add("Loading IWAD detect configuration...");
    program_.iwadDetectConfig = clsConfiguration();
    program_.iwadDetectConfig.LoadConfiguration(program_.programFolder + "iwaddetect.cfg");
    // The type entry tells a real detect file from a missing or foreign one. settingsLoaded_ is
    // still false here, so ShutDown leaves the user's settings file alone.
    if (program_.iwadDetectConfig.Root(false)->get("type").text() !=
        "Zembrak3 IWAD detect configuration file") {
        program_.ui->message("Invalid IWAD detect configuration file.", Icon::Critical);
        ShutDown();
        return false;
    }

    log.Add("Loading program configuration...");
    settingsLoaded_ = true;
    // Set before the load so that it is in place while the configuration is read. At that point
    // main_ does not exist yet, and whatever the callback reaches must allow for that.
    program_.firstRunOptions = [this] { runFirstRunOptions(); };
    if (!modConfig::LoadProgramConfiguration(program_)) {
        // A refused file is the user's own; writing back what could be read of it
        // would lose the rest.
        settingsLoaded_ = false;
        ShutDown();
        return false;
    }

    log.Add("Loading engine configurations...");
    modTables::ScanEngineConfigurations(program_);
    log.Add("  Loaded " + std::to_string(program_.engineConfigs.size()) + " configuration files");

    log.Add("Loaing custom fonts...");
    modUtil::InstallFont(log, program_.programFolder + "resources" + fileio::kSeparator + "VeraMono.ttf");

    log.Add("Loading forms...");
    FocusStyle::Install();
    createForms();

    log.Add("Initialising BASS library...");
    // A failure is only logged: the editor starts without sound, and SdlBass then refuses new
    // samples and playback with kErrorInit.
    if (audio_->BASS_Init(-1, 44100, 0, nullptr, nullptr) != 1) log.Add("Could not initialise BASS library.");

    modUtil::ApplySystemFont();
    main_->updateCaption();
    ApplyProgramSettings();

    // Safe to delete only after createForms, which has moved the options dialog and the message
    // boxes over to the main window.
    delete splash_;

    log.Add("Ready.");
    main_->show();
    // When this returns true, neither the start-up dialog nor the patch from the command line is
    // used.
    if (main_->offerRecovery()) return true;

    // CommandLinePatchPath takes an argument list that starts with the program name, which
    // arguments leaves out, so a name is put in front: one argument gives a count of 2. The
    // pointers refer to the strings in arguments and are valid only as long as those are.
    std::vector<const char*> argv{"zembrak3"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    const std::string patch = CommandLinePatchPath(static_cast<int>(argv.size()), argv.data());
    if (patch.empty()) {
        startup_->exec();
        return true;
    }
    log.Add("Loading patch file " + patch + "...");
    // "mod.wad:DEHACKED" and "mod.wad:2" name a lump of a WAD that exists.
    if (!fileio::FileExists(patchsource::SplitPatchName(patch).path)) {
        program_.ui->message("Patch file specified on commandline does not exist", Icon::Critical);
        ShutDown();
        return false;
    }
    // The existence check uses only the file part; the full name, with any lump suffix, goes on to
    // openFile.
    main_->openFile(patch);
    return true;
}

// The order matters: the editors need the main window, the state selector needs the state editor's
// model, and the main window is handed the finished new-file dialog. The hooks are set before the
// windows they open exist, so they look at the members when called, not now.
void Application::createForms() {
    main_ = new frmMain(program_, *commonDialog_);
    main_->hooks.refreshStaticData = [this] { RefreshStaticData(); };
    main_->hooks.applyProgramSettings = [this] { ApplyProgramSettings(); };
    main_->hooks.showOptions = [this] { showOptions(); };
    main_->hooks.showAbout = [this] {
        if (about_) about_->exec();
    };
    main_->hooks.shutDown = [this] { ShutDown(); };
    // An undo or redo step may change any entry, so the change is first announced through stored,
    // with null because no window made it, and then putBack is sent for the same entry.
    main_->hooks.historyMoved = [this](PatchTable table, int32_t index) {
        editorLinks_.events.stored(table, index, nullptr);
        editorLinks_.events.putBack(table, index);
    };
    main_->hooks.showEntry = [this](PatchTable table, int32_t index) {
        editorLinks_.events.putBack(table, index);
    };

    // The editors (frmEditThings ... frmEditPars), the property dialogs (frmPropSound,
    // frmPropString) and the selectors (frmSelectSprite, frmSelectState,
    // frmSelectAction) are created here, in that order, as their windows are built;
    // each joins the main window itself and the refresh with setRefreshStep.
    things_ = new frmEditThings(program_, *main_, editorLinks_);
    // The refill functions stay registered after ShutDown has deleted the windows, so each one
    // checks its QPointer before using it.
    setRefreshStep(RefreshStep::ThingEditor, [this] {
        if (things_) things_->fillStaticData();
    });
    states_ = new frmEditStates(program_, *main_, editorLinks_);
    editorLinks_.states = states_;
    setRefreshStep(RefreshStep::StateEditor, [this] {
        if (states_) states_->fillStaticData();
    });
    // The state editor has two slots: its static data is refilled first, then its list.
    setRefreshStep(RefreshStep::StateEditorList, [this] {
        if (states_) states_->updateStateList();
    });
    sounds_ = new frmEditSounds(program_, *main_, editorLinks_);
    editorLinks_.sounds = sounds_;
    setRefreshStep(RefreshStep::SoundEditor, [this] {
        if (sounds_) sounds_->fillStaticData();
    });
    strings_ = new frmEditStrings(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::StringEditorList, [this] {
        if (strings_) strings_->updateStringList();
    });
    weapons_ = new frmEditWeapons(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::WeaponEditor, [this] {
        if (weapons_) weapons_->fillStaticData();
    });
    ammo_ = new frmEditAmmo(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::AmmoEditor, [this] {
        if (ammo_) ammo_->fillStaticData();
    });
    cheats_ = new frmEditCheats(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::CheatEditor, [this] {
        if (cheats_) cheats_->fillStaticData();
    });
    misc_ = new frmEditMisc(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::MiscEditor, [this] {
        if (misc_) misc_->fillStaticData();
    });
    pars_ = new frmEditPars(program_, *main_, editorLinks_);
    setRefreshStep(RefreshStep::ParEditor, [this] {
        if (pars_) pars_->fillStaticData();
    });

    propSound_ = new frmPropSound(program_, main_);
    editorLinks_.soundProperties = propSound_;
    propString_ = new frmPropString(program_, main_);
    editorLinks_.stringProperties = propString_;

    spriteSelector_ = new frmSelectSprite(program_, main_);
    editorLinks_.spriteSelector = spriteSelector_;
    // A sprite named there shows in the state lists and previews at once.
    spriteSelector_->spriteNamed = [this] {
        main_->SetPatchChanged();
        editorLinks_.events.stored(PatchTable::States, -1, spriteSelector_);
    };
    setRefreshStep(RefreshStep::SpriteSelector, [this] {
        if (spriteSelector_) spriteSelector_->fillStaticData();
    });
    // Shares the state editor's model instead of building its own, so states_ must have been
    // created by now.
    stateSelector_ = new frmSelectState(program_, states_->stateModel(), main_);
    editorLinks_.stateSelector = stateSelector_;
    stateSelector_->stateAdded = [this](int32_t state) {
        main_->SetPatchChanged();
        editorLinks_.events.stored(PatchTable::States, state, stateSelector_);
    };
    setRefreshStep(RefreshStep::StateSelectorList, [this] {
        if (stateSelector_) stateSelector_->updateStateList();
    });
    actionSelector_ = new frmSelectAction(program_, main_);
    editorLinks_.actionSelector = actionSelector_;
    setRefreshStep(RefreshStep::ActionSelector, [this] {
        if (actionSelector_) actionSelector_->fillStaticData();
    });

    options(); // made already when the first run showed it
    // The flags are passed on because setParent with a parent alone clears them, which would turn
    // the dialog into a widget embedded in the main window.
    options_->setParent(main_, options_->windowFlags());
    about_ = new frmAbout(program_, main_);
    newFile_ = new frmNewFile(program_, *commonDialog_, main_);
    main_->setNewFileDialog(newFile_);
    startup_ = new frmStartup(program_, *main_);
    setMessageParent(main_);
}

void Application::setMessageParent(QWidget* window) {
    // The cast holds because ownUi_ is only ever filled with a QtUserInterface. A supplied
    // interface leaves it null and keeps its own placement.
    if (ownUi_) static_cast<QtUserInterface*>(ownUi_.get())->setParent(window);
}

frmOptions& Application::options() {
    if (!options_) {
        // At the first run it stands over the splash window; the main window adopts it.
        QWidget* owner = main_ ? static_cast<QWidget*>(main_) : static_cast<QWidget*>(splash_);
        options_ = new frmOptions(program_, *commonDialog_, owner);
        options_->applySettings = [this] { ApplyProgramSettings(); };
        // Ends at once, as the dialog promises, but never over an unsaved patch.
        options_->endProgram = [this] {
            // During the first run there is no main window and so no patch to ask about. This way
            // out does not pass through ShutDown, so that function's saving of the settings is not
            // run.
            if (main_ && !main_->confirmExit()) return;
            endProcess(0);
        };
    }
    return *options_;
}

void Application::showOptions() {
    options().initConfig();
    options_->exec();
}

void Application::runFirstRunOptions() {
    program_.programLog.Add("Searching for IWADs...");
    // A supplied list replaces the usual folders even when it is empty; only an absent one falls
    // back to them. The search comes first so that its results are in program_ when the dialog is
    // set up.
    iwadsearch::AddFoundIwads(program_,
                              start_.iwadFolders ? *start_.iwadFolders : iwadsearch::UsualFolders());
    showOptions();
    repaintSplash();
}

// The options dialog can call this during the first run, before the main window exists, hence both
// checks. Without a loaded patch there is nothing to refill.
void Application::ApplyProgramSettings() {
    program_.programLog.Add("Applying program settings...");
    if (main_ && main_->patchLoaded) RefreshStaticData();
    if (main_) main_->UpdateSaveCommands();
}

void Application::RefreshStaticData() {
    // The order is that of RefreshStep, not of registration: createForms registers the action
    // selector last, yet it runs before the sprite and state selectors. Empty slots are skipped
    // because calling an empty std::function throws.
    for (const auto& step : refreshSteps_)
        if (step) step();
}

// Registering a step again replaces the earlier function. RefreshStep::Count is the size of the
// array and not a valid step.
void Application::setRefreshStep(RefreshStep step, std::function<void()> fill) {
    refreshSteps_[static_cast<size_t>(step)] = std::move(fill);
}

// May run before the windows or the audio device exist: the window pointers are then null, and
// SdlBass merely reports an error when freed. The settings are written while the windows still
// stand.
void Application::ShutDown() {
    clsLog& log = program_.programLog;
    shutDown_ = true;
    if (program_.wads.iwadFile) {
        program_.wads.iwadFile.reset();
        log.Add("Closed IWAD");
    }
    if (program_.wads.dataWadFile) {
        program_.wads.dataWadFile.reset();
        log.Add("Closed data WAD");
    }
    program_.wads.wadRegistry.clear(); // the registry's references close the files

    // Settings that were never loaded are not written: that would empty the user's file.
    if (settingsLoaded_) {
        log.Add("Writing configuration file...");
        modConfig::SaveProgramConfiguration(program_);
    }

    log.Add("Freeing BASS library...");
    audio_->BASS_Free();

    log.Add("Unloading forms...");
    // The editors come first, then frmOptions, the property dialogs and the selectors,
    // as their windows are built.
    editorLinks_.states = nullptr;
    // The links are cleared before any window is deleted, so that nothing running during the
    // deletes can follow one to a window already gone.
    editorLinks_.sounds = nullptr;
    editorLinks_.soundProperties = nullptr;
    editorLinks_.stringProperties = nullptr;
    editorLinks_.spriteSelector = nullptr;
    editorLinks_.stateSelector = nullptr;
    editorLinks_.actionSelector = nullptr;
    delete things_;
    delete states_;
    delete sounds_;
    delete strings_;
    delete weapons_;
    delete ammo_;
    delete cheats_;
    delete misc_;
    delete pars_;
    delete options_;
    delete propSound_;
    delete propString_;
    delete about_;
    delete newFile_;
    delete startup_;
    delete spriteSelector_;
    delete stateSelector_;
    delete actionSelector_;

    log.Add("Buh-bye...");
    // Closed explicitly, since the default endProcess runs no destructors. The main window is left
    // to the destructor, which is reached only if a supplied handler returns.
    log.CloseLog();
    program_.firstRunOptions = nullptr;
    endProcess(0);
}

} // namespace modMain
