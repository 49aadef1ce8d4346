/*
 * Finds the patches inside a file's bytes and picks one by name or number. PatchesIn tells WADs,
 * archives and plain files apart and lists candidates from the first two, with LumpsOf serving
 * both WADs on disk and WADs in archives. SplitPatchName parts a name such as "mod.zip:a.deh" into
 * the file and a selector, and Select applies that selector to the list or explains why nothing
 * fits.
 */
#include "program/PatchSources.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "resources/ZipArchive.h"

#include <algorithm>
#include <charconv>

namespace patchsource {
namespace {

// Drops the folders and lowers the case, so the tests on the result ignore both:
// "Patches/DEHACKED.txt" becomes "dehacked.txt".
std::string BaseName(const std::string& inside) {
    const size_t cut = inside.find_last_of('/');
    return modUtil::LowerCase(cut == std::string::npos ? inside : inside.substr(cut + 1));
}

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Files an archive holds patches in: "dehacked" with any extension, .deh and .bex
// files, and WADs, whose DEHACKED lumps count.
bool HoldsPatch(const std::string& inside) {
    const std::string base = BaseName(inside);
    return base == "dehacked" || base.rfind("dehacked.", 0) == 0 || EndsWith(base, ".deh") ||
           EndsWith(base, ".bex") || EndsWith(base, ".wad");
}

std::vector<PatchCandidate> LumpsOf(const std::string& prefix, const std::string& bytes,
                                    const PatchOrigin& origin) {
    std::vector<PatchCandidate> found;
    const auto image = wadfile::ParseWad(bytes);
    if (!image) return found;
    const std::vector<int32_t> lumps = wadfile::DehackedLumps(image->lumps);
    for (size_t k = 0; k < lumps.size(); ++k) {
        const LumpEntry& e = image->lumps[static_cast<size_t>(lumps[k])];
        PatchCandidate c;
        // A single lump is named "mod.wad:DEHACKED", several are "mod.wad:1", "mod.wad:2" and so
        // on, the same numbers Select accepts for a WAD on disk.
        c.name = prefix + ":" + (lumps.size() == 1 ? std::string("DEHACKED") : std::to_string(k + 1));
        c.where = "DEHACKED";
        c.position = lumps[k];
        c.size = e.size;
        // An empty lump stays in the list with no bytes, and its offset is not used.
        if (e.size > 0) c.bytes = bytes.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.size));
        c.origin = origin;
        c.origin.lump = lumps[k];
        found.push_back(std::move(c));
    }
    return found;
}

} // namespace

// The WAD test comes first; whatever neither test recognises is Plain.
Holder HolderOf(const std::string& bytes) {
    if (wadfile::ParseWad(bytes)) return Holder::Wad;
    if (ziparchive::LooksLikeZip(bytes)) return Holder::Archive;
    return Holder::Plain;
}

// For a plain file the list stays empty and no error is set, so the caller has to look at holder
// and use the bytes itself.
Contents PatchesIn(const std::string& path, const std::string& bytes) {
    Contents contents;
    contents.holder = HolderOf(bytes);
    if (contents.holder == Holder::Wad) {
        PatchOrigin origin{Holder::Wad, path, -1, wadfile::StampOf(bytes)};
        contents.patches = LumpsOf(path, bytes, origin);
    } else if (contents.holder == Holder::Archive) {
        // HoldsPatch is the filter for the files to read. On failure the reason stays in
        // contents.error, which Select reports before anything else.
        const auto files = ziparchive::ReadFiles(bytes, HoldsPatch, &contents.error);
        if (!files) return contents;
        const PatchOrigin origin{Holder::Archive, path, -1, {}};
        for (const ziparchive::ArchiveFile& f : *files) {
            if (EndsWith(BaseName(f.name), ".wad")) {
                for (PatchCandidate& c : LumpsOf(path + ":" + f.name, f.bytes, origin)) {
                    // The place then includes the WAD, as in "maps/a.wad:DEHACKED", so lumps of
                    // different WADs in the archive can be told apart.
                    c.where = f.name + ":" + c.where;
                    c.origin.lump = -1; // read-only: no lump to write back into
                    contents.patches.push_back(std::move(c));
                }
                continue;
            }
            PatchCandidate c;
            c.name = path + ":" + f.name;
            c.where = f.name;
            c.size = static_cast<int64_t>(f.bytes.size());
            c.bytes = f.bytes;
            c.origin = origin;
            contents.patches.push_back(std::move(c));
        }
    }
    return contents;
}

NameParts SplitPatchName(const std::string& name) {
    // A file whose own name contains ":" is taken whole.
    if (fileio::FileExists(name)) return {name, {}};
    // The holder is the longest leading part that is a file: archives name files in
    // folders, and a WAD in an archive adds a second ":".
    for (size_t cut = name.find(':'); cut != std::string::npos; cut = name.find(':', cut + 1)) {
        // Cuts are tried from left to right and the first head that is a file wins.
        // "mod.zip:a.wad:DEHACKED" gives "mod.zip" and the selector "a.wad:DEHACKED". With no such
        // head the whole name is returned and the selector is empty.
        const std::string head = name.substr(0, cut);
        if (fileio::FileExists(head)) return {head, name.substr(cut + 1)};
    }
    return {name, {}};
}

std::optional<PatchCandidate> Select(const Contents& contents, const std::string& path,
                                     const std::string& selector, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<PatchCandidate> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const std::vector<PatchCandidate>& all = contents.patches;
    if (!contents.error.empty()) return fail(path + ": " + contents.error);
    if (all.empty())
        return fail(contents.holder == Holder::Wad ? "The WAD file " + path + " holds no DEHACKED lump."
                                                   : "The archive " + path + " holds no patch.");
    if (selector.empty()) {
        // Without a selector the choice has to be clear, so several patches are an error that asks
        // for a number.
        if (all.size() == 1) return all.front();
        return fail(path + " holds " + std::to_string(all.size()) + " patches; name one as " + path + ":N.");
    }
    size_t n = 0;
    const auto [end, ec] = std::from_chars(selector.data(), selector.data() + selector.size(), n);
    // Only a selector that is a number to its last character counts as a position, from 1: "2"
    // picks all[1], while "0" fails. "2nd" goes on to the search by name.
    if (ec == std::errc() && end == selector.data() + selector.size()) {
        if (n >= 1 && n <= all.size()) return all[n - 1];
        return fail(path + " holds " + std::to_string(all.size()) + " patches, not " + selector + ".");
    }
    const auto it = std::find_if(all.begin(), all.end(), [&](const PatchCandidate& c) {
        // The full name has to match exactly, the place in any case. Where several candidates
        // share a place, the first is taken.
        return c.name == path + ":" + selector || modUtil::UpperCase(c.where) == modUtil::UpperCase(selector);
    });
    if (it != all.end()) return *it;
    return fail(path + " holds no patch " + selector + ".");
}

} // namespace patchsource
