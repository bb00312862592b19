// PNG files: screenshots out, pictures in (tests read screenshots back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Writes RGBA8 pixels, top row first, atomically (a temporary file renamed into place). False, logged, on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
/// Reads any PNG as RGBA8, top row first. False, logged, when the file is missing or not a picture.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
