// zembrak3-cli: headless patch checks and conversions with the shipped engines.
#include "cli/CliCommands.h"
#include "cli/StderrUserInterface.h"
#include "program/Program.h"
#include "program/modMain.h"

int main(int argc, char** argv) {
    StderrUserInterface ui;
    Program program(ui);
    // The folder of the executable itself, so the shipped "config" and "tables" are found
    // wherever the tool is started from.
    program.programFolder = modMain::ProgramFolder(argc > 0 ? argv[0] : nullptr);
    program.versionText = modMain::VersionText();
    return cli::Run(program, argc, argv);
}
