/*
 * Folds the source files below the configured folders into one SHA-256 digest and returns it as
 * hex text. Fingerprint takes its list from Files, whose sorted relative paths fix the order in
 * which bytes reach the digest.
 */
#include "net/recording/ReplayContent.h"

#include <algorithm>
#include <string_view>

#include "platform/sys/Bytes.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sha256.h"

namespace net::ReplayContent {

namespace {

bool IsSource(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".inc" || extension == ".cpp";
}

std::string Normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Just a CR directly before an LF is dropped: a lone CR stays, and CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::vector<std::string> Files(const std::filesystem::path& projectRoot) {
  std::vector<std::string> files;
  for (const char* folder : SourceFolders) {
    const std::filesystem::path base = projectRoot / folder;
    if (!std::filesystem::is_directory(base)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      files.push_back(entry.path().lexically_relative(projectRoot).generic_string());
    }
  }
  // Directory iteration has no specified order, so without the sort equal trees could give
  // different digests.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Fingerprint(const std::filesystem::path& projectRoot) {
  platform::Sha256 digest;
  static constexpr std::uint8_t LineFeed[] = {'\n'};
  static constexpr std::uint8_t Nul[] = {0};
  for (const std::string& file : Files(projectRoot)) {
    digest.Update(platform::AsBytes(file));
    // The separator keeps path and text apart; without it, path "ab" with text "c" would feed the
    // same bytes as path "a" with text "bc".
    digest.Update(LineFeed);
    const std::string text = Normalised(platform::Files::ReadAll(projectRoot / file));
    digest.Update(platform::AsBytes(text));
    digest.Update(Nul);
  }
  const platform::Sha256::Digest result = digest.Final();
  return platform::ToHex(result);
}

}  // namespace net::ReplayContent
