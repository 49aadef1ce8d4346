/*
 * Lets the user pick an engine configuration, an IWAD and an optional data WAD, then loads them
 * into the Program. SetNewFile, SelectConfig or SelectImport must run before the dialog is shown:
 * each refills the lists and sets the version the configuration has to read. Accepting checks the
 * choices and hands the two row numbers to setUp, which relies on the rows matching
 * engineConfigNames and iwadPaths. setUp changes the Program step by step and puts nothing back
 * when a step fails, so the caller has to restore the earlier state. The outcome is left in
 * `cancelled`.
 */
#include "shell/frmNewFile.h"

#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"
#include "shell/DialogButtons.h"
#include "shell/IwadSearch.h"
#include "shell/Latin1.h"
#include "shell/clsCommonDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <filesystem>

namespace {
// Appended to the shown text of a row; fillLists rebuilds the rows each time, so the mark does not
// pile up.
const char* const kRecommended = " (recommended)";

// A stored row position; negative, fractional or out-of-range values select nothing.
int StoredRow(const SettingsValue& value, int rows) {
    const double v = value.number();
    // Written as !(v >= 0) so that NaN is refused too. With 3 rows, 2 gives row 2, while 3, 1.5
    // and -1 give -1, which clears a combo box's selection.
    if (!(v >= 0) || v >= rows || v != std::floor(v)) return -1;
    return static_cast<int>(v);
}

// A bare file name has no parent path and gives an empty string.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// The listed IWAD a patch's "IWAD" line names: the same path, or else the same file
// name (written patches carry only that), the current row first among equals.
int IwadRowFor(const std::string& infoLine, const std::vector<std::string>& paths, int current) {
    // Both passes ignore case. Given a/doom2.wad and b/DOOM2.WAD with row 1 current, the line
    // "doom2.wad" matches no whole path, and the name pass then returns row 1, not row 0.
    const std::string wanted = modUtil::LowerCase(infoLine);
    for (size_t i = 0; i < paths.size(); ++i)
        if (modUtil::LowerCase(paths[i]) == wanted) return static_cast<int>(i);
    const std::string name = modUtil::LowerCase(modPatchFiles::InfoLineFileName(infoLine));
    // Without a name to look for, an empty one could match a listed path that has no file name
    // either.
    if (name.empty()) return -1;
    const auto sameName = [&](size_t i) {
        return modUtil::LowerCase(modPatchFiles::InfoLineFileName(paths[i])) == name;
    };
    if (current >= 0 && static_cast<size_t>(current) < paths.size() && sameName(static_cast<size_t>(current)))
        return current;
    for (size_t i = 0; i < paths.size(); ++i)
        if (sameName(i)) return static_cast<int>(i);
    return -1;
}
} // namespace

frmNewFile::frmNewFile(Program& program, clsCommonDialog& commonDialog, QWidget* parent)
    : QDialog(parent), program_(program), commonDialog_(commonDialog) {
    setObjectName("frmNewFile");
    setWindowTitle("New file");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblEngineConfig = new QLabel("Engine configuration", this);
    lblEngineConfig->setObjectName("lblEngineConfig");
    cmbEngineConfig = new QComboBox(this);
    cmbEngineConfig->setObjectName("cmbEngineConfig");
    lblIWAD = new QLabel("IWAD", this);
    lblIWAD->setObjectName("lblIWAD");
    cmbIWADs = new QComboBox(this);
    cmbIWADs->setObjectName("cmbIWADs");
    lblDataWAD = new QLabel("Data WAD", this);
    lblDataWAD->setObjectName("lblDataWAD");
    txtDataWad = new QLineEdit(this);
    txtDataWad->setObjectName("txtDataWad");
    cmdBrowseDataWAD = new QPushButton("...", this);
    cmdBrowseDataWAD->setObjectName("cmdBrowseDataWAD");
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could open the file
    // chooser instead of accepting.
    cmdBrowseDataWAD->setAutoDefault(false);
    const dialogbuttons::AcceptCancel acceptCancel = dialogbuttons::MakeAcceptCancel(this);
    cmdAccept = acceptCancel.accept;
    cmdCancel = acceptCancel.cancel;

    lblEngineConfig->setBuddy(cmbEngineConfig);
    lblIWAD->setBuddy(cmbIWADs);
    lblDataWAD->setBuddy(txtDataWad);
    // The width follows the minimum length set below, not the longest entry, so a long name in the
    // lists does not widen the dialog.
    cmbEngineConfig->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbIWADs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbEngineConfig->setMinimumContentsLength(28);
    cmbIWADs->setMinimumContentsLength(28);
    const int browseWidth = cmdBrowseDataWAD->fontMetrics().horizontalAdvance("...") + 24;
    cmdBrowseDataWAD->setFixedWidth(browseWidth);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblEngineConfig, 0, 0);
    grid->addWidget(cmbEngineConfig, 0, 1, 1, 2);
    grid->addWidget(lblIWAD, 1, 0);
    grid->addWidget(cmbIWADs, 1, 1, 1, 2);
    grid->addWidget(lblDataWAD, 2, 0);
    grid->addWidget(txtDataWad, 2, 1);
    grid->addWidget(cmdBrowseDataWAD, 2, 2);
    grid->setColumnStretch(1, 1);
    dialogbuttons::LayOut(this, grid, acceptCancel);

    // Goes to accept_, not QDialog::accept, so that the dialog stays open while a choice is
    // missing or unsuitable.
    connect(cmdAccept, &QPushButton::clicked, this, [this] { accept_(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdBrowseDataWAD, &QPushButton::clicked, this, [this] { browseDataWad(); });

    program_.programLog.Add("  Loaded frmNewFile");
}

void frmNewFile::fillLists() {
    const SettingsMapPtr root = program_.programConfig.Root(false);

    cmbEngineConfig->clear();
    for (const auto& [path, name] : program_.engineConfigs.engineConfigNames)
        cmbEngineConfig->addItem(latin1::toQt(name));
    // Must follow the filling, because the stored row is checked against the number of rows.
    cmbEngineConfig->setCurrentIndex(StoredRow(root->get("lastConfig"), cmbEngineConfig->count()));

    cmbIWADs->clear();
    iwadPaths.clear();
    const SettingsValue iwads = root->get("IWADs");
    // The map's size is taken as the number of IWADs, stored under wad0, wad1 and so on; a setting
    // that is not a map gives an empty list.
    const size_t count = iwads.isMap() ? iwads.map()->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string entry = iwads.map()->get("wad" + std::to_string(i)).text();
        const size_t semicolon = entry.find(';');
        // An entry is "path;title": "c:/doom2.wad;Doom II" gives the path before the semicolon and
        // the row text after it. Without a semicolon the whole entry is the path and the row text
        // is blank. Both lists grow together, so a row number is also an index into iwadPaths.
        iwadPaths.push_back(entry.substr(0, semicolon));
        cmbIWADs->addItem(
            latin1::toQt(semicolon == std::string::npos ? std::string() : entry.substr(semicolon + 1)));
    }
    cmbIWADs->setCurrentIndex(StoredRow(root->get("lastIWAD"), cmbIWADs->count()));
}

void frmNewFile::SetNewFile() {
    fillLists();
    // -1 switches off the version check in accept_, as a new patch has no version to match.
    requiredEngineVersion = -1;
    txtDataWad->clear();
    setWindowTitle("New file");
}

void frmNewFile::SelectConfig(const std::map<std::string, std::string>& probe, int recommendedRow) {
    prepareForPatch(probe, recommendedRow, false);
}

void frmNewFile::SelectImport(const std::map<std::string, std::string>& probe, int recommendedRow) {
    prepareForPatch(probe, recommendedRow, true);
}

void frmNewFile::prepareForPatch(const std::map<std::string, std::string>& probe, int recommendedRow,
                                 bool import) {
    fillLists();
    // Returns null for a missing key, which keeps it apart from an empty value. The pointer refers
    // into `probe`.
    const auto value = [&](const char* key) -> const std::string* {
        const auto it = probe.find(key);
        return it == probe.end() ? nullptr : &it->second;
    };
    const std::string* version = value("engineversion");
    // A patch opened without a version line counts as version 0, not -1, so the check in accept_
    // still applies to it.
    requiredEngineVersion = import ? -1 : version ? modParse::LeadingInt32(*version) : 0;

    // The recommended configuration; without one, the configuration the patch was
    // written with, when it is listed and reads the patch; otherwise the last-used one
    // if it reads it, otherwise the first that does.
    const EngineConfigList& configs = program_.engineConfigs;
    // A recommended row is taken without a version test here; accept_ makes that test for a patch
    // being opened.
    int configRow = recommendedRow >= 0 && recommendedRow < cmbEngineConfig->count() ? recommendedRow : -1;
    if (const std::string* named = value("engineconfig"); named && configRow < 0 && !import) {
        for (size_t k = 0; k < configs.size(); ++k) {
            // The patch carries the configuration's file name without its folder, so the folder is
            // cut from the listed path before comparing.
            if (fileio::FileNamePart(configs.engineConfigNames[k].first) == *named &&
                configs.readsVersion(k, requiredEngineVersion)) {
                configRow = static_cast<int>(k);
                break;
            }
        }
    }
    if (configRow >= 0) {
        cmbEngineConfig->setCurrentIndex(configRow);
        // A configuration found through the patch's own line gets the mark too, not just one the
        // caller recommended.
        cmbEngineConfig->setItemText(configRow, cmbEngineConfig->itemText(configRow) + kRecommended);
    } else if (!import) {
        // fillLists has selected the last-used row, or -1. If row 0 was last used but rows 1 and 2
        // alone read the patch, row 1 is chosen. If none reads it, the selection stays and accept_
        // refuses it.
        const int last = cmbEngineConfig->currentIndex();
        if (last < 0 || !configs.readsVersion(static_cast<size_t>(last), requiredEngineVersion)) {
            int first = -1;
            for (size_t k = 0; k < configs.size() && first < 0; ++k)
                if (configs.readsVersion(k, requiredEngineVersion)) first = static_cast<int>(k);
            cmbEngineConfig->setCurrentIndex(first >= 0 ? first : last);
        }
    }

    // When no listed IWAD matches, the last-used one stays selected, without the mark.
    if (const std::string* iwad = value("iwad")) {
        const int row = IwadRowFor(*iwad, iwadPaths, cmbIWADs->currentIndex());
        if (row >= 0) {
            cmbIWADs->setCurrentIndex(row);
            cmbIWADs->setItemText(row, cmbIWADs->itemText(row) + kRecommended);
        }
    }

    const std::string* fileName = value("filename");
    const std::string* dataWad = value("datawad");
    std::string dataWadPath;
    if (dataWad) {
        std::vector<std::string> folders;
        // The patch's own folder heads the list, followed by the IWADs' folders, the last-used
        // folder and the usual places.
        if (fileName) folders.push_back(FolderOf(*fileName));
        for (const std::string& path : iwadPaths) folders.push_back(FolderOf(path));
        folders.push_back(program_.programConfig.Root(false)->get("lastDir").text());
        for (const std::string& folder : iwadsearch::UsualFolders()) folders.push_back(folder);
        dataWadPath = iwadsearch::FindWad(*dataWad, folders);
        // A WAD that was not found keeps its name as written, so the user sees what the patch asks
        // for and can correct it.
        if (dataWadPath.empty()) dataWadPath = *dataWad;
    }
    txtDataWad->setText(latin1::toQt(dataWadPath));
    setWindowTitle(
        latin1::toQt("File settings of " + (fileName ? fileio::FileNamePart(*fileName) : std::string())));
}

void frmNewFile::accept_() {
    const int configRow = cmbEngineConfig->currentIndex();
    const int iwadRow = cmbIWADs->currentIndex();
    if (configRow < 0 || static_cast<size_t>(configRow) >= program_.engineConfigs.size()) {
        program_.ui->message("Please select an engine configuration.", Icon::Exclamation);
        return;
    }
    // The user may have changed the preselected row, so the version is tested again before
    // anything is loaded.
    if (requiredEngineVersion != -1 &&
        !program_.engineConfigs.readsVersion(static_cast<size_t>(configRow), requiredEngineVersion)) {
        program_.ui->message("The patch file is not compatible with the selected engine configuration.",
                             Icon::Exclamation);
        return;
    }
    if (iwadRow < 0 || static_cast<size_t>(iwadRow) >= iwadPaths.size()) {
        program_.ui->message("Please select an IWAD. IWADs are added in the options dialog.",
                             Icon::Exclamation);
        return;
    }
    // From here the dialog does not come back: a failure in setUp ends it as rejected, whereas the
    // checks above leave it open.
    hide();
    cancelled = !setUp(configRow, iwadRow);
    done(cancelled ? QDialog::Rejected : QDialog::Accepted);
}

// The order matters: the configuration comes before its table, the old WADs go before the new ones
// are registered, and the palette is looked up last, among the registered WADs. Each false return
// follows a message to the user.
bool frmNewFile::setUp(int configRow, int iwadRow) {
    Program& p = program_;
    clsLog& log = p.programLog;

    log.Add("Loading engine configuration...");
    modTables::LoadEngineConfiguration(
        p, p.engineConfigs.engineConfigNames[static_cast<size_t>(configRow)].first);
    log.Add("  Using '" + p.engine.engineName + "' as the current engine");
    log.Add("  Using engine version " + std::to_string(p.engine.engineVersion));

    log.Add("Loading table...");
    if (!modTables::LoadEngineTable(p)) {
        p.ui->message("Could not load engine table.", Icon::Exclamation);
        return false;
    }

    // Drops the previous patch's WADs and empties the list, so that later lookups do not find
    // their lumps.
    p.wads.iwadFile.reset();
    p.wads.dataWadFile.reset();
    modWADList::ClearWads(p.wads);

    log.Add("Loading IWAD...");
    p.wads.iwadFile = std::make_shared<clsWad>();
    p.wads.iwadFile->OpenWad(iwadPaths[static_cast<size_t>(iwadRow)]);

    const std::string dataWad = latin1::fromQt(txtDataWad->text());
    if (!dataWad.empty()) {
        // A data WAD that does not exist is no failure: dataWadFile stays null, the log gets a
        // warning and the setup goes on with the IWAD alone.
        if (!fileio::FileExists(dataWad)) {
            log.Add("WARNING: Unable to load data WAD, file does not exist");
        } else {
            log.Add("Loading data WAD...");
            p.wads.dataWadFile = std::make_shared<clsWad>();
            p.wads.dataWadFile->OpenWad(dataWad);
        }
    }

    log.Add("Registering WAD files...");
    if (!modWADList::AddWad(p.wads, p.wads.iwadFile)) {
        p.ui->message("Unable to register IWAD.", Icon::Exclamation);
        return false;
    }
    if (p.wads.dataWadFile && !modWADList::AddWad(p.wads, p.wads.dataWadFile)) {
        p.ui->message("Unable to register data WAD.", Icon::Exclamation);
        return false;
    }

    const auto playpal = modWADList::FindLump(p.wads, "PLAYPAL");
    if (!playpal) {
        p.ui->message("Could not load PLAYPAL lump.", Icon::Exclamation);
        return false;
    }
    p.wads.playpalData = playpal->wad->ReadLumpString(playpal->num);
    log.Add("  Loaded PLAYPAL lump");

    // Remembered after every step has succeeded, so a failed setup does not change what fillLists
    // preselects next time.
    SettingsMap& root = *p.programConfig.Root(true);
    root.set("lastConfig", SettingsValue::Int16(static_cast<int16_t>(configRow)));
    root.set("lastIWAD", SettingsValue::Int16(static_cast<int16_t>(iwadRow)));
    return true;
}

// Cancel, Escape and the window frame all end the dialog without a setup.
void frmNewFile::reject() {
    // An earlier successful use leaves this false, and these ways out do not pass through accept_,
    // so it has to be set here.
    cancelled = true;
    QDialog::reject();
}

void frmNewFile::browseDataWad() {
    const auto chosen =
        commonDialog_.openFile(this, "Select a WAD file", "WAD files (*.wad)|*.wad|All files (*.*)|*.*");
    // An empty result leaves the text as it was; otherwise the path is the value of the first
    // entry, not its key.
    if (!chosen.empty()) txtDataWad->setText(latin1::toQt(chosen.begin()->second));
}
