/*
 * Tests how GDK key events become the dialogs' Key values and characters, and the caption helpers
 * built on GTK's underscore mnemonic marker.
 */
#include <gtest/gtest.h>

#include "gtk/gtk_support.hpp"

namespace nib::gtk {
namespace {

GdkEventKey keyEvent(guint keyval, guint state = 0) {
    // Value-initialised, so every field other than type, keyval and state is zero.
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = keyval;
    event.state = state;
    return event;
}

// GDK's key values as the dialogs' rules see them.
TEST(GtkKeys, BecomeTheModelsKeys) {
    const struct {
        guint keyval;
        guint state;
        Key key;
        char32_t character;
    } cases[] = {
        {GDK_KEY_Return, 0, Key::enter, 0},
        {GDK_KEY_KP_Enter, 0, Key::enter, 0},
        {GDK_KEY_Escape, 0, Key::escape, 0},
        {GDK_KEY_Tab, 0, Key::tab, 0},
        {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, Key::tab, 0},
        {GDK_KEY_BackSpace, 0, Key::backspace, 0},
        {GDK_KEY_space, 0, Key::space, 0},
        {GDK_KEY_7, 0, Key::character, U'7'},
        {GDK_KEY_KP_7, 0, Key::character, U'7'},
        {GDK_KEY_a, 0, Key::character, U'a'},
        {GDK_KEY_minus, 0, Key::character, U'-'},
        {GDK_KEY_a, GDK_CONTROL_MASK, Key::selectAll, 0},
        {GDK_KEY_C, GDK_CONTROL_MASK | GDK_SHIFT_MASK, Key::copy, 0},
        {GDK_KEY_x, GDK_CONTROL_MASK, Key::cut, 0},
        {GDK_KEY_v, GDK_CONTROL_MASK, Key::paste, 0},
        {GDK_KEY_z, GDK_CONTROL_MASK, Key::undo, 0},
        {GDK_KEY_q, GDK_CONTROL_MASK, Key::other, 0},
        {GDK_KEY_F1, 0, Key::other, 0},
        {GDK_KEY_Left, 0, Key::other, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gdk_keyval_name(c.keyval));
        // Starting from '?' shows that keyOf writes the character for every key: 0 for keys that
        // are not characters.
        char32_t character = U'?';
        EXPECT_EQ(keyOf(keyEvent(c.keyval, c.state), character), c.key);
        EXPECT_EQ(character, c.character);
    }
}

TEST(GtkCaptions, UseGtksMnemonicMarker) {
    // The underscore goes before the access letter; for a range caption, before the 0.
    EXPECT_EQ(mnemonic(DialogItem::ok), "_Ok");
    EXPECT_EQ(mnemonic(DialogItem::hungerLabel), "Hunger (_0-100):");
    EXPECT_EQ(plain(DialogItem::nibblerPathBrowse), "Browse...");
    EXPECT_STREQ(itemName(DialogItem::ratioBox), "ratioBox");
}

}  // namespace
}  // namespace nib::gtk
