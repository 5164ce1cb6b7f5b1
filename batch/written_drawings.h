// The drawings a run has written, by the file each is on its disk
// (FileIdentity), with the row that
// wrote it: a later row that writes one of them again (by the same name, or
// by another name of the same file) replaces it, and says so.
//
// It holds 24 bytes a drawing, less than a row of the list takes, in room
// made once for the rows the list can have: newest entries in a short
// unsorted run, older ones sorted, merged in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/file_identity.h"

namespace velmoric::batch {

class WrittenDrawings {
public:
    // Room for rows drawings.
    explicit WrittenDrawings(std::size_t rows);

    // The row of the run that wrote this file, or 0 when none did.
    std::size_t RowOf(const FileIdentity& file) const;
    // Row wrote the file, in place of whatever stood there.
    void Wrote(std::size_t row, const FileIdentity& written);

private:
    struct Entry {
        std::uint64_t file;
        std::uint64_t fileHigh;
        std::uint32_t volume;  // index into volumes_
        std::uint32_t row;
    };
    static bool Before(const Entry& a, const Entry& b) {
        if (a.volume != b.volume) return a.volume < b.volume;
        return a.file != b.file ? a.file < b.file : a.fileHigh < b.fileHigh;
    }

    // The entry of the file, or nullptr.
    Entry* Find(const FileIdentity& file);
    const Entry* Find(const FileIdentity& file) const;
    // The index of the volume, or -1 when no drawing was written on it.
    std::int64_t VolumeIndex(std::uint64_t volume) const;
    void MergeRecent();

    std::vector<std::uint64_t> volumes_;  // a run has one or a few
    std::vector<Entry> sorted_;
    std::vector<Entry> recent_;
};

}  // namespace velmoric::batch
