// Start-up and shutdown: the order of the steps, the first run, the command line and
// the ways out before the main window shows.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "shell/ShellFonts.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmOptions.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The log's texts without their time stamps.
std::vector<std::string> LogTexts(const std::string& log) {
    std::vector<std::string> texts;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // The log's lines end in CR LF and getline removes only the LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A stamp is eight characters in brackets, so the closing one is at index 9 and the text
        // starts at 12. The rest is kept as it is, including the two-space indent of lines such as
        // "  Loaded frmMain". Lines without a stamp or without text are left out.
        if (line.size() > 12 && line[0] == '[' && line[9] == ']') texts.push_back(line.substr(12));
    }
    return texts;
}

// True when `wanted` appears in `texts` in this order (other lines may stand between).
::testing::AssertionResult InOrder(const std::vector<std::string>& texts,
                                   const std::vector<std::string>& wanted) {
    // One pass with an index into wanted. For the texts A, B, C and the wanted A, C it goes from 0
    // to 1 at A, stays at B and reaches 2 at C. Taking the earliest match cannot spoil a later
    // one. The line named on failure may still occur in the log, but before its turn.
    size_t next = 0;
    for (const std::string& t : texts)
        if (next < wanted.size() && t == wanted[next]) ++next;
    if (next == wanted.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << wanted[next] << "\"";
}

// Loads the file afresh from disk, so the tests see what was really written and not what the
// program holds in memory.
SettingsMapPtr SavedSettings(const ShellWorld& world) {
    clsConfiguration c;
    c.LoadConfiguration(world.settingsFolder + "zembrak3.cfg");
    return c.Root(false);
}

TEST(Startup, StepsAndWindowsAreLoggedInOrderAndExitShutsDownInOrder) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    EXPECT_TRUE(world.main().isVisible());
    EXPECT_EQ("Zembrak3", world.main().windowTitle().toStdString());
    // The texts have to match the program's log letter for letter, spelling and indent included.
    // The 3 configuration files are the three fixture engines.
    EXPECT_TRUE(InOrder(LogTexts(world.readLog()),
                        {"Setting program defaults...", "Loading IWAD detect configuration...",
                         "Loading program configuration...", "Loading engine configurations...",
                         "  Loaded 3 configuration files", "Loaing custom fonts...", "Loading forms...",
                         "  Loaded frmMain", "  Loaded frmEditStrings", "  Loaded frmPropString",
                         "  Loaded frmNewFile", "  Loaded frmStartup", "Initialising BASS library...",
                         "Applying program settings...", "Ready."}));

    // A patch with its IWAD open, so shutdown has a WAD to close.
    world.answerNewFile(0, 0);
    world.trigger("FileNew");
    ASSERT_TRUE(world.main().patchLoaded);
    world.trigger("FileExit");
    // The endProcess hook stores the code and returns, so the application object is still there to
    // be asked after the exit.
    EXPECT_EQ(0, world.endCode);
    EXPECT_TRUE(world.app->hasShutDown());
    const std::vector<std::string> texts = LogTexts(world.readLog());
    EXPECT_TRUE(InOrder(texts, {"Closed IWAD", "Writing configuration file...", "Freeing BASS library...",
                                "Unloading forms...", "Buh-bye..."}));
    // InOrder would accept further lines after the last wanted one; this makes sure that nothing
    // is logged after the farewell.
    EXPECT_EQ("Buh-bye...", texts.back());
    // The new-file dialog's choice reached the saved settings.
    EXPECT_EQ(0, SavedSettings(world)->get("lastConfig").number());
}

TEST(Startup, FirstRunAddsTheIwadsFoundAndSavesTheSettings) {
    ShellWorld world;
    const std::string wads = world.dir.folder() + "wads/";
    // mod.wad carries the PWAD tag and notes.wad has no WAD header, so neither may be listed,
    // while OTHER.WAD must be found despite its upper-case extension. Together with the
    // constructor's testiwad.wad that leaves two. No settings are written, which is what makes
    // this a first run.
    fileio::WriteFileAtomic(wads + "mod.wad", BuildWad("PWAD", {{"THINGS", "x"}}));
    fileio::WriteFileAtomic(wads + "notes.wad", "not a WAD at all");
    fileio::WriteFileAtomic(wads + "OTHER.WAD", BuildWad("IWAD", {{"PLAYPAL", std::string(768, '\0')}}));
    world.make();
    world.ui
        .expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!", Icon::Exclamation)
        .expectMessage(
            "This is the first time Zembrak3 is run from this location. Please adjust the program's "
            "settings and be sure to add at least one IWAD.",
            Icon::Information);
    // The options dialog opens with the IWADs found already listed.
    world.modals.on<frmOptions>([](frmOptions* d) {
        EXPECT_EQ(2, d->findChild<QTreeWidget*>("lvwIWADs")->topLevelItemCount());
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.modals.on<frmStartup>([](frmStartup* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    ASSERT_TRUE(world.app->Main({}));

    const SettingsMapPtr saved = SavedSettings(world);
    // The saved 0 is the value writeSettings uses to put a test past the first run.
    EXPECT_EQ(0, saved->get("firstRun").number());
    const SettingsMapPtr iwads = saved->get("IWADs").map();
    ASSERT_NE(nullptr, iwads);
    ASSERT_EQ(2u, iwads->size());
    // Sorted by file name; a name the detect configuration does not know is the file name.
    EXPECT_EQ(wads + "OTHER.WAD;OTHER.WAD", iwads->get("wad0").text());
    EXPECT_EQ(world.iwadPath + ";Test IWAD", iwads->get("wad1").text());
    EXPECT_TRUE(InOrder(LogTexts(world.readLog()),
                        {"Loading program configuration...", "First run, displaying Options dialog.",
                         "  Found IWAD " + wads + "OTHER.WAD", "Loading forms..."}));

    // The found IWAD is ready for a new patch at once.
    world.answerNewFile(0, 1);
    // IWAD row 1 is wad1, the test IWAD, so the list made during the first run is usable without a
    // restart.
    world.trigger("FileNew");
    EXPECT_TRUE(world.main().patchLoaded);
}

// Spoils one of the two files per round and leaves the other valid, so the message shows which
// check stopped the start.
TEST(Startup, InvalidConfigurationFilesEndTheProgramWithTheirMessage) {
    struct Case {
        const char* what;
        const char* message;
    };
    for (const Case c : {Case{"detect", "Invalid IWAD detect configuration file."},
                         Case{"program", "Invalid program configuration file."}}) {
        SCOPED_TRACE(c.what);
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD"});
        // The detect file is well formed but has the wrong type. The program file has the wrong
        // type too, and also a line with unclosed braces followed by a normal entry.
        if (std::string(c.what) == "detect")
            fileio::WriteFileAtomic(world.programFolder + "iwaddetect.cfg", "type = \"Something else\";\r\n");
        else
            fileio::WriteFileAtomic(world.settingsFolder + "zembrak3.cfg",
                                    "Type = \"Something else\";\r\nbroken {{\r\nkept = 1;\r\n");
        world.make();
        world.ui
            .expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!",
                           Icon::Exclamation)
            .expectMessage(c.message, Icon::Critical);
        // Read before Main, so that the comparison at the end covers every byte of the file as the
        // user left it.
        const std::string settingsBefore = ReadAll(world.settingsFolder + "zembrak3.cfg");
        EXPECT_FALSE(world.app->Main({}));
        EXPECT_EQ(0, world.endCode);
        // The program gives up before the forms are loaded, so there is no main window and
        // world.main() must not be used here.
        EXPECT_EQ(nullptr, world.app->mainWindow());
        const std::vector<std::string> texts = LogTexts(world.readLog());
        EXPECT_EQ("Buh-bye...", texts.back());
        // InOrder can only show that a line is present; that it is absent needs a search reaching
        // the end.
        EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Loading forms..."));
        // The settings were never taken in, so the user's file is left as it was.
        EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Writing configuration file..."));
        EXPECT_EQ(settingsBefore, ReadAll(world.settingsFolder + "zembrak3.cfg"));
    }
}

TEST(Startup, CommandLineOpensThePatchItNames) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. The path is passed in later, as it is known only once the round's world has its
        // temporary folder.
        std::vector<std::string> (*arguments)(const std::string& path);
    };
    const std::vector<Case> cases = {
        {"-load",
         [](const std::string& p) {
             return std::vector<std::string>{"-load", p};
         }},
        {"-LOAD in quotes",
         [](const std::string& p) {
             // Here the quotes are part of the argument itself. The title expected below has none,
             // so the program must strip them, and it must accept the option in upper case.
             return std::vector<std::string>{"-LOAD", "\"" + p + "\""};
         }},
        {"lone path", [](const std::string& p) { return std::vector<std::string>{p}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD"});
        // The name has spaces, a hyphen and mixed case, and the title must show it unchanged. As a
        // lone argument it must not be split or taken for an option because of its hyphen.
        const std::string path =
            world.writePatch("My Patch-Final v2.DEH", "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\n"
                                                      "Patch format = 6\r\n");
        world.answerNewFile(0, 0);
        // No startup dialog is expected when a patch is named, hence the false. The new-file
        // dialog appears during Main instead, so its answer was queued above.
        ASSERT_TRUE(world.start(c.arguments(path), false));
        EXPECT_TRUE(world.main().patchLoaded);
        EXPECT_EQ("Zembrak3 - [" + path + "][*] - Normal mode", world.main().windowTitle().toStdString());
        EXPECT_TRUE(InOrder(LogTexts(world.readLog()), {"Ready.", "Loading patch file " + path + "..."}));
    }
}

TEST(Startup, CommandLinePatchThatDoesNotExistEndsTheProgram) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    world.make();
    world.ui
        .expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!", Icon::Exclamation)
        .expectMessage("Patch file specified on commandline does not exist", Icon::Critical);
    // Only names a path in the temporary folder; the test depends on no file being there.
    const std::string missing = world.dir.file("Missing-Patch.deh");
    EXPECT_FALSE(world.app->Main({"-load", missing}));
    EXPECT_EQ(0, world.endCode);
    // By this point the settings have been taken in, so they are written on the way out, unlike
    // after an invalid configuration file.
    EXPECT_TRUE(InOrder(LogTexts(world.readLog()), {"Loading patch file " + missing + "...",
                                                    "Writing configuration file...", "Buh-bye..."}));
}

TEST(Startup, LoadOptionWithoutPathShowsTheStartupDialog) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    // The default cancelStartup queues a step for the startup dialog. That done() is true below
    // proves the dialog appeared and was cancelled.
    EXPECT_TRUE(world.start({"-load"}));
    EXPECT_FALSE(world.main().patchLoaded);
    EXPECT_TRUE(world.modals.done());
}

TEST(Startup, MissingFontIsLoggedAndStartGoesOn) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    // Removes the world's own copy of the font, not the one in the build, and has to do so before
    // start tries to install it.
    std::filesystem::remove(world.programFolder + "resources/VeraMono.ttf");
    ASSERT_TRUE(world.start());
    EXPECT_TRUE(InOrder(LogTexts(world.readLog()),
                        {"Loaing custom fonts...",
                         "Unable to install font " + world.programFolder + "resources/VeraMono.ttf",
                         "Loading forms..."}));
}

// An audio layer without a device: it refuses to start and counts what it is asked.
struct NoAudio : BassApi {
    // The counts live in the test and are reached through pointers, because the program owns the
    // audio layer and the test has no handle on it.
    int* inits;
    int* frees;
    NoAudio(int* i, int* f) : inits(i), frees(f) {}
    // Checks the request as it comes in: device -1 is BASS's default device, at 44100 Hz.
    // Returning 0 tells the program that the start failed.
    int32_t BASS_Init(int32_t device, uint32_t frequency, uint32_t, void*, const void*) override {
        EXPECT_EQ(-1, device);
        EXPECT_EQ(44100u, frequency);
        ++*inits;
        return 0;
    }
    bool BASS_Free() override {
        ++*frees;
        return true;
    }
    // The remaining calls fail as well, as they would with no device started, and the error code
    // gives the device as the reason.
    uint32_t BASS_SampleCreate(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    bool BASS_SampleSetData(uint32_t, std::string_view) override { return false; }
    uint32_t BASS_SampleGetChannel(uint32_t, bool) override { return 0; }
    bool BASS_ChannelPlay(uint32_t, bool) override { return false; }
    bool BASS_SampleFree(uint32_t) override { return false; }
    int32_t BASS_ErrorGetCode() override { return bass::kErrorDevice; }
};

TEST(Startup, WithoutAudioTheProgramStartsAndLogsIt) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    int inits = 0, frees = 0;
    world.makeAudio = [&] { return std::make_unique<NoAudio>(&inits, &frees); };
    ASSERT_TRUE(world.start());
    // One refusal is enough: the program must not try again with other settings.
    EXPECT_EQ(1, inits);
    EXPECT_TRUE(world.main().isVisible());
    EXPECT_TRUE(InOrder(LogTexts(world.readLog()),
                        {"Initialising BASS library...", "Could not initialise BASS library.", "Ready."}));
    world.trigger("FileExit");
    // The library is freed once at exit even though it never started.
    EXPECT_EQ(1, frees);
}

TEST(Startup, SystemFontSparesTaggedControls) {
    // There is no ShellWorld here to create the application object, and widgets cannot exist
    // without one.
    TestApplication();
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QWidget window;
    auto* plain = new QLabel("plain", &window);
    auto* tagged = new QLabel("tagged", &window);
    // Size, weight and slant are set explicitly, so that the checks can tell a swapped family from
    // a font replaced as a whole.
    QFont designed("Bitstream Vera Sans Mono", 15);
    designed.setBold(true);
    designed.setItalic(true);
    plain->setFont(designed);
    tagged->setFont(designed);
    modUtil::KeepDesignedFont(tagged);
    // If the system font had the same family, the family checks below could not tell a changed
    // label from a spared one, so the test stops here.
    ASSERT_NE(system.family(), designed.family());

    ASSERT_TRUE(modUtil::ApplySystemFont());
    EXPECT_EQ(system.family(), plain->font().family());
    // Only the family gives way to the system's; size 15, bold and italic stay as designed.
    EXPECT_EQ(15, plain->font().pointSize());
    EXPECT_TRUE(plain->font().bold());
    EXPECT_TRUE(plain->font().italic());
    EXPECT_EQ(designed.family(), tagged->font().family());

    // The tag as text, the way a designer stores it, counts the same.
    QLabel other("other");
    other.setFont(designed);
    // Sets the property by hand instead of through KeepDesignedFont, as text with a leading space,
    // so reading the tag has to cope with both the type and the blank.
    other.setProperty(modUtil::kFontTagProperty, QString(" 2"));
    modUtil::ApplySystemFont();
    EXPECT_EQ(designed.family(), other.font().family());
}

} // namespace
