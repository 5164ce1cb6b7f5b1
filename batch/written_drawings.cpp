#include "batch/written_drawings.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmoric::batch {

namespace {

// Entries kept unsorted before they are merged into the sorted ones.
constexpr std::size_t kRecent = 64;

std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

std::uint64_t Digest(std::initializer_list<std::uint64_t> values) {
    std::uint64_t digest = 0;
    for (const std::uint64_t value : values) digest = Mix(digest ^ Mix(value));
    return digest;
}

WrittenDrawings::WrittenDrawings(std::size_t rows) {
    sorted_.reserve(rows);
    recent_.reserve(kRecent);
}

std::uint64_t WrittenDrawings::Key(const FileIdentity& file) { return Digest({file.device, file.file, file.fileHigh}); }

const WrittenDrawings::Entry* WrittenDrawings::Find(std::uint64_t file) const {
    for (const Entry& entry : recent_) {
        if (entry.file == file) return &entry;
    }
    const Entry key{file, 0, 0, 0};
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), key, Before);
    if (found != sorted_.end() && found->file == file) return &*found;
    return nullptr;
}

WrittenDrawings::Entry* WrittenDrawings::Find(std::uint64_t file) {
    return const_cast<Entry*>(std::as_const(*this).Find(file));
}

std::size_t WrittenDrawings::RowOf(const FileIdentity& file) const {
    const Entry* entry = Find(Key(file));
    return entry != nullptr ? entry->row : 0;
}

std::size_t WrittenDrawings::RowOfStamp(std::uint64_t stamp, std::uint32_t nameClass) const {
    for (const std::vector<Entry>* entries : {&recent_, &sorted_}) {
        for (const Entry& entry : *entries) {
            if (entry.stamp == stamp && entry.nameClass == nameClass) return entry.row;
        }
    }
    return 0;
}

void WrittenDrawings::Wrote(std::size_t row, const FileIdentity& written, std::uint64_t stamp,
                            std::uint32_t nameClass) {
    // A row beyond what 32 bits count is named as the last they count.
    const auto shown = static_cast<std::uint32_t>(std::min<std::size_t>(row, std::numeric_limits<std::uint32_t>::max()));
    const std::uint64_t file = Key(written);
    // The drawing of an earlier row, written again.
    if (Entry* again = Find(file)) {
        *again = {file, stamp, nameClass, shown};
        return;
    }
    recent_.push_back({file, stamp, nameClass, shown});
    if (recent_.size() == kRecent) MergeRecent();
}

// Merges the recent entries into the sorted ones from the back, in the
// sorted entries' own room.
void WrittenDrawings::MergeRecent() {
    std::sort(recent_.begin(), recent_.end(), Before);
    std::size_t older = sorted_.size();
    std::size_t newer = recent_.size();
    sorted_.resize(older + newer);
    for (std::size_t to = sorted_.size(); newer > 0;) {
        if (older > 0 && Before(recent_[newer - 1], sorted_[older - 1])) {
            sorted_[--to] = sorted_[--older];
        } else {
            sorted_[--to] = recent_[--newer];
        }
    }
    recent_.clear();
}

}  // namespace velmoric::batch
