// The configuration format reader on any text, and the writer on what it read: the
// written form must read back to the same tree. Numbers only to the precision and range
// that the format keeps: one written with a point reads back as a 32-bit float, so
// beyond its range it stops at the largest float and below it becomes 0.
#include "FuzzSupport.h"

#include "config/clsConfiguration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool SameValue(const SettingsValue& a, const SettingsValue& b);

// What a number keeps when it is written with a point and read back.
float AsSingle(double v) {
    return static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
}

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
        const float x = AsSingle(a.number()), y = AsSingle(b.number());
        return x == y || std::fabs(x - y) <= 1e-6f * std::fmax(std::fabs(x), std::fabs(y)) ||
               (std::fabs(x) < FLT_MIN && std::fabs(y) < FLT_MIN);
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
