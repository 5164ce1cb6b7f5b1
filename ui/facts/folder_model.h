// The folder list as both windows show it, without either toolkit: the chain
// of folders from the root down to the current folder, each shown open and
// one step further in, then the current folder's subfolders in order one
// step below it. Paths and names are UTF-8, with the system's separators.
//
// A folder chosen shows its chain at once; its subfolders are read off the
// window's thread (TakeRead hands the read to the window, which runs it on a
// thread of its choosing and brings the read's number back to its own
// thread), and come in with TakeAnswer. A read of a folder the list has left
// is dropped here, however late its answer comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/facts/latest_read.h"
#include "ui/facts/subfolder_reader.h"
#include "ui/facts/type_ahead.h"

namespace velmoric::facts {

using Subfolders = std::vector<std::string>;

// One read of a folder's subfolders, run on a thread of the window's
// choosing. It holds nothing of the list, so it may outlive it.
class SubfolderRead {
public:
    const std::string& Folder() const { return folder_; }
    // Reads and orders the subfolders; then, unless the list has left the
    // folder meanwhile, keeps them for the list and calls post with the
    // read's number, which the window brings to its own thread and hands to
    // FolderModel::TakeAnswer. post runs under the read's lock and never
    // after the list has dropped the read, so it may name the window.
    void Run(const std::function<void(std::uint64_t number)>& post) const;

private:
    friend class FolderModel;
    SubfolderRead(std::shared_ptr<const SubfolderReader> reader, NameOrder order, std::string folder,
                  std::shared_ptr<LatestRead<Subfolders>::Ticket> ticket);

    std::shared_ptr<const SubfolderReader> reader_;
    NameOrder order_;
    std::string folder_;
    std::shared_ptr<LatestRead<Subfolders>::Ticket> ticket_;
};

class FolderModel {
public:
    // Reads through reader (the file system's when empty) and puts the names
    // in order (the system's when empty).
    explicit FolderModel(std::shared_ptr<const SubfolderReader> reader = {}, NameOrder order = {});
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;

    // The full path of the current folder; empty until one is opened.
    const std::string& Path() const { return path_; }

    // What opening path (absolute, or relative to the working folder) does:
    // nothing for one that does not exist or cannot be listed, nothing for
    // the current folder, else it leads to folder (its full form).
    enum class Choice { Refused, Current, Other };
    Choice Choose(std::string_view path, std::string& folder) const;
    // Makes folder, as Choose gave it, the current folder: its chain, no
    // subfolders yet, a new read waited for (a read for the folder before is
    // dropped), and the typed prefix started again.
    void Open(std::string folder);

    // The read of the current folder's subfolders, once: nothing when it has
    // been handed out already or none is waited for.
    std::optional<SubfolderRead> TakeRead();
    // Whether the current folder's subfolders are still waited for.
    bool Reading() const { return reads_.Waiting(); }
    // On the window's thread, for the number a read posted: its subfolders,
    // when it is the read waited for (none when the folder could not be
    // read); the wait ends, and ShowSubfolders puts them in. Nothing for a
    // read the list has left.
    std::optional<Subfolders> TakeAnswer(std::uint64_t number);
    // Puts the subfolders that TakeAnswer gave below the chain.
    void ShowSubfolders(Subfolders subfolders) { subfolders_ = std::move(subfolders); }
    // Drops the read waited for; the window calls it as it closes.
    void Close() { reads_.Drop(); }

    // The rows, top to bottom: the chain, then the subfolders.
    const std::vector<std::string>& Chain() const { return chain_; }
    const Subfolders& SubfolderNames() const { return subfolders_; }
    int Count() const { return static_cast<int>(chain_.size() + subfolders_.size()); }
    bool InChain(int row) const { return row >= 0 && static_cast<std::size_t>(row) < chain_.size(); }
    // What row shows: the root whole ("/", "C:\"), any other folder by its
    // name. Empty for a row beyond the list.
    std::string_view TextAt(int row) const;
    // The full path of the folder in row; empty beyond the list.
    std::string FolderAt(int row) const;
    // How far in row is drawn: 0 for the root, one more for each step down;
    // the subfolders one step below the current folder.
    int DepthAt(int row) const;

    // Adds text typed at nowMs to the prefix (TypeAhead: a pause of pauseMs
    // starts a new one) and gives the row of the first subfolder whose name
    // starts with it, letter case and width aside; -1 when none does.
    int TypedRow(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs);

private:
    std::shared_ptr<const SubfolderReader> reader_;
    NameOrder order_;
    std::string path_;
    std::vector<std::string> chain_;
    Subfolders subfolders_;
    LatestRead<Subfolders> reads_;
    // Whether the read waited for has been handed to the window.
    bool handedOut_ = false;
    TypeAhead typeAhead_;
};

}  // namespace velmoric::facts
