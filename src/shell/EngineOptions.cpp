/*
 * Shows one path field per known engine and carries the paths between the fields and the settings.
 * The constructor makes the fields in the order of KnownEngines(), and load() and store() pair a
 * field with its engine by index alone, so that list must keep its order and length while the page
 * exists. load() has to run before store(): the fields start out empty, and storing them like that
 * would pass an empty path for each engine.
 */
#include "shell/EngineOptions.h"

#include "program/EngineRuns.h"
#include "program/EngineSettings.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

EngineOptions::EngineOptions(Program& program, QWidget* parent) : QFrame(parent), program_(program) {
    setObjectName("framEngines");
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* note =
        new QLabel("The Run menu starts these engines; leave a field empty to use the one found on PATH.");
    note->setWordWrap(true);
    layout->addRow(note);
    for (const engineruns::KnownEngine& e : engineruns::KnownEngines()) {
        auto* field = new QLineEdit;
        field->setObjectName(QString("txtEngine_") + QString(e.id).replace('-', '_'));
        field->setMinimumWidth(300);
        layout->addRow(QString(e.id) + ":", field);
        paths_.push_back(field);
    }
}

void EngineOptions::load() {
    const auto configured = engineruns::ConfiguredEngines(program_);
    const std::string searchPath = engineruns::EngineSearchPath();
    const auto& known = engineruns::KnownEngines();
    for (size_t i = 0; i < known.size(); ++i) {
        const auto it = configured.find(known[i].id);
        paths_[i]->setText(it == configured.end() ? QString() : latin1::toQt(it->second));
        std::string found;
        // The executable names are tried in their listed order and the first one found wins.
        for (const char* name : known[i].executables)
            if (found.empty()) found = engineruns::FindOnPath(name, searchPath);
        paths_[i]->setPlaceholderText(found.empty() ? QString("not installed") : latin1::toQt(found));
    }
}

void EngineOptions::store() {
    const auto& known = engineruns::KnownEngines();
    for (size_t i = 0; i < known.size(); ++i)
        engineruns::SetConfiguredEngine(program_, known[i].id, latin1::fromQt(paths_[i]->text().trimmed()));
}
