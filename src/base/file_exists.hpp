#pragma once
// Whether an ordinary file (not a folder) of that name exists: the one question about files the
// saver asks before it reads one. The shells answer it from the file system, tests from a list.
// An empty test counts every file as missing.
#include <functional>
#include <string>

namespace nib {

using FileExists = std::function<bool(const std::string& path)>;

}  // namespace nib
