#pragma once
// Read access to one WAD file: header, lump directory, sprite index and lump bytes.
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct LumpEntry {
    int32_t offset = 0;
    int32_t size = 0;
    std::string name; // exactly eight characters as stored, NULs included
};

class clsWad {
public:
    clsWad() = default;
    ~clsWad() { CloseWad(); }
    clsWad(const clsWad&) = delete;
    clsWad& operator=(const clsWad&) = delete;

    // Opens a WAD; a missing file changes nothing. A file that is not a WAD leaves the
    // instance closed; so does one that lies about itself: a negative lump count, a
    // directory outside the file, or a lump of negative size or whose data runs past the
    // end of the file (lumps of size 0 may carry any offset, nothing is read for them).
    void OpenWad(const std::string& fileName);
    // The lump's bytes; empty for -1 or a number outside the directory. Should the file
    // have shrunk since it was opened, only the bytes still there are returned.
    std::string ReadLump(int32_t lump);
    std::string ReadLumpString(int32_t lump) { return ReadLump(lump); }
    // The open file positioned at the lump's data, or null for a number outside the
    // directory. Reads through it stay inside the file.
    std::istream* SeekLump(int32_t lump);
    int32_t WadType() const;    // 0 IWAD, 1 PWAD, -1 otherwise
    void WadType(int32_t type); // 0 sets IWAD, 1 PWAD
    const std::string& WadFileName() const { return fileName_; }
    std::string WadLumps() const { return std::to_string(lastLump_); }
    // Numbers outside the directory give "", 0 and 0.
    std::string lumpName(int32_t lump) const;
    int32_t LumpSize(int32_t lump) const;
    int32_t LumpOffset(int32_t lump) const;
    int32_t WadSize() const; // 0 when closed
    // The lowest-numbered lump whose cleaned name equals the trimmed, upper-cased key.
    int32_t NumForName(const std::string& name) const;
    int32_t NumForSprite(const std::string& sprite, const std::string& frameRotation) const;
    void CreateSpriteIndex();

    bool isOpen() const { return file_ != nullptr; }
    const std::vector<LumpEntry>& directory() const { return directory_; }
    const std::vector<int32_t>& spriteIndex() const { return spriteIndex_; }

private:
    void CloseWad();
    static std::string CleanLumpName(std::string_view name);
    bool validLump(int32_t lump) const { return lump >= 0 && lump <= lastLump_; }

    std::vector<LumpEntry> directory_;
    std::string typeTag_ = "PWAD";
    int32_t lastLump_ = -1;
    int32_t directoryOffset_ = 0;
    std::string fileName_;
    std::unique_ptr<std::ifstream> file_;
    int64_t fileSize_ = 0;
    std::vector<int32_t> spriteIndex_;
    // The cleaned names, and cleaned name -> lowest lump number carrying it, built once
    // per open so lookups need not clean every stored name again.
    std::vector<std::string> cleanNames_;
    std::unordered_map<std::string, int32_t> nameIndex_;
};
