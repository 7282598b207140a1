#pragma once
// One memory budget for a run. Every kind with nibblers holds its picture, a rotated copy of it
// per heading and a frame cell per heading and frame (nibbler_sheets.hpp), so a large picture at
// many headings can take gigabytes. The start-up estimates what the run will hold before it
// builds anything, and when that passes the budget it gives up, in this order:
//   1. headings of the largest looks (a look is a picture as the kinds showing it share it): the
//      largest look is halved, or cut just enough, and then the next largest, down to 4 headings;
//   2. then the picture of the largest look at 4 headings, replaced by the built-in picture.
// A kind whose look has fewer headings makes nibblers with that heading count: they turn as if
// numberOfAngles said so, which keeps every formula exact with no mapping of headings. The
// screen-sized surfaces (desktop, back buffer, eaten layer) count towards the budget but are
// never reduced; the built-in look is never reduced either (at most 360 headings: 54 MB).
#include <cstdint>
#include <string>
#include <vector>

#include "kinds/kinds.hpp"

namespace nib {

inline constexpr std::uint64_t kRunMemoryBudget = std::uint64_t{512} * 1024 * 1024;
inline constexpr std::int16_t kFewestHeadings = 4;

// What a look holds at `headings`: the picture, the strips and the frame cells, each cell with
// its bookkeeping (a cell of a 1 x 1 frame costs far more than its pixels).
std::uint64_t lookBytes(std::int32_t pictureWidth, std::int32_t pictureHeight, const StripLayout& layout,
                        std::int32_t headings);

struct BudgetLook {
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    StripLayout layout;
    bool builtIn = false;  // the built-in picture: never reduced
};

struct BudgetPlan {
    std::vector<std::int16_t> headings;  // per look: its heading count; 0 when replaced
    std::vector<bool> replaced;          // per look: shows the built-in picture instead
    bool builtInAdded = false;           // a replacement brought in the built-in look
    std::uint64_t wanted = 0;            // the estimate as the settings ask
    std::uint64_t planned = 0;           // the estimate after the plan
    bool reduced() const { return wanted != planned; }
};

// The plan for `looks` at `headings` each, with `fixedBytes` (the screen-sized surfaces) always
// held, within `budget`. When even the plan passes the budget (a huge screen), it holds as little
// as it can: every picture but the built-in one replaced.
BudgetPlan planLooks(const std::vector<BudgetLook>& looks, std::int16_t headings, std::uint64_t fixedBytes,
                     std::uint64_t budget);

// "1.5 GB", "745 MB", "12 KB": sizes for messages.
std::string byteCount(std::uint64_t bytes);

}  // namespace nib
