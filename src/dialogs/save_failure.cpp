#include "dialogs/save_failure.hpp"

#include "dialogs/captions.hpp"

namespace nib {

std::string saveFailureText(const SaveResult& result) {
    const auto utf8 = result.file.u8string();
    std::string text = captionWith(DialogItem::saveFailure, {std::string(utf8.begin(), utf8.end())});
    const std::string_view reason = result.reason.empty() ? std::string_view(result.detail) : result.reason;
    if (!reason.empty()) text += "\n\n" + std::string(reason);
    return text;
}

}  // namespace nib
