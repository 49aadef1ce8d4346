/*
 * Tries the current patch in Doom engines, either one engine at a time with the editor still
 * usable, or all of them in a check that ends in a report. Both ways find the installed engines,
 * let requestFor collect the IWAD and other WADs from the program, and use the bytes that Save
 * would write. A started engine reports back through QProcess signals, which fill output_ and the
 * program log; showOutput shows that text. Only one started engine may run at a time, as process_,
 * runFolder_ and output_ hold a single run.
 */
#include "shell/RunCommands.h"

#include "core/FileIO.h"
#include "patch/PatchSource.h"
#include "program/EngineSettings.h"
#include "program/Program.h"
#include "program/ProgramFiles.h"
#include "shell/Latin1.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Output kept of one run; an engine that prints on and on keeps its last part.
constexpr size_t kKeptOutput = 1 << 20;

// Both commands show this text when the search finds no engine, and they must stop there because
// they go on to use engines[0].
const char* const kNoEngine =
    "No Doom engine was found. Install woof, dsda-doom, crispy-doom or chocolate-doom, or give an "
    "engine's path in the options.";
} // namespace

// Builds the menu and its actions as children of the window and connects them with this object as
// context, so the connections end when it does. The run and check actions start disabled until
// setEnabled(true) is called.
RunCommands::RunCommands(Program& program, QWidget* window)
    : QObject(window), program_(program), window_(window) {
    mnuRun_ = new QMenu("&Run", window);
    mnuRun_->setObjectName("mnuRun");
    RunInEngine_ = new QAction("&Run in engine...", window);
    RunInEngine_->setObjectName("RunInEngine");
    RunInEngine_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    RunCheckEngines_ = new QAction("&Check in engines", window);
    RunCheckEngines_->setObjectName("RunCheckEngines");
    RunCheckEngines_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    RunEngineOutput_ = new QAction("Engine &output...", window);
    RunEngineOutput_->setObjectName("RunEngineOutput");
    mnuRun_->addAction(RunInEngine_);
    mnuRun_->addAction(RunCheckEngines_);
    mnuRun_->addSeparator();
    mnuRun_->addAction(RunEngineOutput_);
    connect(RunInEngine_, &QAction::triggered, this, [this] { runInEngine(); });
    connect(RunCheckEngines_, &QAction::triggered, this, [this] { checkInEngines(); });
    connect(RunEngineOutput_, &QAction::triggered, this, [this] { showOutput(); });
    setEnabled(false);
}

// The signals are cut first, since their handlers write to members that are about to go. Clearing
// the parent then keeps the QObject base from deleting a QProcess that is still active, which
// would kill the engine.
RunCommands::~RunCommands() {
    if (!process_) return;
    process_->disconnect(this);
    // The engine plays on when the editor ends; only our hold on it goes. One that has
    // ended goes with its parent.
    if (process_->state() != QProcess::NotRunning) process_->setParent(nullptr);
}

// The output action is left out on purpose of the switch: it needs no patch, only the text of an
// earlier run.
void RunCommands::setEnabled(bool patchLoaded) {
    RunInEngine_->setEnabled(patchLoaded);
    RunCheckEngines_->setEnabled(patchLoaded);
}

// An engine that is still starting counts as running too, because only NotRunning is ruled out.
// Before the first run process_ is null and the answer is false.
bool RunCommands::running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

std::vector<engineruns::InstalledEngine> RunCommands::installedEngines() const {
    return engineruns::InstalledEngines(engineruns::ConfiguredEngines(program_),
                                        engineruns::EngineSearchPath());
}

// Makes a fresh temporary folder for each run. Assigning the new one deletes the folder of the run
// before, so this may only be called once running() is false; runInEngine checks that first. An
// empty result means the user has already been told why, and the caller just stops.
std::string RunCommands::writeRunPatch() {
    runFolder_ = std::make_unique<QTemporaryDir>();
    if (!runFolder_->isValid()) {
        program_.ui->message("Could not make a temporary folder for the patch to run.", Icon::Exclamation);
        return {};
    }
    // The extension follows the engine mode: patch.bex in extended mode, patch.deh otherwise.
    const std::string path = latin1::fromQt(runFolder_->path()) + fileio::kSeparator +
                             (program_.engine.extendedMode ? "patch.bex" : "patch.deh");
    std::string error;
    if (!fileio::WriteFileAtomic(path, modPatchFiles::SavedPatchBytes(program_), &error)) {
        program_.ui->message("Could not write the patch to run.\n" + error, Icon::Exclamation);
        return {};
    }
    return path;
}

// Only r.engine depends on the argument; form, IWAD and files come from the program, which is why
// checkInEngines can ask with whichever engine is first. The IWAD stays empty when none is loaded,
// and the callers test for that.
engineruns::RunRequest RunCommands::requestFor(const engineruns::InstalledEngine& engine) const {
    engineruns::RunRequest r;
    r.engine = engine;
    r.form = engineruns::FormOf(program_.engine);
    if (program_.wads.iwadFile) r.iwad = program_.wads.iwadFile->WadFileName();
    if (program_.wads.dataWadFile && !program_.wads.dataWadFile->WadFileName().empty())
        r.files.push_back(program_.wads.dataWadFile->WadFileName());
    // The maps and graphics of the WAD the patch came from play with it.
    const patchsource::PatchOrigin& origin = program_.patchOrigin;
    // A patch may come from the IWAD or from the data WAD that is already listed, and neither
    // should be loaded twice. With files holding a.wad and an origin of a.wad the list stays at
    // one entry. The paths are compared as plain text.
    if (origin.holder == patchsource::Holder::Wad && origin.path != r.iwad &&
        std::find(r.files.begin(), r.files.end(), origin.path) == r.files.end())
        r.files.push_back(origin.path);
    return r;
}

// Runs in three stages: pick an engine and settings, write the patch, start the process. Each
// stage can end the command early, and output_ is cleared only after the last check, so a run that
// never gets that far leaves the earlier output readable.
void RunCommands::runInEngine() {
    if (running()) {
        program_.ui->message("An engine started from Zembrak3 is still running.", Icon::Exclamation);
        return;
    }
    const std::vector<engineruns::InstalledEngine> engines = installedEngines();
    if (engines.empty()) {
        program_.ui->message(kNoEngine, Icon::Exclamation);
        return;
    }
    const engineruns::PatchForm form = engineruns::FormOf(program_.engine);
    frmRunEngine::Choice preselected = last_;
    // The engine is remembered by id, as its index in last_ may be out of date once the list of
    // installed engines changes. The order of preference is the last engine used, then the default
    // for this form of patch, then the first in the list.
    const auto lastOne =
        std::find_if(engines.begin(), engines.end(),
                     [&](const engineruns::InstalledEngine& e) { return e.id == lastEngineId_; });
    const auto fitting = engineruns::DefaultEngine(engines, form);
    const std::string wanted = lastOne != engines.end() ? lastEngineId_
                               : fitting                ? fitting->id
                                                        : engines[0].id;
    for (size_t i = 0; i < engines.size(); ++i)
        if (engines[i].id == wanted) preselected.engine = i;
    frmRunEngine dialog(window_, engines, form, preselected);
    dialog.exec();
    const auto choice = dialog.choice();
    if (!choice) return;
    // Stored before the IWAD and file checks, so the dialog offers the same choices again even if
    // this run is turned down below.
    last_ = *choice;
    lastEngineId_ = engines[choice->engine].id;

    engineruns::RunRequest request = requestFor(engines[choice->engine]);
    if (request.iwad.empty()) {
        program_.ui->message("The patch has no IWAD to run with; choose one for it with File > New.",
                             Icon::Exclamation);
        return;
    }
    request.patch = writeRunPatch();
    if (request.patch.empty()) return;
    runPatch_ = request.patch;
    request.map = choice->map;
    request.skill = choice->skill;
    request.extra = choice->extra;
    const std::vector<std::string> command = engineruns::RunArguments(request);

    output_.clear();
    auto* process = new QProcess(this);
    process_ = process;
    // Standard output and error arrive as one stream, so a single readAll collects both.
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyRead, this, [this, process] {
        output_ += latin1::fromQt(QString::fromLatin1(process->readAll()));
        // Drops the oldest bytes, so the newest 1,048,576 remain after each read.
        if (output_.size() > kKeptOutput) output_.erase(0, output_.size() - kKeptOutput);
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        // Picks up what arrived after the last readyRead, which is often the message that explains
        // why the engine quit.
        output_ += latin1::fromQt(QString::fromLatin1(process->readAll()));
        program_.programLog.Add(status == QProcess::CrashExit
                                    ? "Engine crashed"
                                    : "Engine ended with status " + std::to_string(code));
    });
    // QProcess emits no finished signal for a program that never started, so this is where such a
    // run leaves its trace.
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) output_ += "The engine could not be started.\n";
    });
    QStringList arguments;
    // The first element of command is the engine itself, so the arguments begin at index 1. They
    // are passed as a list, and paths with spaces need no quoting; the joined line below serves
    // the log only.
    for (size_t i = 1; i < command.size(); ++i) arguments << latin1::toQt(command[i]);
    std::string line;
    for (const std::string& a : command) line += (line.empty() ? "" : " ") + a;
    program_.programLog.Add("Running " + line);
    process->start(latin1::toQt(command[0]), arguments);
}

void RunCommands::checkInEngines() {
    const std::vector<engineruns::InstalledEngine> engines = installedEngines();
    if (engines.empty()) {
        program_.ui->message(kNoEngine, Icon::Exclamation);
        return;
    }
    const engineruns::RunRequest where = requestFor(engines[0]);
    engineruns::PatchToCheck check;
    // The engines read the patch as Save would write it; their complaints are told with
    // the lines of the file as the user has it, where Save keeps them.
    std::vector<int32_t> kept;
    // For a line of the saved bytes, kept gives the matching line of the user's own file. The
    // complaints are translated with it further down.
    check.bytes = modPatchFiles::SavedPatchBytes(program_, modPatchFiles::SaveLayout::Source, &kept);
    const std::string& userBytes =
        kept.empty() || !program_.patch.source ? check.bytes : program_.patch.source->bytes;
    check.form = where.form;
    check.iwad = engineruns::FindIwad(where.iwad);
    check.files = where.files;
    const std::string name = fileio::FileNamePart(program_.patch.patchFileName);
    // A name that still contains a colon is replaced by a plain file name.
    check.fileName = name.find(':') == std::string::npos ? name : std::string("DEHACKED.deh");
    if (check.iwad.empty()) {
        program_.ui->message("The patch has no IWAD to run with; choose one for it with File > New.",
                             Icon::Exclamation);
        return;
    }
    // Override cursors stack, so a return added between this call and the restore would leave the
    // wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A hanging engine is given up after this long.
    const double configured =
        program_.programConfig.ReadSetting("engineCheckSeconds", SettingsValue(), false).number();
    // Values below 1 give the default and fractions are cut: 0.5 becomes 30 seconds, 12.7 becomes
    // 12.
    const int seconds = configured >= 1 ? static_cast<int>(configured) : 30;
    const std::vector<engineruns::CheckRun> runs = engineruns::CheckInEngines(check, {}, engines, seconds);
    QApplication::restoreOverrideCursor();
    std::vector<std::string> lines;
    std::vector<std::optional<patchsource::LineEntry>> entries;
    // Each run is taken by value, because its complaints get new line numbers here.
    for (engineruns::CheckRun run : runs) {
        if (!kept.empty())
            for (engineruns::Complaint& c : run.complaints)
                if (c.line > 0)
                    c.line = static_cast<size_t>(c.line) <= kept.size()
                                 ? kept[static_cast<size_t>(c.line) - 1]
                                 : 0;
        std::vector<int> patchLines;
        const std::vector<std::string> said = engineruns::ReportLines(run, &patchLines);
        if (said.empty()) {
            lines.push_back(run.engine + ": no complaints");
            // An empty entry goes with every line that is about no patch entry, as the report
            // pairs lines and entries by position.
            entries.emplace_back();
        }
        lines.insert(lines.end(), said.begin(), said.end());
        for (const auto& entry : patchsource::EntriesAtLines(userBytes, patchLines)) entries.push_back(entry);
    }
    if (runs.empty()) {
        lines.push_back("No installed engine reads this patch's form.");
        entries.emplace_back();
    }
    program_.programLog.Add("Checked the patch in " + std::to_string(runs.size()) + " engines");
    // Calling an empty std::function throws, so the report is skipped when nobody has set one.
    if (showReport) showReport(program_.patch.patchFileName, lines, entries);
}

// Shows a copy of the output as it is now; text that arrives later appears only when the command
// is used again. The window is not modal and deletes itself on closing, so several can be open
// together.
void RunCommands::showOutput() {
    auto* window = new QDialog(window_);
    window->setObjectName("frmEngineOutput");
    window->setWindowTitle("Engine output");
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName("txtEngineOutput");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(output_.empty() ? QString("No engine was run yet.") : latin1::toQt(output_));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    window->resize(720, 420);
    window->show();
}
