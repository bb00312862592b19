/*
 * Moves RGBA8 pixels between memory and PNG files through the stb libraries, logging failures and
 * returning false.
 */
#include "platform/graphics/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening to size_t before multiplying keeps the byte count from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Error("Screenshot not written (no pixels): " + path);
    return false;
  }
  std::error_code ec;
  std::filesystem::path target(path);
  // An error here is not reported by itself; the write below then fails if the folder is missing.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string temporary = path + ".tmp";
  if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot not written: " + path);
    std::remove(temporary.c_str());
    return false;
  }
  // The target is replaced only after a complete write, so a failed write leaves an earlier
  // picture intact.
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    Log::Error("Screenshot not written: " + path + " (" + ec.message() + ")");
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  int channels = 0;
  // Asking for 4 channels makes stb expand grey or RGB pictures, so the size below holds whatever
  // the file stores.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    Log::Error("Picture unreadable: " + path);
    return false;
  }
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}
