// Drives that answer slowly, for the drive list's tests on every system and
// in both windows: each root has the label the test gives it (none by
// default) and is a place for files unless the test says otherwise, but a
// read of a held root waits until the test lets it go, as a disk that has
// spun down to sleep or a share whose server has gone takes seconds to
// answer, and then answers even if the list told it to stop meanwhile: a
// stale answer must be dropped by the list, not by the reader.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "ui/facts/drive_label_reader.h"

namespace velmoric::facts::testing {

class HeldLabelReader final : public DriveLabelReader {
public:
    // root ("D:\", "/media/usb") has label from now on.
    void Label(const std::string& root, const std::string& label) {
        const std::lock_guard<std::mutex> held(lock_);
        labels_[root] = label;
    }
    // root is no place for files from now on (a single file mounted).
    void NoPlaceForFiles(const std::string& root) {
        const std::lock_guard<std::mutex> held(lock_);
        noFiles_.push_back(root);
    }
    // Holds the reads of root from now on.
    void Hold(const std::string& root) {
        const std::lock_guard<std::mutex> held(lock_);
        held_.push_back(root);
    }
    // Lets the held reads of root go, and holds it no more.
    void LetGo(const std::string& root) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            held_.erase(std::remove(held_.begin(), held_.end(), root), held_.end());
        }
        changed_.notify_all();
    }
    // Lets every held read go, and holds no more.
    void LetGo() {
        {
            const std::lock_guard<std::mutex> held(lock_);
            held_.clear();
        }
        changed_.notify_all();
    }

    // How many held reads wait now, and how many reads have ended.
    std::size_t Waiting() const {
        const std::lock_guard<std::mutex> held(lock_);
        return waiting_;
    }
    std::size_t Ended() const {
        const std::lock_guard<std::mutex> held(lock_);
        return ended_;
    }

    DriveAnswer Read(const std::string& root, std::stop_token) const override {
        std::unique_lock<std::mutex> held(lock_);
        if (IsHeld(root)) {
            ++waiting_;
            changed_.notify_all();
            // Let go at the latest after a while, so that a list that waited
            // for its label would fail the test, not hang it.
            changed_.wait_for(held, std::chrono::seconds(30), [&] { return !IsHeld(root); });
            --waiting_;
        }
        ++ended_;
        changed_.notify_all();
        DriveAnswer answer;
        if (const auto label = labels_.find(root); label != labels_.end()) answer.label = label->second;
        answer.placeForFiles = std::find(noFiles_.begin(), noFiles_.end(), root) == noFiles_.end();
        return answer;
    }

    // Waits (at most 30 seconds) until count held reads wait.
    bool WaitUntilWaiting(std::size_t count) const {
        std::unique_lock<std::mutex> held(lock_);
        return changed_.wait_for(held, std::chrono::seconds(30), [&] { return waiting_ >= count; });
    }
    // Waits (at most 30 seconds) until count reads have ended.
    bool WaitUntilEnded(std::size_t count) const {
        std::unique_lock<std::mutex> held(lock_);
        return changed_.wait_for(held, std::chrono::seconds(30), [&] { return ended_ >= count; });
    }

private:
    bool IsHeld(const std::string& root) const { return std::find(held_.begin(), held_.end(), root) != held_.end(); }

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::string> labels_;
    std::vector<std::string> held_;
    std::vector<std::string> noFiles_;
    mutable std::size_t waiting_ = 0;
    mutable std::size_t ended_ = 0;
};

}  // namespace velmoric::facts::testing
