// The drive list's rows as both windows could show them, without either
// toolkit: each root by its short text at once ("c:", "/media/usb"), and its
// label beside it ("c: [Windows]") once a reading thread has brought it.
// Nothing is read from a disk while the window is made: each root is read
// off the window's thread (TakeReads hands the reads to the window, which
// runs each on a thread of its choosing and brings its row and number back
// to its own thread), one read a root, so that a sleeping disk or a share
// that no longer answers holds back no other root. A read may find that its
// root is no place for files (on Linux, a single file mounted in a
// container); the window then takes the row out. A root whose read never
// answers keeps its row as it was; a read the list has dropped (the window
// closed) is dropped here, however late its answer comes. Roots, texts and
// labels are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/facts/drive_label_reader.h"
#include "ui/facts/latest_read.h"

namespace velmoric::facts {

using DriveLabel = std::optional<std::string>;

// What a row shows: the short text, and a label that is there in brackets
// after a space.
std::string LabelledText(std::string_view shortText, const DriveLabel& label);

// What an answer taken on the window's thread does to its row.
enum class RowChange {
    // Nothing: the answer was no longer waited for, or brought no label.
    None,
    // The row's text has changed: its label came.
    Text,
    // The root is no place for files: the window takes the row out.
    Gone,
};

// One read of a root, run on a thread of the window's choosing. It holds
// nothing of the list, so it may outlive it.
class DriveLabelRead {
public:
    std::size_t Row() const { return row_; }
    const std::string& Root() const { return root_; }
    // Reads the root; then, unless the list has dropped the read meanwhile,
    // keeps the answer for the list and calls post with the row and the
    // read's number, which the window brings to its own thread and hands to
    // DriveLabels::TakeAnswer. post runs under the read's lock and never
    // after the list has dropped the read, so it may name the window.
    void Run(const std::function<void(std::size_t row, std::uint64_t number)>& post) const;

private:
    friend class DriveLabels;
    DriveLabelRead(std::shared_ptr<const DriveLabelReader> reader, std::string root, std::size_t row,
                   std::shared_ptr<LatestRead<DriveAnswer>::Ticket> ticket);

    std::shared_ptr<const DriveLabelReader> reader_;
    std::string root_;
    std::size_t row_;
    std::shared_ptr<LatestRead<DriveAnswer>::Ticket> ticket_;
};

class DriveLabels {
public:
    // Reads through reader (the system's when empty).
    explicit DriveLabels(std::shared_ptr<const DriveLabelReader> reader = {});
    DriveLabels(const DriveLabels&) = delete;
    DriveLabels& operator=(const DriveLabels&) = delete;

    // The rows: each root and the short text it shows until its label
    // comes (the two of the same length). Reads before are dropped, and a
    // read of each root is waited for. A row keeps its number while the
    // list shows it, whichever rows the window takes out.
    void Show(std::vector<std::string> roots, std::vector<std::string> shortTexts);

    // A root mounted since: a row of its own at the end, whose read is
    // waited for. Gives its row.
    std::size_t Add(std::string root, std::string shortText);
    // A root that has gone: its read is no longer waited for.
    void Forget(std::size_t row);
    // Which row holds root, among those not forgotten; Count() for none.
    std::size_t RowOf(std::string_view root) const;

    // The reads of the rows, each once: nothing for a row whose read has
    // been handed out.
    std::vector<DriveLabelRead> TakeReads();
    // Whether any row's read is still waited for.
    bool Reading() const;
    // On the window's thread, for the row and number a read posted: what
    // changes in the row. Only the read waited for changes anything: a root
    // that is no place for files is Gone, a label brought changes the Text.
    // The wait for the row ends either way.
    RowChange TakeAnswer(std::size_t row, std::uint64_t number);
    // Drops every read still waited for; the window calls it as it closes.
    void Close();

    std::size_t Count() const { return roots_.size(); }
    // What row shows; empty beyond the list.
    std::string TextAt(std::size_t row) const;

private:
    std::shared_ptr<const DriveLabelReader> reader_;
    std::vector<std::string> roots_;
    std::vector<std::string> shortTexts_;
    std::vector<DriveLabel> labels_;
    std::vector<std::unique_ptr<LatestRead<DriveAnswer>>> reads_;
    // Whether each row's read has been handed out, and whether it is gone.
    std::vector<bool> handedOut_;
    std::vector<bool> gone_;
};

}  // namespace velmoric::facts
