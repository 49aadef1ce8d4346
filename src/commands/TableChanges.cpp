/*
 * Finds, applies, merges and names the differences between two documents of tables and patch
 * values. A fixed list of lanes covers the data, each lane one list of entries that splits into
 * 32-bit words and an optional text. Comparing runs each lane in turn and yields word runs, text
 * changes and whole-list changes, marked with the lane's place in that list; applying and naming
 * use that place to get back to the lane. Comparing also brings the second document level with the
 * first. Lists that differ in length are kept whole, others value by value.
 */
#include "commands/TableChanges.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <type_traits>

namespace {

// How a kind of entry splits into 32-bit words and an optional text.
template <typename T> struct EntryWords {
    // Records of 32-bit fields only.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
    // A record of 12 bytes counts as three words. Going by position lets one lane type serve such
    // records without knowing their fields; WordNames supplies the labels by the same positions.
    static constexpr size_t count = sizeof(T) / 4;
    static constexpr bool hasText = false;
    static int32_t get(const T& entry, size_t word) {
        int32_t value;
        std::memcpy(&value, reinterpret_cast<const char*>(&entry) + 4 * word, 4);
        return value;
    }
    static void set(T& entry, size_t word, int32_t value) {
        std::memcpy(reinterpret_cast<char*>(&entry) + 4 * word, &value, 4);
    }
    static const std::string* text(const T&) { return nullptr; }
    static void setText(T&, const std::string&) {}
};

// A bare name has no words, so with a count of 0 the word loop in compare does not run and only
// the text is compared.
template <> struct EntryWords<std::string> {
    static constexpr size_t count = 0;
    static constexpr bool hasText = true;
    static int32_t get(const std::string&, size_t) { return 0; }
    static void set(std::string&, size_t, int32_t) {}
    static const std::string* text(const std::string& entry) { return &entry; }
    static void setText(std::string& entry, const std::string& value) { entry = value; }
};

// The generic form needs a trivially copyable record, which one with a std::string is not. Word 0
// is the offset and word 1 the length, in step with the names "Offset" and "Length" given to its
// lane.
template <> struct EntryWords<StringRecord> {
    static constexpr size_t count = 2;
    static constexpr bool hasText = true;
    static int32_t get(const StringRecord& s, size_t word) { return word == 0 ? s.offset : s.length; }
    static void set(StringRecord& s, size_t word, int32_t value) {
        (word == 0 ? s.offset : s.length) = value;
    }
    static const std::string* text(const StringRecord& s) { return &s.text; }
    static void setText(StringRecord& s, const std::string& value) { s.text = value; }
};

// Here the length is word 0 and the offset word 1, the reverse of StringRecord; the lane's names
// follow the same order. Swapping one without the other would mislabel undo steps.
template <> struct EntryWords<CheatRecord> {
    static constexpr size_t count = 2;
    static constexpr bool hasText = true;
    static int32_t get(const CheatRecord& c, size_t word) { return word == 0 ? c.length : c.offset; }
    static void set(CheatRecord& c, size_t word, int32_t value) {
        if (word == 0)
            c.length = static_cast<int16_t>(value);
        else
            c.offset = value;
    }
    static const std::string* text(const CheatRecord& c) { return &c.text; }
    static void setText(CheatRecord& c, const std::string& value) { c.text = value; }
};

// Each of the nine bytes is widened to a word of its own, so a change to one byte is recorded
// alone. The lane's list of nine "Extra byte" names has to match this count.
template <> struct EntryWords<ThingExtraRecord> {
    static constexpr size_t count = 9;
    static constexpr bool hasText = false;
    static int32_t get(const ThingExtraRecord& e, size_t word) { return e.bytes[word]; }
    static void set(ThingExtraRecord& e, size_t word, int32_t value) {
        e.bytes[word] = static_cast<uint8_t>(value);
    }
    static const std::string* text(const ThingExtraRecord&) { return nullptr; }
    static void setText(ThingExtraRecord&, const std::string&) {}
};

// The type-free face of a lane, so that lanes over different records can stand in one vector and
// be reached by number. A lane holds no document: it comes in with each call, so the same lane can
// restore both the live tables and their copy.
class Lane {
public:
    Lane(PatchTable table, std::vector<std::string> wordNames, std::string textName)
        : table(table), wordNames(std::move(wordNames)), textName(std::move(textName)) {}
    virtual ~Lane() = default;
    virtual void compare(const PatchDocument& live, PatchDocument& shadow, uint16_t id,
                         TableChanges& out) const = 0;
    virtual void applyWord(PatchDocument& document, const WordRun& run, bool undo) const = 0;
    virtual void applyText(PatchDocument& document, const TextChange& change, bool undo) const = 0;
    virtual void applyList(PatchDocument& document, const ListChange& change, bool undo) const = 0;

    const PatchTable table;
    const std::vector<std::string> wordNames;
    const std::string textName;
};

// A lane over a list of entries; `Access` gives the list of a document (a single value
// counts as a list of one).
template <typename T, typename Access> class ListLane final : public Lane {
    using W = EntryWords<T>;

public:
    using Lane::Lane;

    void compare(const PatchDocument& live, PatchDocument& shadow, uint16_t id,
                 TableChanges& out) const override {
        const size_t n = Access::size(live);
        if (n != Access::size(shadow)) {
            // With entries added or removed, positions no longer correspond, so both lists are
            // kept whole: going from 10 to 12 entries stores 22. The size in bytes is taken before
            // assign, after which the shadow has the new length.
            ListChange change{id, Access::copy(shadow), Access::copy(live), 0};
            change.bytes = (n + Access::size(shadow)) * sizeof(T);
            Access::assign(shadow, std::any_cast<const std::vector<T>&>(change.after));
            out.lists.push_back(std::move(change));
            return;
        }
        std::vector<uint32_t> differing;
        for (size_t i = 0; i < n; ++i)
            if (!(Access::at(live, i) == Access::at(shadow, i)))
                differing.push_back(static_cast<uint32_t>(i));
        if (differing.empty()) return;
        // Words are the outer loop so that the same change to one word of neighbouring entries
        // comes up in a row and joins. Word 2 going from 10 to 20 in entries 4, 5 and 6 gives one
        // run with first 4 and count 3; the same change in entry 8 starts another, as 4 + 3 is not
        // 8.
        for (size_t w = 0; w < W::count; ++w) {
            for (uint32_t i : differing) {
                const int32_t before = W::get(Access::at(shadow, i), w),
                              after = W::get(Access::at(live, i), w);
                if (before == after) continue;
                if (!out.words.empty()) {
                    WordRun& last = out.words.back();
                    if (last.lane == id && last.word == w && last.first + last.count == i &&
                        last.before == before && last.after == after) {
                        ++last.count;
                        continue;
                    }
                }
                out.words.push_back({id, static_cast<uint16_t>(w), i, 1, before, after});
            }
        }
        if constexpr (W::hasText)
            for (uint32_t i : differing) {
                const std::string& before = *W::text(Access::at(shadow, i));
                const std::string& after = *W::text(Access::at(live, i));
                if (before != after) out.texts.push_back({id, i, before, after});
            }
        // Last, because the loops above still need the old values. Whole entries are copied, so
        // the next comparison starts level.
        for (uint32_t i : differing) Access::at(shadow, i) = Access::at(live, i);
    }

    void applyWord(PatchDocument& document, const WordRun& run, bool undo) const override {
        const size_t n = Access::size(document);
        // The run is clipped to the list, so entries past its end are passed over instead of
        // written.
        for (size_t i = run.first; i < run.first + run.count && i < n; ++i)
            W::set(Access::at(document, i), run.word, undo ? run.before : run.after);
    }

    void applyText(PatchDocument& document, const TextChange& change, bool undo) const override {
        if (change.index < Access::size(document))
            W::setText(Access::at(document, change.index), undo ? change.before : change.after);
    }

    void applyList(PatchDocument& document, const ListChange& change, bool undo) const override {
        Access::assign(document, std::any_cast<const std::vector<T>&>(undo ? change.before : change.after));
    }
};

// Access to a vector member of the tables or of the patch values.
template <auto Member> struct TablesList {
    using Vector = std::remove_reference_t<decltype(std::declval<EngineTables&>().*Member)>;
    static size_t size(const PatchDocument& d) { return (d.tables.*Member).size(); }
    // A const document still gives a changeable entry, because PatchDocument refers to its tables
    // instead of holding them. Setting values through at relies on that.
    static auto& at(const PatchDocument& d, size_t i) { return (d.tables.*Member)[i]; }
    static std::any copy(const PatchDocument& d) { return d.tables.*Member; }
    static void assign(PatchDocument& d, const Vector& v) { d.tables.*Member = v; }
};

template <auto Member> struct PatchList {
    using Vector = std::remove_reference_t<decltype(std::declval<PatchValues&>().*Member)>;
    static size_t size(const PatchDocument& d) { return (d.patch.*Member).size(); }
    static auto& at(const PatchDocument& d, size_t i) { return (d.patch.*Member)[i]; }
    static std::any copy(const PatchDocument& d) { return d.patch.*Member; }
    static void assign(PatchDocument& d, const Vector& v) { d.patch.*Member = v; }
};

// A single value: a list of one.
template <typename T, T& (*Get)(const PatchDocument&)> struct SingleValue {
    // The size is fixed at one, so compare never records a list change for it, and the index
    // passed to at has no meaning.
    static size_t size(const PatchDocument&) { return 1; }
    static T& at(const PatchDocument& d, size_t) { return Get(d); }
    static std::any copy(const PatchDocument& d) { return std::vector<T>{Get(d)}; }
    static void assign(PatchDocument& d, const std::vector<T>& v) {
        if (!v.empty()) Get(d) = v.front();
    }
};
MiscRecord& MiscOf(const PatchDocument& d) {
    return d.tables.misc;
}
int32_t& ParCountOf(const PatchDocument& d) {
    return d.patch.parCount;
}

// The word names of a record from its field list (by each member's place in the record).
template <typename Record, typename Fields>
std::vector<std::string> WordNames(const Fields& fields, const char* unlabelled) {
    std::vector<std::string> names(sizeof(Record) / 4, unlabelled);
    const Record probe{};
    for (const auto& f : fields) {
        const auto offset =
            reinterpret_cast<const char*>(&(probe.*f.member)) - reinterpret_cast<const char*>(&probe);
        // A member 8 bytes into the record names word 2, the same place EntryWords reads it from.
        names[static_cast<size_t>(offset) / 4] = f.label ? f.label : unlabelled;
    }
    return names;
}

std::vector<std::string> MiscWordNames() {
    std::vector<std::string> names(sizeof(MiscRecord) / 4);
    const MiscRecord probe{};
    for (const MiscField& f : kMiscFields) {
        const auto offset =
            reinterpret_cast<const char*>(&(probe.*f.member)) - reinterpret_cast<const char*>(&probe);
        // firstCopy is the place in kMiscFields of the field whose label this one shows; a
        // negative value means that it shows its own.
        const MiscField& shown = f.firstCopy >= 0 ? kMiscFields[static_cast<size_t>(f.firstCopy)] : f;
        names[static_cast<size_t>(offset) / 4] = shown.label ? shown.label : "";
    }
    return names;
}

// Built on first use and unchanged afterwards. A lane's place in this vector is the lane number
// stored in recorded changes, so it must hold still while a step exists.
const std::vector<std::unique_ptr<Lane>>& Lanes() {
    static const std::vector<std::unique_ptr<Lane>> lanes = [] {
        std::vector<std::unique_ptr<Lane>> l;
        using P = PatchTable;
        const auto add = [&l](auto* lane) { l.emplace_back(lane); };
        add(new ListLane<ThingRecord, TablesList<&EngineTables::things>>(
            P::Things, WordNames<ThingRecord>(kThingRecordFields, "Value"), ""));
        add(new ListLane<std::string, TablesList<&EngineTables::thingNames>>(P::Things, {}, "Name"));
        add(new ListLane<ThingExtraRecord, TablesList<&EngineTables::thingExtras>>(
            P::Things, std::vector<std::string>(9, "Extra byte"), ""));
        add(new ListLane<StateRecord, TablesList<&EngineTables::states>>(
            P::States, WordNames<StateRecord>(kStateRecordFields, "Action"), ""));
        // The state record's unlabelled words are called "Action" too. A step that changes one of
        // those and this list therefore still counts as a single field in DescribeChanges.
        add(new ListLane<int32_t, TablesList<&EngineTables::stateActions>>(P::States, {"Action"}, ""));
        add(new ListLane<int32_t, TablesList<&EngineTables::spriteValues>>(P::States, {"Sprite"}, ""));
        add(new ListLane<std::string, TablesList<&EngineTables::spriteNames>>(P::States, {}, "Sprite name"));
        add(new ListLane<SoundRecord, TablesList<&EngineTables::sounds>>(
            P::Sounds, WordNames<SoundRecord>(kSoundFields, "Value"), ""));
        add(new ListLane<std::string, TablesList<&EngineTables::soundNames>>(P::Sounds, {}, "Name"));
        add(new ListLane<StringRecord, TablesList<&EngineTables::strings>>(P::Strings, {"Offset", "Length"},
                                                                           "Text"));
        add(new ListLane<CheatRecord, TablesList<&EngineTables::cheats>>(P::Cheats, {"Length", "Offset"},
                                                                         "Cheat"));
        add(new ListLane<WeaponRecord, TablesList<&EngineTables::weapons>>(
            P::Weapons, WordNames<WeaponRecord>(kWeaponRecordFields, "Value"), ""));
        add(new ListLane<std::string, TablesList<&EngineTables::weaponNames>>(P::Weapons, {}, "Name"));
        add(new ListLane<AmmoRecord, TablesList<&EngineTables::ammo>>(
            P::Ammo, WordNames<AmmoRecord>(kAmmoFields, "Value"), ""));
        add(new ListLane<std::string, TablesList<&EngineTables::ammoNames>>(P::Ammo, {}, "Name"));
        add(new ListLane<MiscRecord, SingleValue<MiscRecord, &MiscOf>>(P::Misc, MiscWordNames(), ""));
        add(new ListLane<ParRecord, PatchList<&PatchValues::parTimes>>(P::Pars,
                                                                       {"Episode", "Map", "Par time"}, ""));
        add(new ListLane<int32_t, SingleValue<int32_t, &ParCountOf>>(P::Pars, {"Par count"}, ""));
        return l;
    }();
    return lanes;
}

} // namespace

size_t TableChanges::bytes() const {
    size_t n = sizeof(TableChanges) + words.capacity() * sizeof(WordRun) +
               texts.capacity() * sizeof(TextChange) + lists.capacity() * sizeof(ListChange);
    for (const TextChange& t : texts) n += t.before.capacity() + t.after.capacity();
    for (const ListChange& l : lists) n += l.bytes;
    return n;
}

// After the call the shadow equals the live document in what the lanes cover, so each difference
// is reported once. Other patch values, such as patchChanged, are not looked at.
TableChanges CompareDocuments(const PatchDocument& live, PatchDocument& shadow) {
    TableChanges changes;
    const auto& lanes = Lanes();
    for (size_t id = 0; id < lanes.size(); ++id)
        lanes[id]->compare(live, shadow, static_cast<uint16_t>(id), changes);
    changes.words.shrink_to_fit();
    changes.texts.shrink_to_fit();
    return changes;
}

void ApplyChanges(const TableChanges& changes, bool undo, PatchDocument& document) {
    const auto& lanes = Lanes();
    // compare returns right after a list change, so no lane has both a list and words or texts in
    // one step, and the three loops cannot overwrite each other's work.
    for (const ListChange& l : changes.lists) lanes[l.lane]->applyList(document, l, undo);
    for (const WordRun& w : changes.words) lanes[w.lane]->applyWord(document, w, undo);
    for (const TextChange& t : changes.texts) lanes[t.lane]->applyText(document, t, undo);
}

bool MergeChanges(TableChanges& earlier, const TableChanges& later) {
    // Changes of whole lists are not merged. Returning false, here and below, leaves the earlier
    // changes as they were, so the caller can record the later ones as a step of their own.
    if (!earlier.lists.empty() || !later.lists.empty()) return false;
    using Cell = std::tuple<uint16_t, uint16_t, uint32_t>;
    const auto cells = [](const TableChanges& c) {
        std::map<Cell, std::pair<int32_t, int32_t>> out;
        // Runs are opened up into single cells, since the two steps may have split the same cells
        // into runs differently.
        for (const WordRun& w : c.words)
            for (uint32_t i = 0; i < w.count; ++i) out[{w.lane, w.word, w.first + i}] = {w.before, w.after};
        return out;
    };
    const auto texts = [](const TableChanges& c) {
        std::set<std::pair<uint16_t, uint32_t>> out;
        for (const TextChange& t : c.texts) out.insert({t.lane, t.index});
        return out;
    };
    auto first = cells(earlier);
    const auto second = cells(later);
    if (texts(earlier) != texts(later) || first.size() != second.size()) return false;
    for (auto& [cell, values] : first) {
        const auto found = second.find(cell);
        if (found == second.end()) return false;
        // The first step's before and the second's after remain: 10 to 20 followed by 20 to 30
        // becomes 10 to 30.
        values.second = found->second.second;
    }
    TableChanges merged;
    for (const auto& [cell, values] : first) {
        const auto [lane, word, index] = cell;
        // 10 to 20 and back to 10 drops out. When nothing at all is left, the earlier changes end
        // up empty, and the history removes the step.
        if (values.first == values.second) continue;
        // The map orders cells by lane, word and index, which puts neighbours side by side for
        // joining into runs again.
        if (!merged.words.empty()) {
            WordRun& last = merged.words.back();
            if (last.lane == lane && last.word == word && last.first + last.count == index &&
                last.before == values.first && last.after == values.second) {
                ++last.count;
                continue;
            }
        }
        merged.words.push_back({lane, word, index, 1, values.first, values.second});
    }
    for (TextChange t : earlier.texts) {
        for (const TextChange& l : later.texts)
            if (l.lane == t.lane && l.index == t.index) t.after = l.after;
        if (t.before != t.after) merged.texts.push_back(std::move(t));
    }
    merged.words.shrink_to_fit();
    earlier = std::move(merged);
    return true;
}

std::vector<PatchTable> ResizedTables(const TableChanges& changes) {
    std::set<PatchTable> tables;
    for (const ListChange& l : changes.lists) tables.insert(Lanes()[l.lane]->table);
    return {tables.begin(), tables.end()};
}

std::vector<TouchedEntry> TouchedEntries(const TableChanges& changes) {
    const auto& lanes = Lanes();
    std::map<PatchTable, std::set<int64_t>> touched;
    for (const ListChange& l : changes.lists) touched[lanes[l.lane]->table].insert(-1);
    for (const WordRun& w : changes.words) {
        auto& entries = touched[lanes[w.lane]->table];
        // -1 stands for the table as a whole. A run over several entries adds it beside its first
        // entry, which makes two members and so -1 in the result. A run of one at entry 5, even
        // together with a text change at 5, leaves the single member 5.
        if (w.count > 1) entries.insert(-1);
        entries.insert(w.first);
    }
    for (const TextChange& t : changes.texts) touched[lanes[t.lane]->table].insert(t.index);
    std::vector<TouchedEntry> out;
    for (const auto& [table, entries] : touched)
        out.emplace_back(table, entries.size() == 1 ? static_cast<int32_t>(*entries.begin()) : -1);
    return out;
}

std::string EntryName(PatchTable table, int32_t index, const EngineTables& tables) {
    // Falls back to the kind and the number when the index is out of range or the name is empty:
    // an unnamed thing at 7 becomes "thing 7".
    const auto named = [index](const std::vector<std::string>& names, const char* kind) {
        if (index >= 0 && static_cast<size_t>(index) < names.size() &&
            !names[static_cast<size_t>(index)].empty())
            return names[static_cast<size_t>(index)];
        return std::string(kind) + " " + std::to_string(index);
    };
    switch (table) {
    case PatchTable::Things:
        return named(tables.thingNames, "thing");
    case PatchTable::States:
        return "state " + std::to_string(index);
    case PatchTable::Sounds:
        return "sound " + named(tables.soundNames, "");
    case PatchTable::Strings:
        // Counted from 1 for display: index 0 is "string 1". Par times below do the same.
        return "string " + std::to_string(index + 1);
    case PatchTable::Weapons:
        return named(tables.weaponNames, "weapon");
    case PatchTable::Ammo:
        return named(tables.ammoNames, "ammo");
    case PatchTable::Cheats:
        if (index >= 0 && static_cast<size_t>(index) < kCheatLabels.size())
            return std::string("cheat ") + kCheatLabels[static_cast<size_t>(index)];
        return "cheat " + std::to_string(index);
    case PatchTable::Misc:
        return "misc. values";
    case PatchTable::Pars:
        return "par time " + std::to_string(index + 1);
    }
    return {};
}

std::string DescribeChanges(const TableChanges& changes, const EngineTables& tables) {
    // In the order of PatchTable, whose value is the index.
    static constexpr std::array<const char*, 9> kPlurals{"things",  "states",       "sounds",
                                                         "strings", "weapons",      "ammo types",
                                                         "cheats",  "misc. values", "par times"};
    const auto& lanes = Lanes();
    std::set<std::string> fields;
    std::set<PatchTable> tablesTouched;
    std::set<std::pair<PatchTable, uint32_t>> entries;
    for (const WordRun& w : changes.words) {
        const Lane& lane = *lanes[w.lane];
        fields.insert(w.word < lane.wordNames.size() ? lane.wordNames[w.word] : "Value");
        tablesTouched.insert(lane.table);
        // Counted by entry, not by run: a thing whose record and name both changed is one entry,
        // while a run of three is three.
        for (uint32_t i = 0; i < w.count; ++i) entries.insert({lane.table, w.first + i});
    }
    for (const TextChange& t : changes.texts) {
        fields.insert(lanes[t.lane]->textName);
        tablesTouched.insert(lanes[t.lane]->table);
        entries.insert({lanes[t.lane]->table, t.index});
    }
    for (const ListChange& l : changes.lists) tablesTouched.insert(lanes[l.lane]->table);
    // Also the answer when no table was touched; below this there is exactly one.
    if (tablesTouched.size() != 1) return "Changes";
    const PatchTable table = *tablesTouched.begin();
    const std::string plural = kPlurals[static_cast<size_t>(table)];
    if (!changes.lists.empty()) return "Changes to the " + plural;
    if (table == PatchTable::Misc)
        return fields.size() == 1 ? *fields.begin() : "Changes to the misc. values";
    const std::string what = entries.size() == 1
                                 ? EntryName(table, static_cast<int32_t>(entries.begin()->second), tables)
                                 : std::to_string(entries.size()) + " " + plural;
    // A new text at string index 2 reads "Text of string 3", a change of the action in four states
    // "Action of 4 states", and two changed fields of one string "Changes to string 3".
    if (fields.size() == 1) return *fields.begin() + " of " + what;
    return "Changes to " + what;
}
