// nibblers-settings: the settings dialog of the Linux saver, in GTK. It reads the settings file,
// shows the dialog, and writes the file when the dialog closes, as the Windows saver's configure
// mode does: Ok stores the fields; Cancel, Escape and the close box keep the settings as they were;
// the file is written either way (through a temporary file, so a failed write leaves the old
// one whole), and a failed write is shown in a message box. `nibblers --configure` starts it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include <gtkmm.h>

#include "dialogs/captions.hpp"
#include "dialogs/save_failure.hpp"
#include "gtk/gtk_support.hpp"
#include "gtk/settings_dialog.hpp"
#include "gtk/settings_program.hpp"
#include "posix/gdk_pictures.hpp"
#include "posix/posix_platform.hpp"
#include "settings/project_info.hpp"
#include "settings/settings_location.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: nibblers-settings\n"
    "The settings of the Nibblers screen saver, in a dialog. They are kept in\n"
    "$XDG_CONFIG_HOME/nibblers/nibblersConfig.cfg (usually ~/.config/nibblers/), or in the file\n"
    "NIBBLERS_CONFIG names.\n";

int run(int argc, char** argv, void (*beforeDialog)()) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("nibblers-settings %s\n", std::string(nib::kVersionText).c_str());
            return kExitOk;
        }
    }
    g_set_prgname("nibblers-settings");
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("nibblers-settings: cannot open the display (is DISPLAY set?)\n", stderr);
        return kExitFailed;
    }
    // GTK took its own options out of argv; anything left is not ours.
    if (argc > 1) {
        std::fprintf(stderr, "nibblers-settings: unexpected argument '%s'\n\n%s", argv[1], kUsage);
        return kExitUsage;
    }
    Gtk::Main::init_gtkmm_internals();
    Glib::set_application_name(nib::plainCaption(nib::captionText(nib::DialogItem::settingsWindow)));
    Gtk::Window::set_default_icon_name("nibblers");
    // Anything gtkmm catches in a handler the guard does not wrap ends the same way.
    Glib::add_exception_handler([] {
        try {
            throw;
        } catch (const std::exception& e) {
            nib::gtk::guard().run([&] { throw std::runtime_error(e.what()); });
        } catch (...) {
            nib::gtk::guard().run([] { throw std::runtime_error("an unexpected error"); });
        }
    });
    if (beforeDialog) beforeDialog();

    const nib::GdkPictureLoader pictures;
    const nib::SettingsLocation location = nib::settingsLocationOf(nib::posix::PosixPlatform(pictures));
    nib::Settings settings = nib::loadSettings(location);
    if (!nib::gtk::runSettingsDialog(settings)) return kExitFailed;  // nothing written
    const nib::SaveResult saved = nib::saveSettings(settings, location);
    if (!saved.ok()) {
        std::fprintf(stderr, "nibblers-settings: %s\n", saved.problem.c_str());
        nib::gtk::showMessage(nullptr, nib::DialogItem::errorTitle, nib::saveFailureText(saved), Gtk::MESSAGE_ERROR);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int nib::gtk::runSettingsProgram(int argc, char** argv, void (*beforeDialog)()) {
    try {
        return run(argc, argv, beforeDialog);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nibblers-settings: %s\n", e.what());
    } catch (...) {
        std::fputs("nibblers-settings: an unexpected error ended the program\n", stderr);
    }
    return kExitFailed;
}
