#pragma once
// Table files (*.tbl): the byte format that holds an engine's default tables.
#include "engine/EngineTables.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineState;

namespace modTables {

// Loads programFolder + "tables" + engineTableFile.
bool LoadEngineTable(EngineState& program);
// Reads a table file into the default tables (all or nothing), logs the counts and
// resets the patch data. False after a message when the file is refused.
bool LoadTableFile(EngineState& program, const std::string& path);
// Writes the patch tables as a table file; false (after a message) when writing failed.
bool SaveTableFile(EngineState& program, const std::string& path);
void LogTableCounts(EngineState& program);

// The byte layout on its own, for tools and tests. `shape` supplies the string table
// of extended engines, which the file does not carry. A file says by its version
// whether its records hold the MBF21 fields; those it lacks keep the values of an entry
// nobody filled. It is written with the fields of `recordFields` (the first layout, as
// earlier versions wrote it, without the MBF21 ones).
enum class TableFileError { None, InvalidId, InvalidVersion, Damaged };
std::optional<EngineTables> ParseTableFile(std::string_view bytes, bool extendedMode,
                                           const EngineTables& shape, TableFileError* error = nullptr);
std::string SerializeTableFile(const EngineTables& tables, bool extendedMode);
// The record fields a table file's version says it holds.
FieldSet TableFileFields(std::string_view bytes);
std::string SerializeTableFile(const EngineTables& tables, bool extendedMode, FieldSet recordFields);

} // namespace modTables
