/*
 * Loads a tab-separated table into memory and hands out its cells by row number and column name,
 * as text or as a 32-bit integer. Read checks the shape of the whole file before it returns a
 * table, so the later lookups can fail on a wrong column, a wrong row or a bad number, but not on
 * a short row. Failures are thrown as FactsError with the place in the text.
 */
#include "FactsTable.h"

#include "core/FileIO.h"
#include "core/modParse.h"

namespace enginedata {
namespace {

// Gives one cell more than there are tabs, so empty cells survive: "a", two tabs and "b" make
// three cells, and an empty line makes one empty cell.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.emplace_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

} // namespace

FactsTable FactsTable::Read(const std::string& path) {
    const auto bytes = fileio::ReadFile(path);
    if (!bytes) throw FactsError("cannot read " + path);
    FactsTable table;
    table.path_ = path;
    std::string_view rest = *bytes;
    size_t lineNumber = 0;
    while (!rest.empty()) {
        // A last line without a line feed is still read, and a final line feed adds no extra row.
        const size_t lf = rest.find('\n');
        const std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        ++lineNumber;
        // Without this check a file with CRLF line ends would carry the carriage return into its
        // last column.
        if (line.find('\r') != std::string_view::npos)
            throw FactsError(path + ":" + std::to_string(lineNumber) + ": carriage return in a line");
        auto cells = SplitTabs(line);
        if (lineNumber == 1) {
            table.header_ = std::move(cells);
            continue;
        }
        // cell() indexes a row without a check of its own and relies on this equality.
        if (cells.size() != table.header_.size())
            throw FactsError(path + ":" + std::to_string(lineNumber) + ": " + std::to_string(cells.size()) +
                             " cells, the header has " + std::to_string(table.header_.size()));
        table.rows_.push_back(std::move(cells));
    }
    if (table.header_.empty()) throw FactsError(path + ": no header line");
    return table;
}

bool FactsTable::hasColumn(std::string_view column) const {
    for (const auto& name : header_)
        if (name == column) return true;
    return false;
}

size_t FactsTable::columnIndex(std::string_view column) const {
    for (size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == column) return i;
    throw FactsError(path_ + ": no column " + std::string(column));
}

const std::string& FactsTable::cell(size_t row, std::string_view column) const {
    const size_t c = columnIndex(column);
    // Row 0 is the first line after the header.
    if (row >= rows_.size()) throw FactsError(path_ + ": no row " + std::to_string(row));
    return rows_[row][c];
}

int32_t FactsTable::number(size_t row, std::string_view column) const {
    return ParseFactsNumber(cell(row, column),
                            path_ + " row " + std::to_string(row) + " " + std::string(column));
}

int32_t ParseFactsNumber(std::string_view text, const std::string& where) {
    size_t digits = text.size();
    const size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Ten digits are enough for 4294967295 and keep the value exact in a double. An empty text and
    // a lone "-" fail here.
    bool valid = digits > first && digits - first <= 10;
    for (size_t i = first; valid && i < digits; ++i) valid = text[i] >= '0' && text[i] <= '9';
    if (!valid) throw FactsError(where + ": not a decimal integer: \"" + std::string(text) + "\"");
    const double value = modParse::LeadingNumber(text);
    if (value < -2147483648.0 || value > 4294967295.0) throw FactsError(where + ": out of range");
    // 4294967295 becomes -1 and 2147483648 becomes -2147483648.
    if (value >= 2147483648.0) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return modParse::RoundToInt32(value);
}

// Reads left to right and consumes both characters of an escape, so two backslashes followed by n
// give a backslash and an n, not a line feed.
std::string UnescapeFactsText(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c != '\\' || i + 1 == cell.size()) {
            out.push_back(c);
            continue;
        }
        switch (cell[i + 1]) {
        case '\\':
            out.push_back('\\');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case '"':
            out.push_back('"');
            break;
        default:
            out.push_back(c);
            continue; // not an escape: the backslash stays
        }
        ++i;
    }
    return out;
}

} // namespace enginedata
