#pragma once
// What the offscreen benchmarks of the windows share: settings with Freedoom listed,
// start options, and answers to every question and modal dialog.
#include "app/modMain.h"
#include "core/UserInterface.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace shellbench {

namespace fs = std::filesystem;

inline const std::string kIwad = "/usr/share/games/doom/freedoom2.wad";
inline const std::string kPatch = std::string(Z3_SHARED_DIR) + "/corpus/patches/batman.deh";

struct AnswerEverything : UserInterface {
    Answer message(const std::string&, Icon, Buttons buttons) override {
        return buttons == Buttons::OK ? Answer::OK : Answer::Yes;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// Settings past the first run with Freedoom listed and engine row `lastConfig` last used
// (0 Boom, 1 Doom 1.9, 2 MBF).
inline std::string MakeSettingsFolder(int lastConfig = 1) {
    const fs::path folder = fs::temp_directory_path() / ("z3bench-shell-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "zembrak3.cfg") << "Type = \"Zembrak3 Program Configuration file\";\r\n"
                                              "IWADs\r\n{\r\n\twad0 = \""
                                           << kIwad
                                           << ";Freedoom: Phase 2\";\r\n}\r\nrecentFiles\r\n{\r\n}\r\n"
                                              "createBackup = 1;\r\nfirstRun = 0;\r\nlastConfig = "
                                           << lastConfig << ";\r\nlastIWAD = 0;\r\n";
    return folder.string();
}

inline modMain::StartOptions Options(UserInterface& ui, const std::string& settings) {
    modMain::StartOptions o;
    o.programFolder = Z3_PROGRAM_DIR;
    o.settingsFolder = settings;
    o.ui = &ui;
    o.endProcess = [](int) {};
    return o;
}

// Clicks `button` of the next modal dialog of the given kind as soon as it shows.
template <typename Dialog> void AnswerNext(const char* button) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            QTimer::singleShot(0, d, [d, button] { d->template findChild<QPushButton*>(button)->click(); });
        }
    });
    timer->start(0);
}

} // namespace shellbench
