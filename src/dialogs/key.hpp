#pragma once
// Keys as the dialogs' rules see them, whatever toolkit reported them: each shell turns its own
// key events (virtual-key codes and WM_CHAR codes on Windows, key values in GTK) into these.
namespace nib {

enum class Key {
    other,
    enter,
    escape,
    tab,
    space,
    backspace,
    character,  // a printable character, passed beside the key
    // The editing commands of a text box (Ctrl+A, C, X, V, Z).
    selectAll,
    copy,
    cut,
    paste,
    undo,
};

}  // namespace nib
