// Reads that run off the window's thread and whose answers the window takes
// only while it still waits for them. Each read begins with a ticket; a new
// read, or the window's end, drops the ticket before it: its reader is told
// to stop, and its answer is neither handed over nor taken, however late it
// comes. What brings an answer to the window's thread (a queued call, a
// posted message) carries only the ticket's number, so that a message that
// arrives after the window has moved on names a read it no longer knows.
//
// Toolkit-free: the folder list's subfolders use it, and any other list that
// reads something slow (a drive's label) can.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace velmoric::facts {

template <typename Answer>
class LatestRead {
public:
    // One read's ticket, shared by the window and the thread that reads.
    class Ticket {
    public:
        std::uint64_t Number() const { return number_; }
        // Stop is requested once the window no longer wants the answer.
        std::stop_token StopToken() const { return stop_.get_token(); }

        // On the reading thread: keeps answer for the window and calls
        // post(Number()), which brings the number to the window's thread,
        // both under the ticket's lock, unless the ticket has been dropped;
        // then nothing is kept or posted and it returns false. The window
        // drops its tickets before it goes, so post may name the window.
        template <typename Post>
        bool Give(Answer answer, Post&& post) {
            const std::lock_guard<std::mutex> held(lock_);
            if (stop_.stop_requested()) return false;
            answer_ = std::move(answer);
            post(number_);
            return true;
        }

    private:
        friend class LatestRead;
        explicit Ticket(std::uint64_t number) : number_(number) {}

        const std::uint64_t number_;
        std::stop_source stop_;
        std::mutex lock_;
        std::optional<Answer> answer_;
    };

    LatestRead() = default;
    LatestRead(const LatestRead&) = delete;
    LatestRead& operator=(const LatestRead&) = delete;
    ~LatestRead() { Drop(); }

    // Drops the ticket waited for, if any, and begins the next one.
    std::shared_ptr<Ticket> Begin() {
        Drop();
        ticket_ = std::shared_ptr<Ticket>(new Ticket(++issued_));
        return ticket_;
    }

    // Drops the ticket waited for: its reader is told to stop, and what it
    // gives is neither posted nor taken.
    void Drop() {
        if (!ticket_) return;
        {
            const std::lock_guard<std::mutex> held(ticket_->lock_);
            ticket_->stop_.request_stop();
        }
        ticket_.reset();
    }

    // Whether an answer is waited for.
    bool Waiting() const { return ticket_ != nullptr; }
    // The ticket waited for, or none.
    const std::shared_ptr<Ticket>& Current() const { return ticket_; }

    // On the window's thread, when number has been posted: the answer, if
    // number is the ticket waited for; the wait then ends. Nothing for the
    // number of a dropped ticket.
    std::optional<Answer> Take(std::uint64_t number) {
        if (!ticket_ || ticket_->number_ != number) return std::nullopt;
        std::optional<Answer> answer;
        {
            const std::lock_guard<std::mutex> held(ticket_->lock_);
            answer = std::move(ticket_->answer_);
        }
        ticket_.reset();
        return answer;
    }

    // The same for a ticket that gives more than once (a first answer, then
    // a fuller one): what it gave last and nobody has taken yet, while the
    // wait goes on; Finish ends it. Nothing for the number of a dropped
    // ticket, or when nothing new was given.
    std::optional<Answer> TakeSoFar(std::uint64_t number) {
        if (!ticket_ || ticket_->number_ != number) return std::nullopt;
        const std::lock_guard<std::mutex> held(ticket_->lock_);
        return std::exchange(ticket_->answer_, std::nullopt);
    }
    // Ends the wait for the ticket waited for, as Take does with the answer:
    // its reader is not told to stop.
    void Finish() { ticket_.reset(); }

private:
    std::shared_ptr<Ticket> ticket_;
    std::uint64_t issued_ = 0;
};

}  // namespace velmoric::facts
