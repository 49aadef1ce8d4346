/*
 * Checks patchsource::EntryAtLine, which tells the entry a line of patch text belongs to. One
 * small patch serves the whole test, and a table pairs line numbers, counted from 1, with the kind
 * and number expected or with nothing.
 */
#include "program/PatchLineEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(PatchLineEntry, ALineBelongsToTheBlockAboveItsEntryLines) {
    const std::string patch = "Patch File for DeHackEd v3.0\r\n"  // 1
                              "Doom version = 21\r\n"             // 2
                              "\r\n"                              // 3
                              "Thing 12 (Imp)\r\n"                // 4
                              "Hit points = 90\r\n"               // 5
                              "\r\n"                              // 6
                              "frame 47\r\n"                      // 7
                              "Duration = 3\r\n"                  // 8
                              "\r\n"                              // 9
                              "Sound 3\nWeapon 2 (Shotgun)\n"     // 10, 11
                              "Ammo 1\nAmmo per shot = 2\n"       // 12, 13
                              "Misc 0\nInitial Health = 1\n";     // 14, 15
    using K = patchsource::EntryKind;
    const struct {
        int line;
        std::optional<std::pair<K, int32_t>> entry;
    } cases[] = {{1, std::nullopt},          {3, std::nullopt},          {4, {{K::Thing, 12}}},
                 {5, {{K::Thing, 12}}},      {6, std::nullopt},          {8, {{K::Frame, 47}}},
                 {10, {{K::Sound, 3}}},      {11, {{K::Weapon, 2}}},     {13, {{K::Ammo, 1}}},
                 {15, std::nullopt},       {0, std::nullopt},          {99, std::nullopt}};
    for (const auto& c : cases) {
        const auto found = patchsource::EntryAtLine(patch, c.line);
        // Stops the test on a mismatch, because the checks below read c.entry, which must hold a
        // value.
        ASSERT_EQ(c.entry.has_value(), found.has_value()) << c.line;
        if (found) {
            EXPECT_EQ(c.entry->first, found->kind) << c.line;
            EXPECT_EQ(c.entry->second, found->number) << c.line;
        }
    }
}

} // namespace
