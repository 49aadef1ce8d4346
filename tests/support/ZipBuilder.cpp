/*
 * Builds a ZIP archive on disk from name and content pairs held in memory, replacing a file
 * already at that path.
 */
#include "support/ZipBuilder.h"

#include <zip.h>

bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : files) {
        // libzip reads the data when the archive is closed; `files` outlives that.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the source once zip_file_add succeeds, so it is freed by hand only
            // when adding failed.
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
