/*
 * Keeps the drive list's rows in parallel vectors indexed by row (root, short text, label, read,
 * handed-out and gone flags), which Show resets and Add grows by one. Each row owns a LatestRead
 * whose Begin starts a wait. TakeReads wraps each waiting row in a DriveLabelRead that carries its
 * ticket, and the number that read posts comes back through TakeAnswer, which turns the answer
 * into a RowChange. Forget and Close drop reads without removing rows, so row numbers stay as they
 * are.
 */
#include "ui/facts/drive_labels.h"

#include <utility>

namespace velmoric::facts {

std::string LabelledText(std::string_view shortText, const DriveLabel& label) {
    std::string text(shortText);
    // An empty label counts as none, so no bare " []" appears; "c:" with "Windows" gives "c:
    // [Windows]".
    if (label && !label->empty()) {
        text += " [";
        text += *label;
        text += ']';
    }
    return text;
}

DriveLabelRead::DriveLabelRead(std::shared_ptr<const DriveLabelReader> reader, std::string root, std::size_t row,
                               std::shared_ptr<LatestRead<DriveAnswer>::Ticket> ticket)
    : reader_(std::move(reader)), root_(std::move(root)), row_(row), ticket_(std::move(ticket)) {}

void DriveLabelRead::Run(const std::function<void(std::size_t row, std::uint64_t number)>& post) const {
    // The reader gets the ticket's stop token, so a read the list drops meanwhile may give up
    // early.
    DriveAnswer answer = reader_->Read(root_, ticket_->StopToken());
    ticket_->Give(std::move(answer), [&](std::uint64_t number) { post(row_, number); });
}

DriveLabels::DriveLabels(std::shared_ptr<const DriveLabelReader> reader)
    : reader_(reader ? std::move(reader) : SystemDriveLabels()) {}

void DriveLabels::Show(std::vector<std::string> roots, std::vector<std::string> shortTexts) {
    Close();
    roots_ = std::move(roots);
    shortTexts_ = std::move(shortTexts);
    // Short texts are padded with empty strings or cut to the roots' count, so every row index is
    // valid in both.
    shortTexts_.resize(roots_.size());
    labels_.assign(roots_.size(), std::nullopt);
    // Each row keeps its reads from one Show to the next, so that the number
    // of a read dropped by this one is never that of a read waited for.
    while (reads_.size() < roots_.size()) reads_.push_back(std::make_unique<LatestRead<DriveAnswer>>());
    // Reads beyond the new count stay as Close dropped them; Add takes them up again.
    for (std::size_t row = 0; row < roots_.size(); ++row) reads_[row]->Begin();
    handedOut_.assign(roots_.size(), false);
    gone_.assign(roots_.size(), false);
}

std::size_t DriveLabels::Add(std::string root, std::string shortText) {
    const std::size_t row = roots_.size();
    roots_.push_back(std::move(root));
    shortTexts_.push_back(std::move(shortText));
    labels_.emplace_back();
    // An earlier, longer Show leaves a read at this index, and the new row reuses it so its
    // numbering carries on.
    if (reads_.size() <= row) reads_.push_back(std::make_unique<LatestRead<DriveAnswer>>());
    reads_[row]->Begin();
    handedOut_.push_back(false);
    gone_.push_back(false);
    return row;
}

void DriveLabels::Forget(std::size_t row) {
    if (row >= roots_.size()) return;
    // The row stays in every vector, only marked gone, so later rows keep their numbers; RowOf
    // skips it.
    reads_[row]->Drop();
    gone_[row] = true;
}

std::size_t DriveLabels::RowOf(std::string_view root) const {
    for (std::size_t row = 0; row < roots_.size(); ++row) {
        if (!gone_[row] && roots_[row] == root) return row;
    }
    return roots_.size();
}

std::vector<DriveLabelRead> DriveLabels::TakeReads() {
    std::vector<DriveLabelRead> reads;
    for (std::size_t row = 0; row < roots_.size(); ++row) {
        // A row is handed out at most once per wait: only Show or Add clears its flag.
        if (handedOut_[row] || !reads_[row]->Waiting()) continue;
        handedOut_[row] = true;
        reads.push_back(DriveLabelRead(reader_, roots_[row], row, reads_[row]->Current()));
    }
    return reads;
}

bool DriveLabels::Reading() const {
    for (const auto& read : reads_) {
        if (read->Waiting()) return true;
    }
    return false;
}

RowChange DriveLabels::TakeAnswer(std::size_t row, std::uint64_t number) {
    if (row >= roots_.size()) return RowChange::None;
    std::optional<DriveAnswer> answer = reads_[row]->Take(number);
    if (!answer) return RowChange::None;
    // Gone wins over any label the same answer carries.
    if (!answer->placeForFiles) return RowChange::Gone;
    if (!answer->label || answer->label->empty()) return RowChange::None;
    labels_[row] = std::move(answer->label);
    return RowChange::Text;
}

void DriveLabels::Close() {
    for (const auto& read : reads_) read->Drop();
}

std::string DriveLabels::TextAt(std::size_t row) const {
    if (row >= roots_.size()) return {};
    return LabelledText(shortTexts_[row], labels_[row]);
}

}  // namespace velmoric::facts
