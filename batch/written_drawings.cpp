#include "batch/written_drawings.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmoric::batch {

namespace {

// Entries kept unsorted before they are merged into the sorted ones.
constexpr std::size_t kRecent = 64;

}  // namespace

WrittenDrawings::WrittenDrawings(std::size_t rows) {
    sorted_.reserve(rows);
    recent_.reserve(kRecent);
}

std::int64_t WrittenDrawings::VolumeIndex(std::uint64_t volume) const {
    const auto found = std::find(volumes_.begin(), volumes_.end(), volume);
    return found == volumes_.end() ? -1 : found - volumes_.begin();
}

const WrittenDrawings::Entry* WrittenDrawings::Find(const FileIdentity& file) const {
    const std::int64_t volume = VolumeIndex(file.device);
    if (volume < 0) return nullptr;
    const Entry key{file.file, file.fileHigh, static_cast<std::uint32_t>(volume), 0};
    for (const Entry& entry : recent_) {
        if (!Before(entry, key) && !Before(key, entry)) return &entry;
    }
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), key, Before);
    if (found != sorted_.end() && !Before(key, *found)) return &*found;
    return nullptr;
}

WrittenDrawings::Entry* WrittenDrawings::Find(const FileIdentity& file) {
    return const_cast<Entry*>(std::as_const(*this).Find(file));
}

std::size_t WrittenDrawings::RowOf(const FileIdentity& file) const {
    const Entry* entry = Find(file);
    return entry != nullptr ? entry->row : 0;
}

void WrittenDrawings::Wrote(std::size_t row, const FileIdentity& written) {
    // A row beyond what 32 bits count is named as the last they count.
    const auto shown = static_cast<std::uint32_t>(std::min<std::size_t>(row, std::numeric_limits<std::uint32_t>::max()));
    // The drawing of an earlier row, written again.
    if (Entry* again = Find(written)) {
        again->row = shown;
        return;
    }
    std::int64_t volume = VolumeIndex(written.device);
    if (volume < 0) {
        volume = static_cast<std::int64_t>(volumes_.size());
        volumes_.push_back(written.device);
    }
    recent_.push_back({written.file, written.fileHigh, static_cast<std::uint32_t>(volume), shown});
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
