/*
 * Gives the fuzz targets a temporary folder, made on first use, file writes into it, and one way
 * to stop the run. A folder or file that cannot be made ends the process through Fail, so callers
 * get a usable path without checking for errors.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz {
namespace {

struct Scratch {
    std::string folder;
    Scratch() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "z3fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("cannot create a scratch folder");
        folder = pattern + "/";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

} // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.folder;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only then is noticed too.
    out.close();
    if (!out) Fail("cannot write " + path);
    return path;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ EXPECTATION FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
