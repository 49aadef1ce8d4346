#include "commands/PatchHistory.h"

PatchHistory::PatchHistory(EngineTables& tables, PatchValues& patch) : live_{tables, patch} {
    reset();
}

void PatchHistory::reset(bool clean) {
    shadowTables_ = live_.tables;
    shadowPatch_ = live_.patch;
    steps_.clear();
    index_ = 0;
    clean_ = clean ? 0 : kNoClean;
    sealed_ = true;
}

bool PatchHistory::record(const std::string& name, bool mergeable) {
    TableChanges changes = CompareDocuments(live_, shadow_);
    if (changes.empty()) return false;
    // A new step drops what could be redone, and with it a saved state among those.
    steps_.resize(index_);
    if (clean_ != kNoClean && clean_ > index_) clean_ = kNoClean;
    const bool joins =
        mergeable && !sealed_ && index_ > 0 && steps_.back().mergeable && clean_ != index_ && name.empty();
    if (joins && MergeChanges(steps_.back().changes, changes)) {
        if (steps_.back().changes.empty()) {
            steps_.pop_back();
            --index_;
            sealed_ = true;
        } else {
            steps_.back().name = DescribeChanges(steps_.back().changes, live_.tables);
        }
        return true;
    }
    Step step;
    step.name = name.empty() ? DescribeChanges(changes, live_.tables) : name;
    step.changes = std::move(changes);
    step.mergeable = mergeable;
    steps_.push_back(std::move(step));
    index_ = steps_.size();
    sealed_ = !mergeable;
    return true;
}

std::string PatchHistory::undoName() const {
    return canUndo() ? steps_[index_ - 1].name : std::string();
}

std::string PatchHistory::redoName() const {
    return canRedo() ? steps_[index_].name : std::string();
}

std::vector<TouchedEntry> PatchHistory::undo() {
    if (!canUndo()) return {};
    const TableChanges& changes = steps_[--index_].changes;
    ApplyChanges(changes, true, live_);
    ApplyChanges(changes, true, shadow_);
    sealed_ = true;
    return TouchedEntries(changes);
}

std::vector<TouchedEntry> PatchHistory::redo() {
    if (!canRedo()) return {};
    const TableChanges& changes = steps_[index_++].changes;
    ApplyChanges(changes, false, live_);
    ApplyChanges(changes, false, shadow_);
    sealed_ = true;
    return TouchedEntries(changes);
}

void PatchHistory::setClean() {
    clean_ = index_;
    sealed_ = true;
}

size_t PatchHistory::bytes() const {
    size_t n = steps_.capacity() * sizeof(Step);
    for (const Step& s : steps_) n += s.name.capacity() + s.changes.bytes() - sizeof(TableChanges);
    return n;
}
