#include "ui/facts/folder_model.h"

#include <algorithm>
#include <utility>

#include "core/path.h"

namespace velmoric::facts {

SubfolderRead::SubfolderRead(std::shared_ptr<const SubfolderReader> reader, NameOrder order, std::string folder,
                             std::shared_ptr<LatestRead<Subfolders>::Ticket> ticket)
    : reader_(std::move(reader)), order_(std::move(order)), folder_(std::move(folder)), ticket_(std::move(ticket)) {}

void SubfolderRead::Run(const std::function<void(std::uint64_t number)>& post) const {
    const std::stop_token stop = ticket_->StopToken();
    std::optional<Subfolders> names = reader_->Read(folder_, stop);
    // A folder that cannot be read shows no subfolders.
    if (!names) names.emplace();
    order_(*names, stop);
    ticket_->Give(std::move(*names), post);
}

FolderModel::FolderModel(std::shared_ptr<const SubfolderReader> reader, NameOrder order)
    : reader_(reader ? std::move(reader) : FileSystemSubfolders()),
      order_(order ? std::move(order) : SystemNameOrder()) {}

FolderModel::Choice FolderModel::Choose(std::string_view path, std::string& folder) const {
    folder = FullFolderPath(path);
    if (folder.empty()) return Choice::Refused;
    if (!path_.empty() && SameFolder(folder, path_)) return Choice::Current;
    return reader_->CanOpen(folder) ? Choice::Other : Choice::Refused;
}

void FolderModel::Open(std::string folder) {
    chain_ = FolderChain(folder);
    subfolders_.clear();
    path_ = std::move(folder);
    typeAhead_.Clear();
    reads_.Begin();
    handedOut_ = false;
}

std::optional<SubfolderRead> FolderModel::TakeRead() {
    if (handedOut_ || !reads_.Waiting()) return std::nullopt;
    handedOut_ = true;
    return SubfolderRead(reader_, order_, path_, reads_.Current());
}

std::optional<Subfolders> FolderModel::TakeAnswer(std::uint64_t number) { return reads_.Take(number); }

std::string_view FolderModel::TextAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index >= chain_.size()) return subfolders_[index - chain_.size()];
    const std::string& folder = chain_[index];
    if (index == 0) return folder;
    return std::string_view(folder).substr(folder.rfind(kPathSeparator) + 1);
}

std::string FolderModel::FolderAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index < chain_.size()) return chain_[index];
    return JoinFolderPath(path_, subfolders_[index - chain_.size()]);
}

int FolderModel::DepthAt(int row) const { return std::min(row, static_cast<int>(chain_.size())); }

int FolderModel::TypedRow(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs) {
    const std::string& prefix = typeAhead_.Add(text, nowMs, pauseMs);
    for (std::size_t i = 0; i < subfolders_.size(); ++i) {
        if (StartsWithTyped(subfolders_[i], prefix)) return static_cast<int>(chain_.size() + i);
    }
    return -1;
}

}  // namespace velmoric::facts
