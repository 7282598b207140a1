/*
 * Builds the save-failure message: the caption naming the file, then, after a blank line, the
 * system's cause, or the problem text when no cause was given.
 */
#include "dialogs/save_failure.hpp"

#include "dialogs/captions.hpp"

namespace nib {

std::string saveFailureText(const SaveResult& result) {
    const auto utf8 = result.file.u8string();
    std::string text = captionWith(DialogItem::saveFailure, {std::string(utf8.begin(), utf8.end())});
    const std::string_view cause = result.cause.empty() ? std::string_view(result.problem) : result.cause;
    if (!cause.empty()) text += "\n\n" + std::string(cause);
    return text;
}

}  // namespace nib
