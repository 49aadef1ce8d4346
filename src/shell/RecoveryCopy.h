#pragma once
// While a patch has unsaved changes, a copy of it is kept in the settings folder, so
// that a crash or a power cut loses none of them: the patch as it would be saved, with
// its name and whether it had a file of its own. The copy is written through a
// temporary file and renamed, on a worker thread; it goes when the patch is saved,
// discarded or closed normally. The next start offers one left behind.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

struct Program;

class RecoveryCopy : public QObject {
    Q_OBJECT
public:
    RecoveryCopy(Program& program, QObject* parent);
    ~RecoveryCopy() override;

    // What a copy holds.
    struct Contents {
        std::string name;   // the patch's file name
        bool named = false; // the patch had a file of its own
        std::string time;   // when the copy was written, "YYYY-MM-DD hh:mm:ss"
        std::string patch;  // the patch text, its WAD lines included
        // The patch's file as read or last saved, which Save edits in place; empty for a
        // patch that has none. A patch in a WAD names the WAD, its lump and its stamp.
        std::string source;
        bool inWad = false;
        std::string wad;
        int32_t lump = -1;
        uint64_t wadSize = 0, wadHash = 0;
    };

    // The patch has unsaved changes: a copy follows within the delay.
    void changed();
    // The patch was saved, discarded or closed: its copy goes.
    void remove();
    // Writes the copy at once (and waits for it); false when it could not be written.
    bool writeNow();
    // The delay between a change and its copy, in milliseconds (at most 30 seconds).
    void setDelay(int milliseconds) { timer_.setInterval(milliseconds); }

    // The copy's file in a settings folder.
    static std::string PathIn(const std::string& settingsFolder);
    // The copy the settings folder holds; nullopt when there is none. A copy that cannot
    // be read is renamed aside and `unreadable` names it there.
    static std::optional<Contents> Find(const std::string& settingsFolder, std::string* unreadable);
    // The bytes of a copy, and the copy they hold (nullopt when they are not one).
    static std::string Serialize(const Contents& contents);
    // What a copy of the program's patch holds now.
    static Contents ContentsOf(const Program& program);
    static std::optional<Contents> Parse(const std::string& bytes);

private:
    void write(bool wait);

    Program& program_;
    QTimer timer_;
};
