// Prints the content fingerprint of a source tree, or writes it to a file.
//
//   velmora-replay-content [--out FILE] ROOT
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "net/recording/ReplayContent.h"
#include "platform/sys/Files.h"
#include "tools/common/Output.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-replay-content [--out FILE] ROOT\n"
    "  --out FILE  write the fingerprint and a line feed to FILE, only when it\n"
    "              changed (FILE must be a regular file or absent)\n"
    "  --help      this text\n"
    "Prints the 64 hexadecimal digits of the content fingerprint of the\n"
    "project at ROOT. Exits 0 on success, 1 on a failure, 2 on a usage error.\n";

// Returns the exit code so that a caller can print the text and leave in one statement. Errors
// send the text to stderr, while --help sends the same text to stdout.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // An empty optional means "not given yet", which lets the loop refuse a second --out or a second
  // ROOT.
  std::optional<std::string> out;
  std::optional<std::string> root;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return tool_output::Flushed("velmora-replay-content") ? 0 : 1;
    }
    if (arg == "--out") {
      if (out || i + 1 >= argc) return Usage();
      out = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      // Anything else that starts with a dash is refused, so a directory with such a name has to
      // be given as ./-name.
      return Usage();
    } else {
      if (root) return Usage();
      root = std::string(arg);
    }
  }
  if (!root) return Usage();
  try {
    // The line feed is added here, so the printed text, the comparison and the written file all
    // use the same bytes.
    const std::string text = net::ReplayContent::Fingerprint(*root) + "\n";
    if (!out) {
      std::fputs(text.c_str(), stdout);
      return tool_output::Flushed("velmora-replay-content") ? 0 : 1;
    }
    // Something is there but it is not a regular file, for example a directory. It is refused
    // before the replacement below could touch it.
    if (platform::Files::AnythingAt(*out) && !platform::Files::Exists(*out)) {
      std::fprintf(stderr, "velmora-replay-content: %s is not a regular file\n", out->c_str());
      return 1;
    }
    // An unchanged fingerprint keeps the file's time, so nothing is rebuilt.
    if (platform::Files::Exists(*out) && platform::Files::ReadAll(*out) == text) return 0;
    // Reached when the file is absent or its text differs.
    platform::Files::ReplaceAtomically(*out, text);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "velmora-replay-content: %s\n", failure.what());
    return 1;
  }
}
