#pragma once
// The content fingerprint of a build: a SHA-256 digest over the sources that
// decide what a replay computes (the simulation and the wire codecs that
// hash and snapshot its worlds), each file fed as its path relative to the
// project, a line feed, its text with CRLF turned into LF, and a NUL. Line
// ends do not change it, so a checkout on any system gives the same digest;
// a renamed or moved file does. The build writes it into the game's text
// asset "VelmoraReplayContent", and recordings carry it in their headers.
#include <filesystem>
#include <string>
#include <vector>

namespace net::ReplayContent {

// The folders searched, relative to the project root.
inline constexpr const char* SourceFolders[] = {"sim", "net/wire"};

// The relative paths (forward slashes) of every .h, .hpp, .inc and .cpp file
// below the source folders, in ordinal order.
std::vector<std::string> Files(const std::filesystem::path& projectRoot);

// 64 lowercase hexadecimal digits. File-system failures propagate.
std::string Fingerprint(const std::filesystem::path& projectRoot);

}  // namespace net::ReplayContent
