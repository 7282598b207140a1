/*
 * Keeps the held inhibitors in a vector in the order they were added. add hands out cookies from a
 * running counter, and remove and removeOwner match entries by the caller's bus name.
 */
#include "idle/inhibitors.hpp"

#include <algorithm>

namespace nib::idle {

std::uint32_t InhibitorBook::add(std::string owner, std::string application, std::string reason) {
    const auto held = [this](std::uint32_t cookie) {
        return std::any_of(held_.begin(), held_.end(), [cookie](const Inhibitor& i) { return i.cookie == cookie; });
    };
    while (next_ == 0 || held(next_)) ++next_;  // after 2^32 cookies the count wraps
    held_.push_back({next_, std::move(owner), std::move(application), std::move(reason)});
    // Moves the counter past the returned cookie, so the next search starts one higher.
    return next_++;
}

bool InhibitorBook::remove(std::string_view owner, std::uint32_t cookie) {
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const Inhibitor& i) { return i.cookie == cookie && i.owner == owner; });
    if (it == held_.end()) return false;
    held_.erase(it);
    return true;
}

std::size_t InhibitorBook::removeOwner(std::string_view owner) {
    return std::erase_if(held_, [&](const Inhibitor& i) { return i.owner == owner; });
}

}  // namespace nib::idle
