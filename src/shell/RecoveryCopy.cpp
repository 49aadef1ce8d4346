/*
 * Keeps a copy of the unsaved patch in one file below the settings folder. changed() starts a
 * timer that ends in write(), which makes the text on the calling thread and hands the file work
 * to the global thread pool. remove() raises a process-wide generation number; a queued write
 * compares it with the number it was given and does nothing if they differ. Serialize() and
 * Parse() must agree on the format, and Find() sets aside a copy that Parse() refuses.
 */
#include "shell/RecoveryCopy.h"

#include "core/FileIO.h"
#include "patch/PatchSource.h"
#include "program/Program.h"
#include "program/ProgramFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include <atomic>
#include <charconv>
#include <climits>
#include <future>
#include <memory>

namespace {

constexpr const char* kHeader = "Zembrak3 recovery copy";
constexpr const char* kPatchLine = "Patch:";
constexpr int kDelay = 3000; // well within the 30 seconds a change may wait

// Writes through a temporary file renamed over the copy, so that a copy is whole or
// the one before.
bool WriteAtomically(const std::string& path, const std::string& bytes) {
    // QSaveFile does not create folders, so the first copy depends on this.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A whole decimal number without sign.
bool Number(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Trailing text as in "12x" leaves stop short of the end, and a number too large for 64 bits
    // sets the error.
    return error == std::errc() && stop == end && !text.empty();
}

// Which writes are still wanted: a removal after a write was started voids it.
std::atomic<int>& CurrentGeneration() {
    static std::atomic<int> generation{0};
    return generation;
}

} // namespace

RecoveryCopy::RecoveryCopy(Program& program, QObject* parent) : QObject(parent), program_(program) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelay);
    connect(&timer_, &QTimer::timeout, this, [this] { write(false); });
}

RecoveryCopy::~RecoveryCopy() {
    // Waits for the whole global pool, so other tasks queued there are waited for as well.
    QThreadPool::globalInstance()->waitForDone();
}

void RecoveryCopy::changed() {
    // A running timer is left alone, so steady changes still get a copy 3 seconds after the first
    // of them; restarting it would put the copy off for as long as the user keeps working.
    if (!timer_.isActive()) timer_.start();
}

void RecoveryCopy::remove() {
    timer_.stop();
    // The order matters. With the timer stopped no new write begins, the raised number voids those
    // still queued, and the wait lets one that has already passed its check finish. Deleting the
    // file earlier would let such a write bring it back.
    ++CurrentGeneration();
    QThreadPool::globalInstance()->waitForDone();
    if (program_.settingsFolder.empty()) return;
    QFile::remove(QString::fromStdString(PathIn(program_.settingsFolder)));
}

bool RecoveryCopy::writeNow() {
    timer_.stop();
    write(true);
    return fileio::FileExists(PathIn(program_.settingsFolder));
}

RecoveryCopy::Contents RecoveryCopy::ContentsOf(const Program& program) {
    Contents contents;
    contents.name = program.patch.patchFileName;
    contents.named = program.patch.patchNamed;
    contents.time = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString();
    contents.patch = modPatchFiles::PatchFileText(program, modPatchFiles::InfoLinesOf(program.wads));
    if (program.patch.source) contents.source = program.patch.source->bytes;
    const patchsource::PatchOrigin& origin = program.patchOrigin;
    if (origin.holder == patchsource::Holder::Wad) {
        contents.inWad = true;
        contents.wad = origin.path;
        contents.lump = origin.lump;
        contents.wadSize = origin.stamp.size;
        contents.wadHash = origin.stamp.hash;
    }
    return contents;
}

void RecoveryCopy::write(bool wait) {
    if (program_.settingsFolder.empty() || !program_.patch.patchChanged) return;
    // The text is made here, where the tables live; only the file work leaves the thread.
    auto bytes = std::make_shared<std::string>(Serialize(ContentsOf(program_)));
    const std::string path = PathIn(program_.settingsFolder);
    // Read before the task is queued: if this is 4 and remove() makes it 5 before the task runs,
    // the task writes nothing.
    const int generation = CurrentGeneration().load();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Without wait, write() returns before the task may have run, so the task shares ownership of
    // the text and the promise and uses nothing of this object.
    QThreadPool::globalInstance()->start([bytes, path, generation, done] {
        if (CurrentGeneration().load() == generation) WriteAtomically(path, *bytes);
        // Fulfilled even when the write was skipped or failed, or a waiting caller would hang.
        done->set_value();
    });
    if (wait) finished.wait();
}

std::string RecoveryCopy::PathIn(const std::string& settingsFolder) {
    return settingsFolder + "recovery" + fileio::kSeparator + "unsaved.txt";
}

// The source is stored by length, so it may hold line breaks or even the patch line itself. A
// source "abc" with the patch text "X" gives "Source = 3", the patch line and then "abcX", which
// Parse() splits after three bytes.
std::string RecoveryCopy::Serialize(const Contents& c) {
    std::string wad;
    if (c.inWad)
        wad = "WAD = " + c.wad + "\nLump = " + std::to_string(c.lump) +
              "\nWAD stamp = " + std::to_string(c.wadSize) + " " + std::to_string(c.wadHash) + "\n";
    // The source's bytes come first after the patch line, as many as its line says.
    return std::string(kHeader) + "\nName = " + c.name + "\nNamed = " + (c.named ? "1" : "0") +
           "\nTime = " + c.time + "\n" + wad + "Source = " + std::to_string(c.source.size()) + "\n" +
           kPatchLine + "\n" + c.source + c.patch;
}

std::optional<RecoveryCopy::Contents> RecoveryCopy::Parse(const std::string& bytes) {
    Contents c;
    size_t at = 0;
    uint64_t sourceSize = 0;
    bool patchFound = false, header = false;
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = bytes.substr(at, end - at);
        // Once the patch line is read, this is the position of the first source byte.
        at = end + 1;
        if (!header) {
            if (line != kHeader) return std::nullopt;
            header = true;
        } else if (line == kPatchLine) {
            patchFound = true;
            break;
        } else if (line.rfind("Name = ", 0) == 0) {
            c.name = line.substr(7);
        } else if (line.rfind("Named = ", 0) == 0) {
            c.named = line.substr(8) == "1";
        } else if (line.rfind("Time = ", 0) == 0) {
            c.time = line.substr(7);
        } else if (line.rfind("Source = ", 0) == 0) {
            if (!Number(line.substr(9), sourceSize)) return std::nullopt;
        } else if (line.rfind("WAD = ", 0) == 0) {
            c.inWad = true;
            c.wad = line.substr(6);
        } else if (line.rfind("Lump = ", 0) == 0) {
            uint64_t lump = 0;
            // The limit makes the cast below exact.
            if (!Number(line.substr(7), lump) || lump > INT32_MAX) return std::nullopt;
            c.lump = static_cast<int32_t>(lump);
        } else if (line.rfind("WAD stamp = ", 0) == 0) {
            const std::string stamp = line.substr(12);
            const size_t blank = stamp.find(' ');
            if (blank == std::string::npos || !Number(stamp.substr(0, blank), c.wadSize) ||
                !Number(stamp.substr(blank + 1), c.wadHash))
                return std::nullopt;
        } else {
            // An unknown line refuses the whole copy, so a field added to Serialize() needs its
            // own branch here.
            return std::nullopt;
        }
    }
    // The position never passes the end, so the subtraction cannot wrap, whereas adding a huge
    // size to the position could. With 10 bytes left, a source size of 11 is refused.
    if (!patchFound || c.name.empty() || sourceSize > bytes.size() - at) return std::nullopt;
    c.source = bytes.substr(at, sourceSize);
    c.patch = bytes.substr(at + sourceSize);
    return c;
}

std::optional<RecoveryCopy::Contents> RecoveryCopy::Find(const std::string& settingsFolder,
                                                         std::string* unreadable) {
    if (settingsFolder.empty()) return std::nullopt;
    const std::string path = PathIn(settingsFolder);
    if (!fileio::FileExists(path)) return std::nullopt;
    const std::optional<std::string> bytes = fileio::ReadFile(path);
    std::optional<Contents> contents = bytes ? Parse(*bytes) : std::nullopt;
    if (contents) return contents;
    // Kept for the user to look at, never deleted: it may hold the only copy of the work.
    const std::string aside =
        path + "." + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss").toStdString() + ".unreadable";
    QFile::rename(QString::fromStdString(path), QString::fromStdString(aside));
    // Set only for a refused copy; when there is no copy at all the string stays untouched, which
    // lets the caller tell the two apart.
    if (unreadable) *unreadable = aside;
    return std::nullopt;
}
