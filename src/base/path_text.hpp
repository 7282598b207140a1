#pragma once
// Names of files are UTF-8 text inside the program (the settings file, the kinds, the dialogs,
// the command lines), and a path is made from such a name here, nowhere else. On Windows a
// std::filesystem::path built from a narrow string reads it in the ANSI code page, so that
// "C:\日本" or "C:\Prógrâmmé" names another file or none: this is the one conversion from UTF-8 to
// the system's wide names. On POSIX systems a name is bytes and stays as it is.
#include <filesystem>
#include <string>
#include <string_view>

namespace nib {

// The path that a name given as UTF-8 stands for. On Windows, text that is not UTF-8 (a file
// written by an older ANSI program) is read in the ANSI code page, so no name is lost.
std::filesystem::path pathFromUtf8(std::string_view name);

// A path as UTF-8 text: for the settings file, messages and the core's file names.
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace nib
