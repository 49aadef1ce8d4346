/*
 * Loads a WAD's header and directory once and then reads lump data on demand from the file, which
 * stays open. OpenWad checks everything in local variables before it fills the members, then
 * builds the cleaned names, the name index and the sprite index from the directory. Lookups give
 * lump numbers, which the reading methods turn into offsets and sizes. ReadLump and SeekLump share
 * one stream, so each call moves the position the other left.
 */
#include "resources/clsWad.h"

#include "core/ByteReader.h"
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "resources/WadDirectory.h"

#include <algorithm>
#include <limits>

std::string clsWad::CleanLumpName(std::string_view name) {
    return modUtil::CleanName(name);
}

void clsWad::CloseWad() {
    file_.reset();
    typeTag_ = "PWAD";
    lastLump_ = -1;
    directoryOffset_ = 0;
    fileName_.clear();
    fileSize_ = 0;
    directory_.clear();
    spriteIndex_.clear();
    cleanNames_.clear();
    nameIndex_.clear();
}

void clsWad::OpenWad(const std::string& fileName) {
    if (!fileio::FileExists(fileName)) return;
    // Closing comes before the checks, and the members are set only after the last one, so a
    // rejected file leaves the instance closed, not half filled or still on the previous WAD.
    if (isOpen()) CloseWad();

    auto file = std::make_unique<std::ifstream>(fileName, std::ios::binary);
    if (!*file) return;
    file->seekg(0, std::ios::end);
    const int64_t fileSize = static_cast<int64_t>(file->tellg());
    if (fileSize < wadfile::kHeaderSize) return;

    std::string header(wadfile::kHeaderSize, '\0');
    file->seekg(0);
    if (!file->read(header.data(), wadfile::kHeaderSize)) return;
    const auto head = wadfile::ParseHeader(header, fileSize);
    if (!head) return;

    // Multiplied in 64 bits, so that a large count cannot overflow.
    const int64_t dirLength = int64_t{head->count} * wadfile::kEntrySize;
    std::string dirBytes(static_cast<size_t>(dirLength), '\0');
    file->seekg(head->directoryOffset);
    if (dirLength > 0 && !file->read(dirBytes.data(), dirLength)) return;
    auto directory = wadfile::ParseEntries(dirBytes, head->count, fileSize);
    if (!directory) return;

    typeTag_ = head->tag;
    directoryOffset_ = head->directoryOffset;
    // A WAD without lumps gives -1 here, which makes validLump refuse every number.
    lastLump_ = head->count - 1;
    fileName_ = fileName;
    fileSize_ = fileSize;
    file_ = std::move(file);
    directory_ = std::move(*directory);
    cleanNames_.reserve(directory_.size());
    nameIndex_.reserve(directory_.size());
    for (int32_t i = 0; i <= lastLump_; ++i) {
        cleanNames_.push_back(CleanLumpName(directory_[static_cast<size_t>(i)].name));
        nameIndex_.emplace(cleanNames_.back(), i); // keeps the first
    }
    // Needs cleanNames_ and lastLump_, so it runs last.
    CreateSpriteIndex();
}

std::string clsWad::ReadLump(int32_t lump) {
    if (!validLump(lump) || !file_) return {};
    const LumpEntry& entry = directory_[static_cast<size_t>(lump)];
    if (entry.size <= 0) return {};
    std::string bytes(static_cast<size_t>(entry.size), '\0');
    // An earlier read that hit the end of the file leaves the stream failed, and seeking and
    // reading would then do nothing.
    file_->clear();
    file_->seekg(entry.offset);
    file_->read(bytes.data(), entry.size);
    bytes.resize(static_cast<size_t>(file_->gcount()));
    file_->clear();
    return bytes;
}

// The stream still belongs to this instance: the pointer dies when the WAD is closed or another is
// opened, and the next ReadLump or SeekLump moves its position.
std::istream* clsWad::SeekLump(int32_t lump) {
    if (!validLump(lump) || !file_) return nullptr;
    file_->clear();
    file_->seekg(directory_[static_cast<size_t>(lump)].offset);
    return file_.get();
}

int32_t clsWad::WadType() const {
    if (typeTag_ == "IWAD") return 0;
    if (typeTag_ == "PWAD") return 1;
    return -1;
}

// Changes only the tag in memory, not the file; other numbers leave it as it was.
void clsWad::WadType(int32_t type) {
    if (type == 0)
        typeTag_ = "IWAD";
    else if (type == 1)
        typeTag_ = "PWAD";
}

std::string clsWad::lumpName(int32_t lump) const {
    return validLump(lump) ? cleanNames_[static_cast<size_t>(lump)] : std::string();
}

int32_t clsWad::LumpSize(int32_t lump) const {
    return validLump(lump) ? directory_[static_cast<size_t>(lump)].size : 0;
}

int32_t clsWad::LumpOffset(int32_t lump) const {
    return validLump(lump) ? directory_[static_cast<size_t>(lump)].offset : 0;
}

int32_t clsWad::WadSize() const {
    return static_cast<int32_t>(std::min<int64_t>(fileSize_, std::numeric_limits<int32_t>::max()));
}

int32_t clsWad::NumForName(const std::string& name) const {
    // Only the key is upper-cased, so a lump stored in lower case is never found.
    const auto it = nameIndex_.find(modUtil::UpperCase(modUtil::TrimSpaces(name)));
    return it == nameIndex_.end() ? -1 : it->second;
}

// Compares the stored names, which hold eight characters, so `sprite` must be four characters long
// and in the same case. A lump may serve two rotations: TROOA2A8 is found for "TROO" with "A2" as
// well as with "A8". The lowest-numbered match wins.
int32_t clsWad::NumForSprite(const std::string& sprite, const std::string& frameRotation) const {
    for (const int32_t lump : spriteIndex_) {
        const std::string_view name = directory_[static_cast<size_t>(lump)].name;
        if (name.substr(0, 4) == sprite &&
            (name.substr(4, 2) == frameRotation || name.substr(6, 2) == frameRotation))
            return lump;
    }
    return -1;
}

// Lists the lumps between the first start marker and the first end marker, without the markers. An
// end marker ahead of any start leaves the index empty; with no end marker it runs to the last
// lump.
void clsWad::CreateSpriteIndex() {
    spriteIndex_.clear();
    bool inside = false;
    for (int32_t i = 0; i <= lastLump_; ++i) {
        const std::string& n = cleanNames_[static_cast<size_t>(i)];
        if (n == "SS_START" || n == "S_START")
            inside = true;
        else if (n == "SS_END" || n == "S_END")
            break;
        else if (inside)
            spriteIndex_.push_back(i);
    }
}
