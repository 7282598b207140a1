// nibblers-make-kind on Linux: the POSIX platform hooks, pictures read through GdkPixbuf, preview
// pictures written as PNG.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "posix/gdk_frames.hpp"
#include "posix/gdk_pictures.hpp"
#include "posix/posix_platform.hpp"
#include "app/make_kind/make_kind_command.hpp"

int main(int argc, char** argv) {
    try {
        const nib::GdkFrameLoader drawings;
        const nib::GdkPictureLoader pictures;
        // PosixPlatform reads pictures through the same GdkPixbuf loader, so the preview loads the
        // kind as the saver would.
        const nib::posix::PosixPlatform hooks(pictures);
        // The preview's pictures are saved as PNG, and "png" names their extension, as in
        // headings.png.
        const nib::MakeKindPlatform platform{
            hooks, drawings, [](const nib::Surface& s, const std::string& path) { return nib::savePng(s, path); },
            "png"};
        // argv + 1 drops the program's name, as makeKindCommand expects; its 0, 1 or 2 becomes the
        // exit status.
        return nib::makeKindCommand(std::vector<std::string>(argv + 1, argv + argc), platform, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // An exception from a loader or the command ends the program with status 1.
        std::cerr << "nibblers-make-kind: " << e.what() << "\n";
        return 1;
    }
}
