#pragma once
// Read access to one WAD file: header, lump directory, sprite index and lump bytes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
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

    // Opens a WAD; a missing file changes nothing, a file that is not a WAD (or whose
    // directory or lumps lie outside the file) leaves the instance closed.
    void OpenWad(const std::string& fileName);
    // The lump's bytes; empty for -1 or a number outside the directory.
    std::string ReadLump(int32_t lump);
    std::string ReadLumpString(int32_t lump) { return ReadLump(lump); }
    int32_t WadType() const;       // 0 IWAD, 1 PWAD, -1 otherwise
    void WadType(int32_t type);    // 0 sets IWAD, 1 PWAD
    const std::string& WadFileName() const { return fileName_; }
    std::string WadLumps() const { return std::to_string(lastLump_); }
    std::string lumpName(int32_t lump) const;
    int32_t LumpSize(int32_t lump) const;
    int32_t LumpOffset(int32_t lump) const;
    int32_t WadSize() const;
    int32_t NumForName(const std::string& name) const;
    int32_t NumForSprite(const std::string& sprite, const std::string& frameRotation) const;
    void CreateSpriteIndex();

    bool isOpen() const { return lastLump_ >= 0 || !fileName_.empty(); }
    const std::vector<LumpEntry>& directory() const { return directory_; }
    const std::vector<int32_t>& spriteIndex() const { return spriteIndex_; }

private:
    void CloseWad();

    std::vector<LumpEntry> directory_;
    std::string typeTag_ = "PWAD";
    int32_t lastLump_ = -1;
    int32_t directoryOffset_ = 0;
    std::string fileName_;
    std::unique_ptr<std::ifstream> file_;
    int64_t fileSize_ = 0;
    std::vector<int32_t> spriteIndex_;
};
