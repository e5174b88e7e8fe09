// PNG files of frames: the drive command's and F12's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rookshot {

// RGBA rows from the top; false with `error` set.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);
// A new rookshot-YYYYMMDD-HHMMSS[-N].png in `folder`, made if missing.
std::string NextScreenshotPath(const std::string& folder);

}  // namespace rookshot
