#include "dialogs/file_choices.hpp"

namespace nib {
namespace {

const FileFilter kAllFiles{"All Files (*.*)", {"*.*"}};

std::vector<FileFilter> nibblerFilters() { return {{"Nibbler Files (*.nibbler)", {"*.nibbler"}}, kAllFiles}; }

}  // namespace

const FileChoice& imageFileChoice() {
    static const FileChoice choice{
        DialogItem::imageFileDialog,
        {
            {"All Picture Files",
             {"*.bmp", "*.dib", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.wmf", "*.emf", "*.ico", "*.cur"}},
            {"Bitmap Files (*.bmp;*.dib)", {"*.bmp", "*.dib"}},
            {"GIF Images (*.gif)", {"*.gif"}},
            {"JPEG Images (*.jpg;*.jpeg)", {"*.jpg", "*.jpeg"}},
            {"PNG Images (*.png)", {"*.png"}},
            {"Metafiles (*.wmf;*.emf)", {"*.wmf", "*.emf"}},
            {"Icons (*.ico;*.cur)", {"*.ico", "*.cur"}},
            kAllFiles,
        },
    };
    return choice;
}

const FileChoice& addNibblerChoice() {
    static const FileChoice choice{DialogItem::addNibblerDialog, nibblerFilters()};
    return choice;
}

const FileChoice& nibblerFileChoice() {
    static const FileChoice choice{DialogItem::nibblerFileDialog, nibblerFilters()};
    return choice;
}

}  // namespace nib
