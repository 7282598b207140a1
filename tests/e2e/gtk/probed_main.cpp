// nibblers-settings as the whole-program tests run it: the shipped program with the probe that
// reports its windows.
#include "gtk/settings_program.hpp"
#include "probe.hpp"

int main(int argc, char** argv) { return nib::gtk::runSettingsProgram(argc, argv, nib::gtk::startProbe); }
