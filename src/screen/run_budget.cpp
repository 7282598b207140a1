/*
 * Estimates the memory each look's rotated strips need and plans, under a byte budget, how many
 * headings each look gets or whether the built-in nibbler replaces it. lookBytes models the source
 * picture plus, for each heading, a rotated copy and its per-frame cells. planLooks repeatedly
 * takes the currently largest look from a max-heap, skipping entries that have gone stale, and
 * shrinks or replaces it until the total fits. byteCount formats a size for messages.
 */
#include "screen/run_budget.hpp"

#include <algorithm>
#include <cstdio>
#include <queue>
#include <utility>

#include "graphics/builtin_pictures.hpp"

namespace nib {
namespace {

constexpr std::uint64_t kPixelBytes = 4;
// A frame cell's own size, its four vectors and what the allocator adds to each (measured: a
// run of 1 x 1 frames holds about 250 bytes a cell).
constexpr std::uint64_t kCellBookkeeping = 256;

std::uint64_t lookBytesAt(const BudgetLook& look, std::int32_t headings) {
    return lookBytes(look.pictureWidth, look.pictureHeight, look.layout, headings);
}

}  // namespace

// Example: a 32 x 32 picture holding 2 frames of 16 x 16 gives picture 4096, cell 2048 + 128 + 256
// = 2432, per heading 4096 + 2 x 2432 = 8960, and with 16 headings 4096 + 16 x 8960 = 147456.
// Negative sizes count as 0, and the frame count as at least 1.
std::uint64_t lookBytes(std::int32_t pictureWidth, std::int32_t pictureHeight, const StripLayout& layout,
                        std::int32_t headings) {
    const std::uint64_t picture = static_cast<std::uint64_t>(std::max(pictureWidth, 0)) *
                                  static_cast<std::uint64_t>(std::max(pictureHeight, 0)) * kPixelBytes;
    const std::uint64_t frameHeight = static_cast<std::uint64_t>(std::max<std::int32_t>(layout.frameHeight, 0));
    const std::uint64_t frameWidth = static_cast<std::uint64_t>(std::max<std::int32_t>(layout.frameWidth, 0));
    const std::uint64_t cell = 2 * frameWidth * frameHeight * kPixelBytes + 2 * frameHeight * 4 + kCellBookkeeping;
    const std::uint64_t perHeading =
        picture + static_cast<std::uint64_t>(std::max<std::int32_t>(layout.frames, 1)) * cell;
    return picture + static_cast<std::uint64_t>(std::max(headings, 0)) * perHeading;
}

BudgetPlan planLooks(const std::vector<BudgetLook>& looks, std::int16_t headings, std::uint64_t fixedBytes,
                     std::uint64_t budget) {
    BudgetPlan plan;
    plan.headings.assign(looks.size(), headings);
    plan.replaced.assign(looks.size(), false);
    const bool builtInPresent = std::any_of(looks.begin(), looks.end(), [](const BudgetLook& l) { return l.builtIn; });
    const Surface& builtIn = builtinNibbler();
    const BudgetLook builtInLook{builtIn.width(), builtIn.height(), *stripLayout(builtIn.width(), builtIn.height()),
                                 true};

    std::uint64_t total = fixedBytes;
    // The largest look first; entries whose size has changed since they were queued are stale.
    std::priority_queue<std::pair<std::uint64_t, std::size_t>> largest;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const std::uint64_t bytes = lookBytesAt(looks[i], headings);
        total += bytes;
        // Built-in looks are never queued, so they are never shrunk or replaced.
        if (!looks[i].builtIn) largest.push({bytes, i});
    }
    plan.wanted = total;

    while (total > budget && !largest.empty()) {
        const auto [bytes, i] = largest.top();
        largest.pop();
        const std::int16_t h = plan.headings[i];
        // A look that was already replaced, or whose size no longer matches its current headings
        // (it was shrunk after this entry was queued), is skipped.
        if (plan.replaced[i] || bytes != lookBytesAt(looks[i], h)) continue;
        if (h > kFewestHeadings) {
            // Bytes grow by the same amount with every heading.
            const std::uint64_t perHeading = bytes - lookBytesAt(looks[i], h - 1);
            const std::uint64_t excess = total - budget;
            // A ceiling division: an excess of 20000 with 8960 per heading drops 3 headings; at 16
            // headings that gives justEnough 13, h / 2 is 8, so the look keeps
            // max(kFewestHeadings, 13, 8).
            const std::uint64_t drop = perHeading == 0 ? 0 : (excess + perHeading - 1) / perHeading;
            const std::int32_t justEnough =
                drop >= static_cast<std::uint64_t>(h) ? 0 : h - static_cast<std::int32_t>(drop);
            // Each step keeps at least half the headings, so shrinking happens gradually and the
            // look is queued again with its new size.
            const auto fewer = static_cast<std::int16_t>(std::max<std::int32_t>({kFewestHeadings, justEnough, h / 2}));
            const std::uint64_t after = lookBytesAt(looks[i], fewer);
            total -= bytes - after;
            plan.headings[i] = fewer;
            largest.push({after, i});
        } else {
            total -= bytes;
            plan.replaced[i] = true;
            plan.headings[i] = 0;
            // The built-in look is counted once, at the full heading count, and only when none of
            // the looks already is one.
            if (!builtInPresent && !plan.builtInAdded) {
                plan.builtInAdded = true;
                total += lookBytesAt(builtInLook, headings);
            }
        }
    }
    // This can still exceed the budget when every queued look has been replaced or none could be
    // queued.
    plan.planned = total;
    return plan;
}

// Divides by 1024 up to TB: 900 gives "900 bytes", 1536 gives "1.5 KB" and 20480 gives "20 KB";
// values below 10 keep one decimal.
std::string byteCount(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else {
        std::snprintf(text, sizeof text, value < 10.0 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    }
    return text;
}

}  // namespace nib
