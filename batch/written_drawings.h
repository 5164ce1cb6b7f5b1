// The drawings a run has written, by the file each is on its disk, with the
// row that wrote it: a later row that would write one of them again (by the
// same name, or by another name of the same file) is refused.
//
// A file is kept by its identity (FileIdentity) and, for a disk that
// numbers a file anew for each spelling of its name or once the system has
// let go of it, by its stamp (its device, size and times) and the class of
// its name (the names that may be one name on a disk that folds case), all
// as 64- and 32-bit digests. It holds 24 bytes a drawing, less than a row of
// the list takes, in room made once for the rows the list can have: newest
// entries in a short unsorted run, older ones sorted by identity, merged in
// place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/file_identity.h"

namespace velmoric::batch {

class WrittenDrawings {
public:
    // Room for rows drawings.
    explicit WrittenDrawings(std::size_t rows);

    // The row of the run that wrote this file, or 0 when none did.
    std::size_t RowOf(const FileIdentity& file) const;
    // The row of the run that wrote a file of this stamp under a name of
    // this class, or 0 (looked through one by one: asked only of a file
    // changed since the run's first drawing).
    std::size_t RowOfStamp(std::uint64_t stamp, std::uint32_t nameClass) const;
    // Row wrote the file, in place of whatever stood there.
    void Wrote(std::size_t row, const FileIdentity& written, std::uint64_t stamp = 0, std::uint32_t nameClass = 0);

private:
    struct Entry {
        std::uint64_t file;   // digest of the identity
        std::uint64_t stamp;  // digest of the stamp
        std::uint32_t nameClass;
        std::uint32_t row;
    };
    static bool Before(const Entry& a, const Entry& b) { return a.file < b.file; }
    static std::uint64_t Key(const FileIdentity& file);

    // The entry of the file, or nullptr.
    Entry* Find(std::uint64_t file);
    const Entry* Find(std::uint64_t file) const;
    void MergeRecent();

    std::vector<Entry> sorted_;
    std::vector<Entry> recent_;
};

// A digest of 64-bit values, for the keys above.
std::uint64_t Digest(std::initializer_list<std::uint64_t> values);

}  // namespace velmoric::batch
