#pragma once
// What one step changed in the edited document (the patch tables and the par times),
// holding only the values that changed: per field, runs of neighbouring entries that
// went from one value to another; texts one by one; and a whole list where the number
// of its entries changed.
#include "commands/PatchTable.h"
#include "engine/EngineTables.h"

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The document as edited: the patch tables and the patch's par times.
struct PatchDocument {
    EngineTables& tables;
    PatchValues& patch;
};

struct WordRun {
    uint16_t lane = 0;
    uint16_t word = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    int32_t before = 0;
    int32_t after = 0;
};

struct TextChange {
    uint16_t lane = 0;
    uint32_t index = 0;
    std::string before, after;
};

struct ListChange {
    uint16_t lane = 0;
    std::any before, after; // the whole list, as a std::vector of its entries
    size_t bytes = 0;
};

struct TableChanges {
    std::vector<WordRun> words;
    std::vector<TextChange> texts;
    std::vector<ListChange> lists;

    bool empty() const { return words.empty() && texts.empty() && lists.empty(); }
    // About what the changes hold in memory.
    size_t bytes() const;
};

// A table and an entry of it that a step touched; -1 for several entries.
using TouchedEntry = std::pair<PatchTable, int32_t>;

// Lists what differs between `live` and `shadow` and brings `shadow` up to `live`.
TableChanges CompareDocuments(const PatchDocument& live, PatchDocument& shadow);
// Puts the values from before the changes (undo) or after them (redo) into `document`.
void ApplyChanges(const TableChanges& changes, bool undo, PatchDocument& document);
// The same changes, the one kept first and `later` after it, as one: what `later`
// changed from what `earlier` had left. False (and `earlier` unchanged) when the two
// changed other values than each other.
bool MergeChanges(TableChanges& earlier, const TableChanges& later);
// The tables whose number of entries the changes changed, each once.
std::vector<PatchTable> ResizedTables(const TableChanges& changes);
// The tables and entries the changes touched, each table once.
std::vector<TouchedEntry> TouchedEntries(const TableChanges& changes);
// What the changes did, for the Edit menu: "Hit points of Imp", "Duration of 40 states".
std::string DescribeChanges(const TableChanges& changes, const EngineTables& tables);
// The name of an entry as the menu names it ("Imp", "state 12").
std::string EntryName(PatchTable table, int32_t index, const EngineTables& tables);
