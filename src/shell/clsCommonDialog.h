#pragma once
// The open and save file dialogs. Every dialog starts in the folder last chosen
// ("lastDir" in the program settings) and records the folder of the chosen file.
#include <map>
#include <string>

class QWidget;
struct Program;

class clsCommonDialog {
public:
    explicit clsCommonDialog(Program& program) : program_(program) {}
    virtual ~clsCommonDialog() = default;

    // The chosen file under key 0, or an empty map when cancelled.
    std::map<int, std::string> openFile(QWidget* owner, const std::string& dialogTitle,
                                        const std::string& filter, const std::string& initDir = {},
                                        const std::string& initFilename = {}, int flags = 0x208004,
                                        int filterIndex = 1);
    // The chosen path, or empty text when cancelled; the dialog asks before replacing.
    std::string saveFile(QWidget* owner, const std::string& dialogTitle, const std::string& filter,
                         const std::string& initDir = {}, const std::string& initFilename = {},
                         int flags = 0x208006, int filterIndex = 1);

    // A check box the save dialog shows under its file name; the user's choice is left in
    // `checked` when a file was chosen.
    struct Option {
        std::string label;
        std::string objectName;
        bool checked = false;
    };
    std::string saveFile(QWidget* owner, const std::string& dialogTitle, const std::string& filter,
                         Option& option);

    // "desc|pattern|desc|pattern" (patterns joined by ";") as Qt name filters.
    static std::string QtFilters(const std::string& filter, int filterIndex, std::string* selected);

protected:
    // The option of the save dialog being shown, if it has one.
    Option* shownOption() const { return option_; }
    // Shows the platform dialog and returns the chosen path, empty when cancelled.
    // Tests replace it with scripted answers.
    virtual std::string showDialog(bool save, QWidget* owner, const std::string& title,
                                   const std::string& filter, int filterIndex, const std::string& initDir,
                                   const std::string& initFilename, bool overwritePrompt);

private:
    std::string run(bool save, QWidget* owner, const std::string& title, const std::string& filter,
                    std::string initDir, const std::string& initFilename, int flags, int filterIndex);

    Program& program_;
    Option* option_ = nullptr;
};
