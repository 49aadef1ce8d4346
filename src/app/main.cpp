// The zembrak3 executable: starts the editor and runs its windows.
#include "app/modMain.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zembrak3");
    std::vector<std::string> arguments(argv + 1, argv + argc);
    modMain::Application editor;
    editor.Main(arguments);
    return QApplication::exec();
}
