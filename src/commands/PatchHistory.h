#pragma once
// The undo history of the edited document. Every store lands in the tables first; a
// step is then recorded by comparing the tables with a copy of them as they stood
// after the last step, so that a step holds exactly the values the edit changed,
// whichever editor or dialog made it. Undo and redo put the values back into both.
#include "commands/TableChanges.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PatchHistory {
public:
    PatchHistory(EngineTables& tables, PatchValues& patch);

    // Forgets every step: the tables as they are now are the start. `clean` tells
    // whether they are the saved state (not so for an imported patch).
    void reset(bool clean = true);

    // Records what changed since the last step as one step named `name` (or named after
    // what it changed). A mergeable step (typing in one field) joins the step before it
    // while that one changed the same values and no seal came between; a step whose
    // values are back where they started disappears. False when nothing changed.
    bool record(const std::string& name = {}, bool mergeable = false);
    // Records a load of new default tables into `defaults` (which held `before`), which
    // made the patch a new one (its values were `patchBefore`), as one step named
    // `name`; undo puts the default tables, the patch tables and the patch's name and
    // source back. The changed flag is the caller's.
    void recordDefaults(const std::string& name, EngineTables& defaults, EngineTables before,
                        const PatchValues& patchBefore);
    // The last undo or redo put other default tables and another patch name in place.
    bool movedDefaults() const { return movedDefaults_; }
    // The tables whose number of entries the last undo or redo changed.
    const std::vector<PatchTable>& resized() const { return resized_; }
    // The next step stands on its own (a value was committed, the focus moved on).
    void seal() { sealed_ = true; }

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < steps_.size(); }
    // The name of the step Undo (Redo) would take back (do again).
    std::string undoName() const;
    std::string redoName() const;
    // Take back or do again one step; what it touched (nothing when there was none).
    std::vector<TouchedEntry> undo();
    std::vector<TouchedEntry> redo();

    // The tables as they are now are the saved state.
    void setClean();
    bool isClean() const { return clean_ == index_; }

    size_t count() const { return steps_.size(); }
    size_t index() const { return index_; }
    // About what the steps hold in memory (not counting the copy of the tables).
    size_t bytes() const;

private:
    struct DefaultTables {
        EngineTables before, after;
        PatchValues patchBefore, patchAfter;
    };
    struct Step {
        std::string name;
        TableChanges changes;
        bool mergeable = false;
        std::shared_ptr<const DefaultTables> defaults; // a table file loaded
    };
    void push(Step step);
    void moveDefaults(const Step& step, bool undo);
    static constexpr size_t kNoClean = static_cast<size_t>(-1);

    PatchDocument live_;
    EngineTables shadowTables_;
    PatchValues shadowPatch_;
    PatchDocument shadow_{shadowTables_, shadowPatch_};
    std::vector<Step> steps_;
    size_t index_ = 0;
    size_t clean_ = 0;
    bool sealed_ = true;
    EngineTables* defaults_ = nullptr;
    bool movedDefaults_ = false;
    std::vector<PatchTable> resized_;
};
