/*
 * Keeps undo steps as differences between the live document, which belongs to the caller, and a
 * private shadow copy of it. Recording compares the two, which also brings the shadow level with
 * the live tables, and then joins the result to the last step or pushes a new one. Steps below
 * index_ are in effect and those from index_ on can be redone. Undo and redo write the same values
 * into both documents, so the next comparison finds only new edits.
 */
#include "commands/PatchHistory.h"

namespace {

template <typename T> size_t ListBytes(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}
size_t ListBytes(const std::vector<std::string>& list) {
    size_t n = list.capacity() * sizeof(std::string);
    for (const std::string& s : list) n += s.capacity();
    return n;
}
size_t TablesBytes(const EngineTables& t) {
    size_t n = sizeof(EngineTables) + ListBytes(t.things) + ListBytes(t.thingNames) +
               ListBytes(t.thingExtras) + ListBytes(t.states) + ListBytes(t.stateActions) +
               ListBytes(t.sounds) + ListBytes(t.soundNames) + ListBytes(t.spriteValues) +
               ListBytes(t.spriteNames) + ListBytes(t.strings) + ListBytes(t.cheats) + ListBytes(t.weapons) +
               ListBytes(t.weaponNames) + ListBytes(t.ammo) + ListBytes(t.ammoNames);
    for (const StringRecord& s : t.strings) n += s.text.capacity();
    for (const CheatRecord& c : t.cheats) n += c.text.capacity();
    return n;
}

} // namespace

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
    // Saved at 5 and undone to 3, two new steps would bring index_ back to 5, and isClean would
    // call different contents saved.
    if (clean_ != kNoClean && clean_ > index_) clean_ = kNoClean;
    // The saved state must stay reachable by undo, so nothing joins the step that leads up to it.
    // index_ > 0 comes before steps_.back(), which needs a step to exist.
    const bool joins =
        mergeable && !sealed_ && index_ > 0 && steps_.back().mergeable && clean_ != index_ && name.empty();
    if (joins && MergeChanges(steps_.back().changes, changes)) {
        // A value typed from 5 to 6 and back to 5 leaves nothing to undo. Sealing keeps the next
        // edit out of the step now on top.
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
    push(std::move(step));
    return true;
}

void PatchHistory::recordDefaults(const std::string& name, EngineTables& defaults, EngineTables before,
                                  const PatchValues& patchBefore) {
    defaults_ = &defaults;
    Step step;
    step.name = name;
    step.changes = CompareDocuments(live_, shadow_);
    // The caller has by now put the new default tables and patch values in place: both are copied
    // here as the after side. Unlike record, this pushes a step even if the comparison found
    // nothing.
    step.defaults = std::make_shared<const DefaultTables>(
        DefaultTables{std::move(before), defaults, patchBefore, live_.patch});
    steps_.resize(index_);
    if (clean_ != kNoClean && clean_ > index_) clean_ = kNoClean;
    push(std::move(step));
}

void PatchHistory::push(Step step) {
    steps_.push_back(std::move(step));
    index_ = steps_.size();
    sealed_ = !steps_.back().mergeable;
}

void PatchHistory::moveDefaults(const Step& step, bool undo) {
    resized_ = ResizedTables(step.changes);
    movedDefaults_ = step.defaults && defaults_;
    if (!movedDefaults_) return;
    *defaults_ = undo ? step.defaults->before : step.defaults->after;
    // The par times follow the changes; the rest of the patch values are put back here.
    const bool changed = live_.patch.patchChanged;
    // parTimes and parCount are set aside because the assignment below would replace them, and
    // ApplyChanges restores them from the step.
    std::vector<ParRecord> parTimes = std::move(live_.patch.parTimes);
    const int32_t parCount = live_.patch.parCount;
    live_.patch = undo ? step.defaults->patchBefore : step.defaults->patchAfter;
    live_.patch.patchChanged = changed;
    live_.patch.parTimes = std::move(parTimes);
    live_.patch.parCount = parCount;
}

std::string PatchHistory::undoName() const {
    return canUndo() ? steps_[index_ - 1].name : std::string();
}

std::string PatchHistory::redoName() const {
    return canRedo() ? steps_[index_].name : std::string();
}

std::vector<TouchedEntry> PatchHistory::undo() {
    if (!canUndo()) return {};
    const Step& step = steps_[--index_];
    const TableChanges& changes = step.changes;
    moveDefaults(step, true);
    ApplyChanges(changes, true, live_);
    ApplyChanges(changes, true, shadow_);
    sealed_ = true;
    return TouchedEntries(changes);
}

std::vector<TouchedEntry> PatchHistory::redo() {
    if (!canRedo()) return {};
    const Step& step = steps_[index_++];
    const TableChanges& changes = step.changes;
    moveDefaults(step, false);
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
    for (const Step& s : steps_) {
        // sizeof(Step) already holds the TableChanges object, which its bytes() counts again, so
        // it is taken off once.
        n += s.name.capacity() + s.changes.bytes() - sizeof(TableChanges);
        if (s.defaults) n += TablesBytes(s.defaults->before) + TablesBytes(s.defaults->after);
    }
    return n;
}
