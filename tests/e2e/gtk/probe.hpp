#pragma once
// The test probe of the GTK dialogs, built into the test build of nibblers-settings only. When the environment variable NIBBLERS_GTK_PROBE names a
// file, the program writes into it, ten times a second and whenever it changed, what its open
// windows show: each window's title, kind, place and scale, and for the dialogs of the program
// every named widget (tests/e2e/gtk/README.md has the format) with its place in the window, its
// minimum size, its text, state and focus. The whole-program tests read it instead of the pixels.
// Without the variable nothing happens. A probe that cannot write its file ends the program as
// any failing handler does (gtk_support.hpp), which the tests use to prove that path.
namespace nib::gtk {

void startProbe();

}  // namespace nib::gtk
