#pragma once
// The engine facts: tab-separated tables with a header row, no quoting, LF line ends.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace enginedata {

// Every problem with the facts ends the generation with this error.
struct FactsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FactsTable {
public:
    // Reads `path`; throws FactsError when it is missing or a row has the wrong number of cells.
    static FactsTable Read(const std::string& path);

    size_t rows() const { return rows_.size(); }
    // The cell of row `row` in the column named `column`; throws when there is no such column.
    const std::string& cell(size_t row, std::string_view column) const;
    // A decimal integer cell (optional sign, digits only); throws on anything else.
    int32_t number(size_t row, std::string_view column) const;
    bool hasColumn(std::string_view column) const;
    const std::string& path() const { return path_; }

private:
    size_t columnIndex(std::string_view column) const;

    std::string path_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

// The facts' escaped text form ("\\", "\n", "\r", "\t", "\"") back to plain bytes, in one pass.
std::string UnescapeFactsText(std::string_view cell);

// A decimal integer as the facts write it. Values from 2^31 to 2^32 - 1 (flag words with
// bit 31 set) give the same 32-bit pattern as a signed number.
int32_t ParseFactsNumber(std::string_view text, const std::string& where);

} // namespace enginedata
