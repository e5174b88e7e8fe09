/*
 * Saves RGBA frames as PNG files and works out where they go. The folder comes from the
 * environment, and the file name from the local time, with a counter when that name is taken.
 */
#include "platform/backend/sdl/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/backend/sdl/window_backend.h"

namespace rookshot {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    *error = "no frame to save";
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    *error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

std::string ScreenshotFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  // A relative or empty value is skipped like an unset one, falling through to Pictures under
  // HOME.
  if (pictures != nullptr && pictures[0] == '/') return pictures;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/Pictures";
}

std::string NextScreenshotPath(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  std::string path = folder + "/rookshot-" + stamp + ".png";
  // Shots within one second become -2, -3 and so on. With an error code passed, exists returns
  // false on failure instead of throwing, which ends the loop.
  for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
    path = folder + "/rookshot-" + stamp + "-" + std::to_string(n) + ".png";
  }
  return path;
}

}  // namespace rookshot
