// One contract that each system implements: compiled into test_posix and test_win32.
#include "settings/process_location.hpp"

#include <gtest/gtest.h>

namespace nib {
namespace {

TEST(ProcessEnvironment, UnsetVariableIsNothing) {
    EXPECT_EQ(processEnvironment("NIBBLERS_TEST_SURELY_UNSET_VARIABLE"), std::nullopt);
}

TEST(ProcessEnvironment, NamesTheFolderOfTheRunningProgram) {
    EXPECT_FALSE(executableFolder().empty());
    EXPECT_TRUE(std::filesystem::is_directory(executableFolder()));
}

}  // namespace
}  // namespace nib
