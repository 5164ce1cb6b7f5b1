// Where each window keeps the presenter that shows its messages: the
// standard message box, or whatever a test has put in its place.
#pragma once

#include <utility>

namespace velmoric::facts {

// Presenter is a std::function of the toolkit's message box.
template <typename Presenter>
class PresenterSlot {
public:
    explicit PresenterSlot(Presenter standard) : standard_(standard), current_(std::move(standard)) {}

    // Puts presenter in place and returns the one it replaces. An empty
    // presenter brings back the standard one.
    Presenter Replace(Presenter presenter) {
        if (!presenter) presenter = standard_;
        return std::exchange(current_, std::move(presenter));
    }

    // A copy, so that a presenter may replace itself while it runs.
    Presenter Current() const { return current_; }

private:
    Presenter standard_;
    Presenter current_;
};

}  // namespace velmoric::facts
