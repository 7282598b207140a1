#pragma once
// The whole of nibblers-settings: its options, GTK's start, the dialog and the settings file.
namespace nib::gtk {

// Returns the program's exit status. `beforeDialog`, when given, runs once GTK has started and
// before the dialog opens (the test build starts its probe there).
int runSettingsProgram(int argc, char** argv, void (*beforeDialog)());

}  // namespace nib::gtk
