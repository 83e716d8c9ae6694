#pragma once
// Screenshots as PNG files (RGBA rows from the top, 8 bits a channel) and
// the fixed capture rate: while one is set every frame advances the
// core's time by exactly 1 / rate, however long it really took, so a
// recorded or scripted run sees the same clock on any machine.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::Capture {

// False when the file cannot be written or the pixels do not fill the size.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
// False for a missing or unreadable file.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

// 0 turns the fixed rate off. Throws ArgumentError below 0.
void SetFrameRate(int framesPerSecond);
int FrameRate() noexcept;

}  // namespace platform::Capture
