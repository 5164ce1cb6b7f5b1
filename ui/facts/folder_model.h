// The folder list as both windows show it, without either toolkit: the chain
// of folders from the root down to the current folder, each shown open and
// one step further in, then the current folder's subfolders in order one
// step below it. Paths and names are the system's (UTF-8 on Windows, bytes
// on Linux), with the system's separators; what a row shows is UTF-8 text
// made from its name (ShownNames).
//
// A folder chosen shows its chain at once; whether it is a folder at all,
// what it is on its disk and its subfolders are found off the window's
// thread (TakeRead hands the read to the window, which runs it on a thread
// of its choosing and brings the read's number back to its own thread), and
// come in with TakeAnswer and Settle. Until then the folder is being opened:
// a drawing goes into no folder the list does not know. A folder found to be
// none takes the list back to the folder before. A read of a folder the list
// has left is dropped here, however late its answer comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_identity.h"
#include "ui/facts/latest_read.h"
#include "ui/facts/subfolder_reader.h"
#include "ui/facts/type_ahead.h"

namespace velmoric::facts {

using Subfolders = std::vector<std::string>;

// What the text of a row shows for a folder's name: a name that is UTF-8 as
// it is, its control characters (a line break) by their code points
// (Visible); a name that is not, in code page 932 where it reads so, marked
// with kCp932Mark, and otherwise its bytes beyond UTF-8 by their codes
// ("<0x90>").
std::string ShownName(std::string_view name);
// The texts of sibling folders' rows, in their order: ShownName of each, and
// where two would read alike, the names that are not shown as they are
// followed by their bytes by code, and, should two still read alike, by a
// number, so that no two rows of the list read alike.
std::vector<std::string> ShownNames(const std::vector<std::string>& names);

// What a read of a folder has found: first what the folder is, then, in a
// second answer, its subfolders too.
struct FolderAnswer {
    // What the folder is on its disk; nothing when it is no folder one may
    // enter (gone, a file, not permitted), or nothing is there.
    std::optional<FileIdentity> identity;
    // Its subfolders, in order; nothing when it cannot be listed.
    std::optional<Subfolders> subfolders;
    // What their rows show (ShownNames), in the same order.
    std::vector<std::string> texts;
    // Whether the read has ended: the subfolders are as they will be.
    bool complete = false;
};

// One read of a folder, run on a thread of the window's choosing. It holds
// nothing of the list, so it may outlive it.
class SubfolderRead {
public:
    const std::string& Folder() const { return folder_; }
    // Finds what the folder is and, unless the list has left the folder
    // meanwhile, keeps that for the list and calls post with the read's
    // number, which the window brings to its own thread and hands to
    // FolderModel::TakeAnswer; then, for a folder, reads and orders its
    // subfolders and does the same with the whole answer. post runs under
    // the read's lock and never after the list has dropped the read, so it
    // may name the window.
    void Run(const std::function<void(std::uint64_t number)>& post) const;

private:
    friend class FolderModel;
    SubfolderRead(std::shared_ptr<const SubfolderReader> reader, NameOrder order, std::string folder,
                  std::shared_ptr<LatestRead<FolderAnswer>::Ticket> ticket);

    std::shared_ptr<const SubfolderReader> reader_;
    NameOrder order_;
    std::string folder_;
    std::shared_ptr<LatestRead<FolderAnswer>::Ticket> ticket_;
};

class FolderModel {
public:
    // Reads through reader (the file system's when empty) and puts the names
    // in order (the system's when empty).
    explicit FolderModel(std::shared_ptr<const SubfolderReader> reader = {}, NameOrder order = {});
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;

    // The full path of the current folder, the one shown or being opened;
    // empty when the list has none.
    const std::string& Path() const { return shown_.path; }
    // What the current folder was on its disk when it was opened; nothing
    // until that is known (Opening) or when the list has none. A drawing
    // goes only into a folder the list knows so.
    const std::optional<FileIdentity>& Identity() const { return shown_.identity; }

    // What opening path (absolute, or relative to the working folder) does,
    // by its text alone: nothing for a path that cannot be made full,
    // nothing for the current folder, else it leads to folder (its full
    // form).
    enum class Choice { Refused, Current, Other };
    Choice Choose(std::string_view path, std::string& folder) const;
    // Makes folder, as Choose gave it, the current folder, being opened: its
    // chain, no subfolders yet, a new read waited for (a read for the folder
    // before is dropped), and the typed prefix started again.
    void Open(std::string folder);

    // The read of the current folder, once: nothing when it has been handed
    // out already or none is waited for.
    std::optional<SubfolderRead> TakeRead();
    // Whether the current folder's read is waited for: what it is, or its
    // subfolders.
    bool Reading() const { return reads_.Waiting(); }
    // Whether what the current folder is, is still waited for.
    bool Opening() const { return reads_.Waiting() && !shown_.identity; }
    // On the window's thread, for the number a read posted: what it has
    // found, when it is the read waited for and has found more since; Settle
    // puts it in. Nothing for a read the list has left.
    std::optional<FolderAnswer> TakeAnswer(std::uint64_t number);
    // What an answer did: the folder is known, its subfolders still to come
    // (Entered); its subfolders, if it could be listed, are below its chain
    // and the read has ended (Opened); or it was no folder, and the list is
    // back on the folder before, or on none (Refused).
    enum class Settled { Entered, Opened, Refused };
    Settled Settle(FolderAnswer answer);
    // Whether the current folder's subfolders could be listed (true while
    // it is being opened).
    bool Listable() const { return shown_.listable; }
    // Drops the read waited for; the window calls it as it closes.
    void Close() { reads_.Drop(); }

    // The rows, top to bottom: the chain, then the subfolders.
    const std::vector<std::string>& Chain() const { return shown_.chain; }
    const Subfolders& SubfolderNames() const { return shown_.subfolders; }
    int Count() const { return static_cast<int>(shown_.chain.size() + shown_.subfolders.size()); }
    bool InChain(int row) const { return row >= 0 && static_cast<std::size_t>(row) < shown_.chain.size(); }
    // What row shows (ShownNames): the root whole ("/", "C:\"), any other
    // folder by its name. Empty for a row beyond the list.
    std::string_view TextAt(int row) const;
    // The full path of the folder in row; empty beyond the list.
    std::string FolderAt(int row) const;
    // How far in row is drawn: 0 for the root, one more for each step down;
    // the subfolders one step below the current folder.
    int DepthAt(int row) const;

    // Adds text typed at nowMs to the prefix (TypeAhead: a pause of pauseMs
    // starts a new one) and gives the row of the first subfolder whose text
    // starts with it, letter case and width aside; -1 when none does.
    int TypedRow(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs);

private:
    // A folder as the list shows it.
    struct Place {
        std::string path;
        std::vector<std::string> chain;
        std::vector<std::string> chainTexts;
        Subfolders subfolders;
        std::vector<std::string> subfolderTexts;
        std::optional<FileIdentity> identity;
        bool listable = true;
    };

    std::shared_ptr<const SubfolderReader> reader_;
    NameOrder order_;
    Place shown_;
    // The last folder opened in full, to go back to when the folder being
    // opened turns out to be none.
    Place before_;
    LatestRead<FolderAnswer> reads_;
    // Whether the read waited for has been handed to the window.
    bool handedOut_ = false;
    TypeAhead typeAhead_;
};

}  // namespace velmoric::facts
