#include "base/kept_failure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nib {
namespace {

TEST(KeptFailure, WorkThatSucceedsLeavesNothingKept) {
    KeptFailure kept;
    int calls = 0;
    EXPECT_TRUE(kept.run([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept.failed());
    EXPECT_EQ(kept.what(), "");
    EXPECT_NO_THROW(kept.rethrow());
    EXPECT_FALSE(kept.keep(nullptr));
    EXPECT_FALSE(kept.failed());
}

// Only the first failure is kept: later ones arise from the first (a window gone, a list
// emptied) and would hide its cause. It stays kept once rethrown, for the callbacks that run
// while the program unwinds.
TEST(KeptFailure, KeepsTheFirstFailureAndRethrowsItAfterwards) {
    KeptFailure kept;
    EXPECT_FALSE(kept.run([] { throw std::runtime_error("X11: the window is gone"); }));
    EXPECT_FALSE(kept.run([] { throw std::logic_error("a later one"); }));
    EXPECT_FALSE(kept.keep(std::make_exception_ptr(std::runtime_error("and another"))));
    EXPECT_TRUE(kept.failed());
    EXPECT_EQ(kept.what(), "X11: the window is gone");
    EXPECT_THROW(
        {
            try {
                kept.rethrow();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "X11: the window is gone");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_TRUE(kept.failed());
    EXPECT_THROW(kept.rethrow(), std::runtime_error);
}

TEST(KeptFailure, AnythingThrownIsKeptEvenWhenItIsNoStandardException) {
    KeptFailure kept;
    EXPECT_FALSE(kept.run([] { throw 42; }));
    EXPECT_EQ(kept.what(), "an unexpected error");
    EXPECT_THROW(kept.rethrow(), int);
    EXPECT_EQ(KeptFailure::wordsOf(std::make_exception_ptr(std::out_of_range("index 9"))), "index 9");
    EXPECT_EQ(KeptFailure::wordsOf(nullptr), "");
}

}  // namespace
}  // namespace nib
