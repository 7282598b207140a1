/*
 * Tests InhibitorBook, which hands out cookies to callers named by bus-style strings and releases
 * them either one by one, checked against the owner, or all at once when an owner leaves.
 */
#include "idle/inhibitors.hpp"

#include <gtest/gtest.h>

namespace nib::idle {
namespace {

TEST(InhibitorBook, CookiesAreReleasedByTheirOwnerOrWhenTheOwnerLeaves) {
    InhibitorBook book;
    EXPECT_FALSE(book.any());
    const auto browser = book.add(":1.7", "firefox", "video playing");
    const auto player = book.add(":1.9", "mpv", "playing");
    const auto second = book.add(":1.7", "firefox", "another tab");
    EXPECT_NE(browser, 0u);
    EXPECT_NE(browser, player);
    EXPECT_NE(browser, second);
    EXPECT_TRUE(book.any());

    // remove succeeds only when both the owner and a held cookie match.
    EXPECT_FALSE(book.remove(":1.9", browser)) << "another caller's cookie";
    EXPECT_FALSE(book.remove(":1.7", 12345)) << "no such cookie";
    EXPECT_TRUE(book.remove(":1.7", browser));
    EXPECT_FALSE(book.remove(":1.7", browser)) << "released twice";
    EXPECT_EQ(book.held().size(), 2u);

    // browser was already released, so only the ":1.7" cookie `second` remains to remove.
    EXPECT_EQ(book.removeOwner(":1.7"), 1u);
    EXPECT_EQ(book.removeOwner(":1.7"), 0u);
    ASSERT_EQ(book.held().size(), 1u);
    EXPECT_EQ(book.held()[0].application, "mpv");
    EXPECT_TRUE(book.remove(":1.9", player));
    EXPECT_FALSE(book.any());
}

TEST(InhibitorBook, ACookieIsNeverZeroNorOneThatIsHeld) {
    InhibitorBook book;
    const auto first = book.add(":1.1", "a", "");
    // The cookie first stays held throughout, so none of the 1000 later cookies may equal it or be
    // zero.
    for (int i = 0; i < 1000; ++i) {
        const auto cookie = book.add(":1.2", "b", "");
        EXPECT_NE(cookie, 0u);
        EXPECT_NE(cookie, first);
        book.remove(":1.2", cookie);
    }
}

}  // namespace
}  // namespace nib::idle
