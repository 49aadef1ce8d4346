// The configuration format reader on any text, and the writer on what it read: the
// written form must read back to the same tree. Numbers only to the precision and range
// that the format keeps: one written with a point reads back as a 32-bit float.
#include "FuzzSupport.h"

#include "config/clsConfiguration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool SameValue(const SettingsValue& a, const SettingsValue& b);

bool SameTree(const SettingsMap& a, const SettingsMap& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a.keyAt(i) != b.keyAt(i) || !SameValue(a.valueAt(i), b.valueAt(i))) return false;
    return true;
}

bool SameValue(const SettingsValue& a, const SettingsValue& b) {
    if (a.isMap() || b.isMap()) return a.isMap() && b.isMap() && SameTree(*a.map(), *b.map());
    if (a.isNumber() || b.isNumber()) {
        if (!a.isNumber() || !b.isNumber()) return false;
        const double x = std::clamp(a.number(), -double(FLT_MAX), double(FLT_MAX));
        const double y = std::clamp(b.number(), -double(FLT_MAX), double(FLT_MAX));
        return x == y || std::fabs(x - y) <= 1e-6 * std::fmax(std::fabs(x), std::fabs(y));
    }
    return a.text() == b.text(); // the empty value is written as an empty text
}

clsConfiguration ReadBack(const clsConfiguration& config, const std::string& newline, bool whitespace) {
    clsConfiguration again;
    again.InputConfiguration(config.OutputConfiguration(newline, whitespace));
    return again;
}

void ExpectRoundTrip(const clsConfiguration& config, const std::string& newline, bool whitespace) {
    const clsConfiguration again = ReadBack(config, newline, whitespace);
    fuzz::Expect(SameTree(*config.Root(true), *again.Root(true)),
                 "the written configuration does not read back to the same tree");
    const std::string second = again.OutputConfiguration(newline, whitespace);
    fuzz::Expect(ReadBack(again, newline, whitespace).OutputConfiguration(newline, whitespace) == second,
                 "writing a configuration read back from its written form changes it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clsConfiguration config;
    config.InputConfiguration(fuzz::Bytes(data, size));
    fuzz::Expect(SameTree(*config.Root(false), *config.Root(true)), "a deep copy differs from the tree");
    ExpectRoundTrip(config, "\r\n", true);
    ExpectRoundTrip(config, "\n", false);
    return 0;
}
