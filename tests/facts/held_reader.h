// A folder on a slow share, for the folder list's tests on every system and
// in both windows: it reads the file system's subfolders, but the listing of
// a held folder (or, with HoldEntering, the first look at it) waits until
// the test lets it go, and then gives its answer
// even if the list told it to stop meanwhile, as a share that answers late
// would: a stale answer must be dropped by the list, not by the reader.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "ui/facts/subfolder_reader.h"

namespace velmoric::facts::testing {

class HeldReader final : public SubfolderReader {
public:
    // Holds the reads of folder (any form the list takes) from now on.
    void Hold(std::string_view folder) {
        const std::lock_guard<std::mutex> held(lock_);
        held_.push_back(FullFolderPath(folder));
    }
    // Holds the first look at folder from now on, as a share whose server
    // has gone holds the first stat: what it is stays unknown.
    void HoldEntering(std::string_view folder) {
        const std::lock_guard<std::mutex> held(lock_);
        entering_.push_back(FullFolderPath(folder));
    }
    // Holds every read from now on, from its first look at the disk.
    void HoldAll() {
        const std::lock_guard<std::mutex> held(lock_);
        all_ = true;
    }
    // The listings of folder fail, as those of a folder that may be entered
    // but not listed.
    void Fail(std::string_view folder) {
        const std::lock_guard<std::mutex> held(lock_);
        failing_.push_back(FullFolderPath(folder));
    }
    // Lets every held read go, and holds no more.
    void LetGo() {
        {
            const std::lock_guard<std::mutex> held(lock_);
            held_.clear();
            entering_.clear();
            all_ = false;
        }
        changed_.notify_all();
    }

    // How many held reads wait now.
    std::size_t Waiting() const {
        const std::lock_guard<std::mutex> held(lock_);
        return waiting_;
    }
    // The folders whose reads have started, and of those the held ones that
    // had been told to stop by the time they were let go, each sorted (the
    // threads run in any order).
    std::vector<std::string> Started() const { return Sorted(started_); }
    std::vector<std::string> Stopped() const { return Sorted(stopped_); }

    std::optional<FileIdentity> Enter(const std::string& folder, std::stop_token stop) const override {
        {
            const std::lock_guard<std::mutex> held(lock_);
            started_.push_back(folder);
        }
        WaitWhileHeld(folder, stop, entering_);
        return FileSystemSubfolders()->Enter(folder, stop);
    }

    std::optional<std::vector<std::string>> Read(const std::string& folder, std::stop_token stop) const override {
        WaitWhileHeld(folder, stop, held_);
        {
            const std::lock_guard<std::mutex> held(lock_);
            if (std::find(failing_.begin(), failing_.end(), folder) != failing_.end()) return std::nullopt;
        }
        return FileSystemSubfolders()->Read(folder, {});
    }

    // Waits (at most 30 seconds) until count held reads wait.
    bool WaitUntilWaiting(std::size_t count) const {
        std::unique_lock<std::mutex> held(lock_);
        return changed_.wait_for(held, std::chrono::seconds(30), [&] { return waiting_ >= count; });
    }

    // Waits (at most 30 seconds) until no held read waits any more.
    bool WaitUntilNoneWaits() const {
        std::unique_lock<std::mutex> held(lock_);
        return changed_.wait_for(held, std::chrono::seconds(30), [&] { return waiting_ == 0; });
    }

private:
    bool IsHeld(const std::string& folder, const std::vector<std::string>& held) const {
        return (all_ && &held == &entering_) || std::find(held.begin(), held.end(), folder) != held.end();
    }
    void WaitWhileHeld(const std::string& folder, const std::stop_token& stop, const std::vector<std::string>& list) const {
        std::unique_lock<std::mutex> held(lock_);
        if (!IsHeld(folder, list)) return;
        ++waiting_;
        changed_.notify_all();
        // Let go at the latest after a while, so that a list that waited for
        // its read would fail the test, not hang it.
        changed_.wait_for(held, std::chrono::seconds(30), [&] { return !IsHeld(folder, list); });
        --waiting_;
        if (stop.stop_requested()) stopped_.push_back(folder);
        held.unlock();
        changed_.notify_all();
    }
    std::vector<std::string> Sorted(const std::vector<std::string>& folders) const {
        const std::lock_guard<std::mutex> held(lock_);
        std::vector<std::string> sorted = folders;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> held_;
    std::vector<std::string> entering_;
    std::vector<std::string> failing_;
    bool all_ = false;
    mutable std::size_t waiting_ = 0;
    mutable std::vector<std::string> started_;
    mutable std::vector<std::string> stopped_;
};

}  // namespace velmoric::facts::testing
