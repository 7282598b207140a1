#include "gtk/callback_guard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nib::gtk {
namespace {

TEST(CallbackGuard, PassesArgumentsAndResultsThrough) {
    std::vector<std::string> reports;
    CallbackGuard guard([&](const std::string& what) { reports.push_back(what); });
    auto add = guard([](int a, int b) { return a + b; });
    EXPECT_EQ(add(2, 3), 5);
    int calls = 0;
    guard([&] { ++calls; })();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(guard.failed());
    EXPECT_TRUE(reports.empty());
}

// An exception stops at the guard: the handler returns its default value (false: "not handled"
// for a GTK event), the reporter hears what happened, and the guard keeps the first.
TEST(CallbackGuard, StopsExceptionsAndReportsThem) {
    std::vector<std::string> reports;
    CallbackGuard guard([&](const std::string& what) { reports.push_back(what); });
    auto handler = guard([](int) -> bool { throw std::runtime_error("the list is gone"); });
    bool result = true;
    EXPECT_NO_THROW(result = handler(1));
    EXPECT_FALSE(result);
    guard([] { throw 42; })();
    EXPECT_TRUE(guard.failed());
    EXPECT_EQ(reports, (std::vector<std::string>{"the list is gone", "an unexpected error"}));
    EXPECT_THROW(guard.rethrowFailure(), std::runtime_error);  // the first one
}

TEST(CallbackGuard, AFailingReporterDoesNotThrowEither) {
    CallbackGuard guard([](const std::string&) { throw std::runtime_error("no display"); });
    EXPECT_NO_THROW(guard.run([] { throw std::logic_error("bad"); }));
    EXPECT_TRUE(guard.failed());
}

}  // namespace
}  // namespace nib::gtk
