#include "program/modConfig.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "program/Program.h"

namespace modConfig {

bool WriteDefaultProgramConfiguration(Program& program) {
    // The live root is emptied rather than replaced, so maps handed out stay current.
    SettingsMap& root = *program.programConfig.Root(true);
    root.clear();
    root.add("Type", SettingsValue::Text(kProgramConfigType));
    root.add("IWADs", SettingsValue::NewMap());
    root.add("recentFiles", SettingsValue::NewMap());
    root.add("createBackup", SettingsValue::Int16(1));
    root.add("stateActivate", SettingsValue::Int16(0));
    root.add("frameCharacter", SettingsValue::Int16(0));
    root.add("firstRun", SettingsValue::Int16(1));
    root.add("lastDir", SettingsValue::Text(modUtil::GetSpecialFolder(1)));
    root.add("lastConfig", SettingsValue::Int16(0));
    root.add("lastIWAD", SettingsValue::Int16(0));
    return SaveProgramConfiguration(program);
}

bool SaveProgramConfiguration(Program& program) {
    std::string error;
    if (program.programConfig.SaveConfiguration(program.programConfigFile, "\r\n", true, &error)) return true;
    program.programLog.Add("  " + error);
    program.ui->message("Unable to save the program configuration file " + program.programConfigFile + ".",
                        Icon::Exclamation, Buttons::OK);
    return false;
}

bool LoadProgramConfiguration(Program& program) {
    bool loaded = true;
    if (!fileio::FileExists(program.programConfigFile)) {
        // When even the defaults cannot be written (reported already), the program goes
        // on with them in memory instead of reading an empty file back as invalid.
        loaded = WriteDefaultProgramConfiguration(program);
    }
    if (loaded) program.programConfig.LoadConfiguration(program.programConfigFile);

    SettingsMap& root = *program.programConfig.Root(true);
    const SettingsValue* type = root.find("Type");
    if (!type || !type->isText() || type->text() != kProgramConfigType) {
        program.ui->message("Invalid program configuration file.", Icon::Critical, Buttons::OK);
        return false;
    }

    const SettingsValue* firstRun = root.find("firstRun");
    if (firstRun && firstRun->number() == 1) {
        program.ui->message(
            "This is the first time Zembrak3 is run from this location. Please adjust the program's "
            "settings and be sure to add at least one IWAD.",
            Icon::Information, Buttons::OK);
        program.programLog.Add("First run, displaying Options dialog.");
        if (program.firstRunOptions) program.firstRunOptions();
        // Whatever happened in the dialog, this was the first run.
        program.programConfig.Root(true)->set("firstRun", SettingsValue::Int16(0));
        SaveProgramConfiguration(program);
    }

    PruneRecentFiles(program);
    return true;
}

SettingsMapPtr RecentFiles(Program& program) {
    SettingsValue& recent = (*program.programConfig.Root(true))["recentFiles"];
    if (!recent.isMap()) recent = SettingsValue::NewMap();
    return recent.map();
}

void PruneRecentFiles(Program& program) {
    const SettingsValue* recent = program.programConfig.Root(true)->find("recentFiles");
    if (!recent || !recent->isMap()) return;
    SettingsMap& files = *recent->map();
    // Each pass removes the first vanished file and starts again; a pass that removes
    // nothing ends it.
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = 0; i < files.size(); ++i) {
            if (fileio::FileExists(files.valueAt(i).text())) continue;
            const std::string key = files.keyAt(i);
            if (!files.remove(modUtil::TrimSpaces(key))) files.remove(key);
            removed = true;
            break;
        }
    }
}

void AddRecentFile(Program& program, const std::string& path) {
    SettingsMap& files = *RecentFiles(program);
    for (size_t i = 0; i < files.size(); ++i) {
        if (modUtil::EqualsIgnoreCase(files.valueAt(i).text(), path)) {
            files.remove(std::string(files.keyAt(i)));
            break;
        }
    }
    // Room is made after the repeat is gone, so moving a listed path to the end of a
    // full list costs no other entry.
    while (files.size() >= kMaxRecentFiles) files.remove(std::string(files.keyAt(0)));
    int key = 1;
    while (files.contains(std::to_string(key))) ++key;
    files.add(std::to_string(key), SettingsValue::Text(path));
    if (program.recentFilesChanged) program.recentFilesChanged();
}

} // namespace modConfig
