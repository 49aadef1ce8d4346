/*
 * Unpacks chosen files from a ZIP archive held in memory, using libzip. ReadFiles wraps the
 * caller's bytes as a source, opens it read-only and copies out the entries that pass its name and
 * size tests. A failed open or read ends the whole call without a result, while unsuitable entries
 * are merely skipped.
 */
#include "resources/ZipArchive.h"

#include <zip.h>

#include <memory>

namespace ziparchive {

bool LooksLikeZip(std::string_view bytes) {
    // The second signature is the end record, with which an archive without entries begins.
    return bytes.size() >= 4 && bytes.substr(0, 2) == "PK" &&
           (bytes.substr(2, 2) == std::string_view("\3\4", 2) ||
            bytes.substr(2, 2) == std::string_view("\5\6", 2));
}

std::optional<std::vector<ArchiveFile>>
ReadFiles(std::string_view bytes, const std::function<bool(const std::string&)>& wanted, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<std::vector<ArchiveFile>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 leaves the buffer with the caller: libzip reads `bytes` in place, so they must outlive
    // the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (!source) {
        zip_error_fini(&zerr);
        return fail("The archive cannot be read.");
    }
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!raw) {
        // Only a successful open takes over the source, so it is freed here. The message is copied
        // before zip_error_fini releases it.
        zip_source_free(source);
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return fail("The archive cannot be read: " + why + ".");
    }
    zip_error_fini(&zerr);
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(raw, &zip_discard);

    std::vector<ArchiveFile> files;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) continue;
        const std::string name = st.name;
        // `wanted` is not asked about folders, whose names end in a slash.
        if (name.empty() || name.back() == '/' || !wanted(name) || st.size > kLargestFile) continue;
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), &zip_fclose);
        if (!file) return fail("The archive's file " + name + " cannot be read.");
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_uint64_t got = 0;
        while (got < st.size) {
            const zip_int64_t n = zip_fread(file.get(), data.data() + got, st.size - got);
            if (n < 0) return fail("The archive's file " + name + " cannot be read.");
            // Data ending before the stated size yields a shorter file, not a failure.
            if (n == 0) break;
            got += static_cast<zip_uint64_t>(n);
        }
        data.resize(static_cast<size_t>(got));
        files.push_back({name, std::move(data)});
    }
    return files;
}

} // namespace ziparchive
