/*
 * Turns folder names into row texts and runs the folder list's two-step read. ShownName picks a
 * text for one name: ASCII as it is, UTF-8 through Visible, code page 932 decoded and marked, or
 * else invalid bytes by code. ShownNames then sets apart siblings that read alike. FolderModel
 * keeps the current Place and the last one opened in full. Open resets the current Place and
 * begins a read, which TakeRead hands out once. SubfolderRead::Run gives a first answer with the
 * identity and a second with the subfolders, and TakeAnswer then Settle fold each into the Place
 * or restore the one before.
 */
#include "ui/facts/folder_model.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/path.h"
#include "core/user_texts.h"
#include "core/utf8.h"
#include "core/visible.h"
#include "ui/facts/folder_list_texts.h"

namespace velmoric::facts {

namespace {

// Whether name is UTF-8 throughout: no byte that NextCharacter gives back as
// U+FFFD on its own.
bool IsUtf8(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        // NextCharacter moves at past one character; a U+FFFD spanning one byte marks a byte that
        // starts no valid sequence, while a U+FFFD written in the name spans three bytes and
        // passes.
        if (NextCharacter(name, at) == U'\uFFFD' && at - start == 1) return false;
    }
    return true;
}

// A byte by its code: "<0x90>".
void AppendByteCode(std::string& text, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += "<0x";
    // High nibble, then low: 0x90 gives '9' and '0', so "<0x90>".
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
    text += '>';
}

// The name's UTF-8 characters as they are and each byte beyond them by its
// code.
std::string ByCode(std::string_view name) {
    std::string text;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        if (NextCharacter(name, at) == U'\uFFFD' && at - start == 1) {
            // Valid characters are copied as they are and only stray bytes are coded: 'a' followed
            // by 0x90 gives "a<0x90>".
            AppendByteCode(text, static_cast<unsigned char>(name[start]));
        } else {
            text.append(name.substr(start, at - start));
        }
    }
    return text;
}

// Every byte of the name by its code.
std::string AllBytes(std::string_view name) {
    std::string text;
    // Even valid UTF-8 goes by code here: "é" (0xC3 0xA9) gives "<0xC3><0xA9>".
    for (const char c : name) AppendByteCode(text, static_cast<unsigned char>(c));
    return text;
}

std::string ChainText(std::string_view folder, bool root) {
    if (root) return ShownName(folder);
    // With no separator rfind gives npos, and npos + 1 wraps to 0, so the whole text is shown.
    return ShownName(folder.substr(folder.rfind(kPathSeparator) + 1));
}

}  // namespace

std::string ShownName(std::string_view name) {
    // Most names: printable ASCII, shown as they are.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(name);
    if (IsUtf8(name)) return Visible(name);
    // Tried only for names that are not UTF-8, so a valid UTF-8 name never gets the mark.
    if (const std::optional<std::string> text = Cp932Text(name)) {
        std::string shown = Visible(*text);
        shown.append(kCp932Mark);
        return shown;
    }
    return Visible(ByCode(name));
}

std::vector<std::string> ShownNames(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    texts.reserve(names.size());
    bool allAsTheyAre = true;
    for (const std::string& name : names) {
        texts.push_back(ShownName(name));
        allAsTheyAre = allAsTheyAre && texts.back() == name;
    }
    // Names of one folder differ, and so do texts that are the names.
    if (allAsTheyAre) return texts;
    // Rows that read alike, by their text.
    const auto alike = [&texts] {
        std::map<std::string_view, std::vector<std::size_t>> rows;
        // The map's keys view texts, so the lambda is run afresh after texts change; each group
        // lists its rows in ascending order.
        for (std::size_t i = 0; i < texts.size(); ++i) rows[texts[i]].push_back(i);
        std::vector<std::vector<std::size_t>> groups;
        for (auto& [text, group] : rows) {
            if (group.size() > 1) groups.push_back(std::move(group));
        }
        return groups;
    };
    // Almost never: the names are looked at again only when two read alike.
    std::vector<std::vector<std::size_t>> groups = alike();
    if (groups.empty()) return texts;
    for (const auto& group : groups) {
        for (const std::size_t i : group) {
            // A name shown as it is keeps its text, and only the other rows of its group get their
            // bytes, so the plain name stays readable.
            if (texts[i] == names[i]) continue;
            texts[i].push_back(' ');
            texts[i].append(AllBytes(names[i]));
        }
    }
    // Each pass numbers the second and later rows of every group " (2)", " (3)" and so on. It
    // repeats because a numbered text may now match another row's text, such as a folder already
    // named "a (2)".
    for (groups = alike(); !groups.empty(); groups = alike()) {
        for (const auto& group : groups) {
            for (std::size_t n = 1; n < group.size(); ++n) {
                std::string& text = texts[group[n]];
                text.append(" (");
                text.append(DigitsOf(n + 1));
                text.push_back(')');
            }
        }
    }
    return texts;
}

SubfolderRead::SubfolderRead(std::shared_ptr<const SubfolderReader> reader, NameOrder order, std::string folder,
                             std::shared_ptr<LatestRead<FolderAnswer>::Ticket> ticket)
    : reader_(std::move(reader)), order_(std::move(order)), folder_(std::move(folder)), ticket_(std::move(ticket)) {}

void SubfolderRead::Run(const std::function<void(std::uint64_t number)>& post) const {
    // One stop token serves both reader calls, so a read dropped after Enter also stops Read.
    const std::stop_token stop = ticket_->StopToken();
    FolderAnswer answer;
    answer.identity = reader_->Enter(folder_, stop);
    // No folder: nothing more to find.
    answer.complete = !answer.identity;
    // The first answer goes as a copy because answer is filled in further. Give returning false
    // means the list has dropped the read, and nothing more is read.
    if (!ticket_->Give(answer, post) || answer.complete) return;
    answer.subfolders = reader_->Read(folder_, stop);
    if (answer.subfolders) {
        order_(*answer.subfolders, stop);
        // Made here, not on the window's thread.
        answer.texts = ShownNames(*answer.subfolders);
    }
    answer.complete = true;
    // complete is set, so TakeAnswer ends the wait on this answer.
    ticket_->Give(std::move(answer), post);
}

FolderModel::FolderModel(std::shared_ptr<const SubfolderReader> reader, NameOrder order)
    : reader_(reader ? std::move(reader) : FileSystemSubfolders()),
      order_(order ? std::move(order) : SystemNameOrder()) {}

FolderModel::Choice FolderModel::Choose(std::string_view path, std::string& folder) const {
    folder = FullFolderPath(path);
    if (folder.empty()) return Choice::Refused;
    // Compared through SameFolder rather than by text; with no folder shown nothing is Current.
    if (!shown_.path.empty() && SameFolder(folder, shown_.path)) return Choice::Current;
    return Choice::Other;
}

void FolderModel::Open(std::string folder) {
    // Only a folder opened in full is one to go back to.
    if (!reads_.Waiting()) before_ = std::move(shown_);
    shown_ = Place{};
    shown_.chain = FolderChain(folder);
    // Index 0 is the root, shown whole; every other chain folder is shown by its last component.
    for (std::size_t i = 0; i < shown_.chain.size(); ++i) shown_.chainTexts.push_back(ChainText(shown_.chain[i], i == 0));
    shown_.path = std::move(folder);
    typeAhead_.Clear();
    // Begin starts a new wait, and resetting handedOut_ lets TakeRead hand out the new read.
    reads_.Begin();
    handedOut_ = false;
}

std::optional<SubfolderRead> FolderModel::TakeRead() {
    if (handedOut_ || !reads_.Waiting()) return std::nullopt;
    handedOut_ = true;
    return SubfolderRead(reader_, order_, shown_.path, reads_.Current());
}

std::optional<FolderAnswer> FolderModel::TakeAnswer(std::uint64_t number) {
    std::optional<FolderAnswer> answer = reads_.TakeSoFar(number);
    // Finish runs only on the complete answer, so Reading stays true between Entered and Opened.
    if (answer && answer->complete) reads_.Finish();
    return answer;
}

FolderModel::Settled FolderModel::Settle(FolderAnswer answer) {
    if (!answer.complete) {
        shown_.identity = answer.identity;
        return Settled::Entered;
    }
    if (!answer.identity) {
        // before_ is emptied after use, so a second refusal in a row leaves the list with no
        // folder.
        shown_ = std::move(before_);
        before_ = Place{};
        typeAhead_.Clear();
        return Settled::Refused;
    }
    shown_.identity = answer.identity;
    shown_.listable = answer.subfolders.has_value();
    if (answer.subfolders) {
        // Texts are remade when they do not match the names one for one, as for an answer made
        // without them.
        if (answer.texts.size() != answer.subfolders->size()) answer.texts = ShownNames(*answer.subfolders);
        shown_.subfolderTexts = std::move(answer.texts);
        shown_.subfolders = std::move(*answer.subfolders);
    }
    return Settled::Opened;
}

std::string_view FolderModel::TextAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index < shown_.chain.size()) return shown_.chainTexts[index];
    // Rows below the chain index the subfolders once the chain's length is subtracted.
    return shown_.subfolderTexts[index - shown_.chain.size()];
}

std::string FolderModel::FolderAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index < shown_.chain.size()) return shown_.chain[index];
    return JoinFolderPath(shown_.path, shown_.subfolders[index - shown_.chain.size()]);
}

// Chain row i is drawn at depth i, and every subfolder row at the chain's length: with chain "/",
// "/home", "/home/a", rows 0 to 2 get 0 to 2 and row 3 onward gets 3.
int FolderModel::DepthAt(int row) const { return std::min(row, static_cast<int>(shown_.chain.size())); }

int FolderModel::TypedRow(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs) {
    const std::string& prefix = typeAhead_.Add(text, nowMs, pauseMs);
    for (std::size_t i = 0; i < shown_.subfolderTexts.size(); ++i) {
        // Only subfolder rows are searched, and the index is shifted past the chain to give a list
        // row.
        if (StartsWithTyped(shown_.subfolderTexts[i], prefix)) return static_cast<int>(shown_.chain.size() + i);
    }
    return -1;
}

}  // namespace velmoric::facts
