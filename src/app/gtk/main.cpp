// nibblers-settings, as shipped.
#include "gtk/settings_program.hpp"

int main(int argc, char** argv) { return nib::gtk::runSettingsProgram(argc, argv, nullptr); }
