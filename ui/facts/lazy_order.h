// How a folder list puts a large folder's subfolders in order: sorting ten
// thousand names by the file manager's rules takes longer than showing the
// window, while a list shows only the first screenful of them at once. So
// the first kRowsOrderedFirst items and the last one (a list of rows of one
// height measures its last) are put in place at once, and the others once
// the list has been drawn, or as soon as one of them is read. Everything
// after the first rows is at least as late in the order as they are, so the
// rest is ordered on its own; an item is only ever read in its final place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmoric::facts {

// More rows than a screen of the folder list holds.
inline constexpr std::size_t kRowsOrderedFirst = 64;

// Items in the order of Less, put in it lazily. Each list gives it its own
// comparison, which must be a strict total order (ties broken) so that the
// order is the same however it is reached.
template <typename T, typename Less>
class LazyOrder {
public:
    explicit LazyOrder(Less less = Less()) : less_(std::move(less)) {}

    // Takes items and puts the first screenful, and the last, in place.
    void Reset(std::vector<T> items) {
        items_ = std::move(items);
        ordered_ = std::min(kRowsOrderedFirst, items_.size());
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(ordered_);
        std::partial_sort(items_.begin(), first, items_.end(), less_);
        if (first != items_.end()) std::iter_swap(std::max_element(first, items_.end(), less_), items_.end() - 1);
    }

    std::size_t size() const { return items_.size(); }

    // The item in place i, in its final place.
    const T& at(std::size_t i) const {
        if (i >= ordered_ && i + 1 != items_.size()) Finish();
        return items_[i];
    }

    // Puts every item in its place; the list calls it once it has been drawn.
    void Finish() const {
        if (Finished()) return;
        // The last one is in its place already.
        std::sort(items_.begin() + static_cast<std::ptrdiff_t>(ordered_), items_.end() - 1, less_);
        ordered_ = items_.size();
    }

    bool Finished() const { return ordered_ + 1 >= items_.size(); }

private:
    Less less_;
    mutable std::vector<T> items_;
    // items_[0, ordered_) and the last item are in their final places.
    mutable std::size_t ordered_ = 0;
};

}  // namespace velmoric::facts
