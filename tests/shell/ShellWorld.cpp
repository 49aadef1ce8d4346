/*
 * Lays out on disk what the editor reads at start-up, then drives the editor through its own
 * actions while a polling timer answers its modal dialogs. The constructor writes the fixture
 * engines, the detect configuration and a tiny IWAD; writeSettings adds program settings for tests
 * that want to be past the first run. make hands the folders and hooks to the application as they
 * stand at that moment, so iwadFolders and makeAudio have to be set before it, and start then runs
 * Main. Dialog answers must be queued before the action that opens the dialog, since a modal
 * dialog holds up the call that opened it.
 */
#include "ShellWorld.h"

#include "config/clsConfiguration.h"
#include "core/ByteReader.h"
#include "core/FileIO.h"
#include "engine/TableFile.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include "patch/modPatchFiles.h"
#include "shell/frmReadReport.h"
#include <QAction>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The comma expression creates the application object before the QTimer, which cannot run without
// one. It has to happen here because ShellWorld builds its ModalScript member before its own
// constructor body calls TestApplication.
ModalScript::ModalScript() : timer_((TestApplication(), new QTimer)) {
    timer_->setInterval(5);
    // The lambda holds a bare this, so the timer must not outlive the script; the destructor
    // deletes it first.
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start();
}

// With the timer gone poll cannot run again, so the steps still queued are final. Each one records
// its own failure, and ADD_FAILURE does not throw or return, so all of them get reported.
ModalScript::~ModalScript() {
    delete timer_;
    for (const Step& s : steps_) ADD_FAILURE() << "Modal dialog never shown: " << s.className;
}

// Runs from whichever event loop is active, including the one a modal dialog spins while its
// caller waits. That is how a dialog gets answered while the test itself is stuck inside trigger
// or Main. With no step queued it leaves dialogs alone.
void ModalScript::poll() {
    if (steps_.empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Both names come from Qt's meta objects, so the match is on the exact class: a subclass with
    // its own Q_OBJECT counts as a different dialog.
    if (steps_.front().className != modal->metaObject()->className()) {
        ADD_FAILURE() << "Unexpected modal dialog " << modal->metaObject()->className() << ", expected "
                      << steps_.front().className;
        // Rejecting the dialog lets its caller go on, so the test fails instead of hanging. The
        // step stays at the front and still waits for its own dialog.
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        return;
    }
    // The step is copied and removed before it acts. With steps A and B queued, a dialog opened
    // while A is acting must find B at the front, not A again.
    const Step step = steps_.front();
    steps_.pop_front();
    // Acting from a timer of its own lets this one answer the dialogs the action opens.
    QPointer<QWidget> target(modal);
    // Even a delay of zero waits for the event loop to come round, and the dialog may be destroyed
    // by then. The QPointer is null in that case and the step is dropped without acting.
    QTimer::singleShot(0, [step, target] {
        if (target) step.act(target);
    });
}

// The a_, b_ and c_ prefixes make the order by file name equal the order here, so an index into
// this vector is also the engine's row in the new-file dialog. Renaming a file can shift the rows
// the tests pass.
const std::vector<TestEngine> kTestEngines = {
    {"a_classic.cfg", "Test Classic", 21, false, {19}},
    {"b_extended.cfg", "Test Extended", 21, true, {}},
    {"c_old.cfg", "Test Old", 17, false, {}},
};

namespace {

SettingsValue Num(double v) {
    return SettingsValue::Double(v);
}
SettingsValue Text(const std::string& v) {
    return SettingsValue::Text(v);
}

SettingsMapPtr Map(std::initializer_list<std::pair<std::string, SettingsValue>> entries) {
    auto m = std::make_shared<SettingsMap>();
    for (const auto& [k, v] : entries) m->set(k, v);
    return m;
}

// Keeps each name or action list as long as the table it belongs to: 3 things with 3 names, 4
// states with 4 actions, 2 sounds with 2 names. When a table grows here, its list and the matching
// entry of itemcounts in WriteEngine have to grow too.
EngineTables FixtureTables(const TestEngine& e) {
    EngineTables t;
    t.things.resize(3);
    t.thingNames = {"Player", "Imp", "Clip"};
    t.thingExtras.resize(3);
    t.things[0].hitPoints = 100;
    t.things[1].hitPoints = 60;
    t.things[1].speed = 8;
    t.states.resize(4);
    t.stateActions = {0, 0, 0, 0};
    t.states[1].duration = 10;
    t.states[1].nextFrame = 2;
    t.sounds.resize(2);
    t.soundNames = {"", "pistol"};
    t.spriteValues = {0, 0};
    t.spriteNames = {"TROO", "PLAY"};
    t.strings.resize(2);
    // The second number is the length of the text: 5 for Hello, 7 for Goodbye. Extended engines
    // keep two blank entries and get their texts from the boomstrings section instead.
    if (!e.extended) {
        t.strings[0] = {0, 5, "Hello"};
        t.strings[1] = {8, 7, "Goodbye"};
    }
    t.cheats.resize(1);
    t.cheats[0] = {5, "iddqd", 0};
    t.weapons.resize(1);
    t.weaponNames = {"Fist"};
    t.ammo.resize(1);
    t.ammo[0] = {200, 10};
    t.ammoNames = {"Bullets"};
    t.misc.initialHealth = 100;
    t.misc.maxHealth = t.misc.maxHealth2 = 200;
    return t;
}

// Writes an engine as a pair of files, the configuration in "config" and the binary tables in
// "tables". The configuration refers to the tables by bare file name, so both must use the same
// one.
void WriteEngine(const std::string& folder, const TestEngine& e) {
    // The stem drops the extension: a_classic.cfg gives a_classic.tbl.
    const std::string table = fs::path(e.file).stem().string() + ".tbl";
    auto readVersions = std::make_shared<SettingsMap>();
    // The versions are the keys and the values are 0. Test Classic gets the single key 19, the
    // other two engines an empty section.
    for (int v : e.readVersions) readVersions->set(std::to_string(v), Num(0));
    clsConfiguration c;
    SettingsMap& root = *c.Root(true);
    root.set("type", Text("Zembrak3 Engine Configuration file"));
    root.set("engine", SettingsValue::Map(Map({{"name", Text(e.name)},
                                               {"version", Num(e.version)},
                                               {"table", Text(table)},
                                               {"allowexeread", Num(0)},
                                               {"exesize", Num(0)},
                                               {"extended", Num(e.extended ? 1 : 0)},
                                               {"readversions", SettingsValue::Map(readVersions)}})));
    // Each count is the last index, one less than the size in FixtureTables: 3 things give 2, 4
    // states give 3, a single weapon gives 0.
    root.set("itemcounts", SettingsValue::Map(Map({{"things", Num(2)},
                                                   {"states", Num(3)},
                                                   {"sounds", Num(1)},
                                                   {"sprites", Num(1)},
                                                   {"strings", Num(1)},
                                                   {"weapons", Num(0)},
                                                   {"ammunition", Num(0)},
                                                   {"cheats", Num(0)}})));
    root.set("flagnames", SettingsValue::Map(Map({{"SPECIAL", Text("Special")}, {"SOLID", Text("Solid")}})));
    root.set("flagtooltips",
             SettingsValue::Map(Map({{"SPECIAL", Text("Picked up")}, {"SOLID", Text("Blocks")}})));
    root.set("thingnames", SettingsValue::Map(Map({{"Player", Num(0)}, {"Imp", Num(0)}, {"Clip", Num(0)}})));
    root.set("weaponnames", SettingsValue::Map(Map({{"w0", Text("Fist")}})));
    root.set("ammonames", SettingsValue::Map(Map({{"a0", Text("Bullets")}})));
    root.set("actiondescriptions", SettingsValue::Map(Map({{"0", Text("No action")}})));
    root.set("codepointermnemonics", SettingsValue::Map(Map({{"0", Text("NULL")}})));
    root.set("cheatoffsets", SettingsValue::Map(Map({{"0", Num(0)}})));
    root.set("cheatlengths", SettingsValue::Map(Map({{"c0", Num(5)}})));
    if (e.extended)
        root.set("boomstrings", SettingsValue::Map(Map({{"GOTARMOR", Text("Picked up the armor.")},
                                                        {"GOTMEGA", Text("MegaArmor!")}})));
    // A failed ASSERT leaves only this function: the tables are then not written, the test is
    // marked failed, and the constructor goes on with the next engine.
    ASSERT_TRUE(c.SaveConfiguration(folder + "config/" + e.file, "\r\n", true));
    const std::string bytes = modTables::SerializeTableFile(FixtureTables(e), e.extended);
    ASSERT_TRUE(fileio::WriteFileAtomic(folder + "tables/" + table, bytes));
}

} // namespace

// Lays the file out as a 12-byte header, the lump data, then a directory of 16 bytes per lump. For
// the test IWAD, PLAYPAL (768 bytes) starts at 12, TESTLUMP (4 bytes) at 780 and the directory at
// 784, which makes 816 bytes. The tag must be four characters long for these offsets to hold.
std::string BuildWad(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& lumps) {
    std::string data;
    std::string directory;
    int32_t offset = 12;
    // WAD numbers are little-endian whatever the host: 780 is 0x30C and becomes the bytes 0C 03 00
    // 00. The unsigned cast keeps the shift free of sign bits.
    const auto int32 = [](int32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    };
    for (const auto& [name, bytes] : lumps) {
        // Directory names take exactly eight bytes: PLAYPAL gets one zero byte, TESTLUMP fills the
        // field with no terminator, and a longer name would be cut.
        std::string eight = name;
        eight.resize(8, '\0');
        directory += int32(offset) + int32(static_cast<int32_t>(bytes.size())) + eight;
        data += bytes;
        offset += static_cast<int32_t>(bytes.size());
    }
    // After the loop offset has moved past the last lump, which is where the directory begins;
    // with no lumps it is still 12.
    return tag + int32(static_cast<int32_t>(lumps.size())) + int32(offset) + data + directory;
}

ShellWorld::ShellWorld(bool shippedData) {
    TestApplication();
    // QTest's double click leaves the application believing the button is still held,
    // and a world that inherited that would take every pointer move for a drag.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // The releases need a widget to be delivered to, and no window of the editor exists yet.
        QWidget scratch;
        scratch.show();
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (QGuiApplication::mouseButtons() & button) QTest::mouseRelease(&scratch, button);
    }
    EXPECT_EQ(Qt::NoButton, QGuiApplication::mouseButtons()) << "a button left held by an earlier test";
    // Only the name is fixed here. The folder is created by writeSettings, so a test that skips
    // that call starts without settings and gets the first run.
    settingsFolder = dir.folder() + "settings/";
    fs::create_directories(dir.folder() + "wads");
    // One palette of 256 colours at 3 bytes each. The bytes count up and wrap, so index 300 holds
    // 44.
    std::string palette(768, '\0');
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<char>(i % 256);
    iwadPath = dir.folder() + "wads/testiwad.wad";
    fileio::WriteFileAtomic(iwadPath, BuildWad("IWAD", {{"PLAYPAL", palette}, {"TESTLUMP", "abcd"}}));
    if (shippedData) {
        // Returning here means the constructor writes nothing into the build's own program folder;
        // settings and WADs still go to the temporary one.
        programFolder = std::string(Z3_PROGRAM_DIR) + "/";
        return;
    }

    programFolder = dir.folder() + "program/";
    fs::create_directories(programFolder + "config");
    fs::create_directories(programFolder + "tables");
    fs::create_directories(programFolder + "resources");
    for (const TestEngine& e : kTestEngines) WriteEngine(programFolder, e);
    // The error_code overload reports a failed copy without throwing, so a font that cannot be
    // copied does not stop the world from being built.
    std::error_code ec;
    fs::copy_file(std::string(Z3_PROGRAM_DIR) + "/resources/VeraMono.ttf",
                  programFolder + "resources/VeraMono.ttf", ec);

    // The key is the IWAD's file name without its extension and the value its title, which is how
    // testiwad.wad comes to be listed as "Test IWAD".
    clsConfiguration detect;
    detect.Root(true)->set("type", Text("Zembrak3 IWAD detect configuration file"));
    detect.Root(true)->set("testiwad", Text("Test IWAD"));
    detect.SaveConfiguration(programFolder + "iwaddetect.cfg", "\r\n", true);
}

// Ends the application while every member is still alive. Left to member order, makeAudio and
// endCode would go before app, although the application's endProcess hook writes to endCode.
ShellWorld::~ShellWorld() {
    app.reset();
}

// Each entry is a path and a title joined by a semicolon, as in "/x/testiwad.wad;Test IWAD". The
// entries are stored under wad0, wad1 and so on, and lastConfig and lastIWAD are rows counted from
// 0.
void ShellWorld::writeSettings(const std::vector<std::string>& iwadEntries, int lastConfig, int lastIWAD) {
    fs::create_directories(settingsFolder);
    clsConfiguration c;
    SettingsMap& root = *c.Root(true);
    auto iwads = std::make_shared<SettingsMap>();
    for (size_t i = 0; i < iwadEntries.size(); ++i)
        iwads->set("wad" + std::to_string(i), Text(iwadEntries[i]));
    root.set("Type", Text("Zembrak3 Program Configuration file"));
    root.set("IWADs", SettingsValue::Map(iwads));
    root.set("recentFiles", SettingsValue::NewMap());
    root.set("createBackup", SettingsValue::Int16(1));
    root.set("stateActivate", SettingsValue::Int16(0));
    root.set("frameCharacter", SettingsValue::Int16(0));
    root.set("firstRun", SettingsValue::Int16(0));
    root.set("lastDir", Text(dir.folder()));
    root.set("lastConfig", SettingsValue::Int16(static_cast<int16_t>(lastConfig)));
    root.set("lastIWAD", SettingsValue::Int16(static_cast<int16_t>(lastIWAD)));
    ASSERT_TRUE(c.SaveConfiguration(settingsFolder + "zembrak3.cfg", "\r\n", true));
}

modMain::Application& ShellWorld::make() {
    modMain::StartOptions options;
    options.programFolder = programFolder;
    options.settingsFolder = settingsFolder;
    // An empty list stands for the temporary wads folder, which keeps IWADs installed on the
    // machine out of the result.
    options.iwadFolders = iwadFolders.empty() ? std::vector<std::string>{dir.folder() + "wads"} : iwadFolders;
    // Passed by pointer, so messages expected after make still reach the running application.
    options.ui = &ui;
    options.makeCommonDialog = [](Program& p) { return std::make_unique<ScriptedFileDialog>(p); };
    // Records the code instead of ending the process, so the test can go on to inspect the log and
    // the settings.
    options.endProcess = [this](int code) { endCode = code; };
    options.makeAudio = makeAudio;
    app = std::make_unique<modMain::Application>(std::move(options));
    return *app;
}

// Queues only the beta notice, so a test that expects further messages calls make, queues them all
// itself and runs Main directly. With cancelStartup false something else must take the startup
// dialog's place, such as a patch named on the command line.
bool ShellWorld::start(const std::vector<std::string>& arguments, bool cancelStartup) {
    if (!app) make();
    ui.expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!", Icon::Exclamation);
    if (cancelStartup)
        modals.on<frmStartup>([](frmStartup* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    return app->Main(arguments);
}

void ShellWorld::trigger(const char* actionName) {
    QAction* a = main().findChild<QAction*>(actionName);
    ASSERT_NE(nullptr, a) << actionName;
    a->trigger();
}

// Captures by value because the step runs long after this call has returned. The text "keep"
// leaves the data WAD field as the dialog filled it, while an empty string clears it.
void ShellWorld::answerNewFile(int configRow, int iwadRow, const std::string& dataWad) {
    modals.on<frmNewFile>([=](frmNewFile* d) {
        if (configRow >= 0) d->findChild<QComboBox*>("cmbEngineConfig")->setCurrentIndex(configRow);
        if (iwadRow >= 0) d->findChild<QComboBox*>("cmbIWADs")->setCurrentIndex(iwadRow);
        if (dataWad != "keep") d->findChild<QLineEdit*>("txtDataWad")->setText(QString::fromLatin1(dataWad));
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
}

std::string ShellWorld::writePatch(const std::string& name, const std::string& content) {
    return dir.write(name, content);
}

std::string ShellWorld::readLog() const {
    return ReadAll(settingsFolder + "zembrak3.log");
}

bool ShellWorld::passedOverReported() {
    const frmReadReport* report = main().readReport();
    if (!report || !report->isVisible()) return false;
    const auto* heading = report->findChild<QLabel*>("lblReport");
    // Only the start of the heading is compared, so text after the message does not matter.
    return heading && heading->text().startsWith(QString::fromLatin1(modPatchFiles::kUnsupportedEntries));
}
