// Replays run recordings and says whether each describes the run it claims.
//
//   velmora-verify [--time] FILE...
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunVerifier.h"
#include "tools/common/Output.h"

namespace {

// Opens the named files in turn, hands each stream to net::RunVerifier::Verify and prints the
// verdict as one line of key=value fields. main goes through the command line before it replays
// anything, so a usage error prints no result lines. VerifyFile returns whether its file was
// Verified, and main folds those answers into the exit code. Results go to stdout and complaints
// to stderr, so the result lines can be piped on their own.
constexpr const char* kUsage =
    "usage: velmora-verify [--time] FILE...\n"
    "  --time   also print the replay's seconds and its speed against real time\n"
    "  --help   this text\n"
    "Prints one line per file,\n"
    "  file=NAME verdict=KIND ticks=N floor=F room=R end=RunOver|Closed|none\n"
    "  over=true|false hash=0xHEX\n"
    "with detail=\"...\" after a verdict other than Verified. ticks counts the\n"
    "steps replayed, floor and room the furthest room cleared, end is the end\n"
    "record's reason (none when no end was read), over whether the replayed\n"
    "run is over, and hash is the world hash of the replayed world. A file that\n"
    "cannot be read is Incomplete. Exits 0 when every file is Verified, 1 when\n"
    "any is not or the output cannot be written, 2 on a usage error.\n";

// Turns replayed ticks into game seconds for the speed: 1800 ticks are 60 seconds, so a replay
// that took 2 seconds prints speed=30x.
constexpr double kTicksPerSecond = 30.0;

// Quotes and backslashes escaped, so a detail stays one field.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // A line break becomes a space, because a raw one would split the file's single result line in
    // two.
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out + "\"";
}

// Leaves the line open: VerifyFile may still append the timing fields and then writes the newline
// itself.
void PrintLine(const std::string& name, const net::RunVerdict& verdict) {
  std::string line = "file=" + name + " verdict=" + std::string(net::NameOf(verdict.Kind)) +
                     " ticks=" + std::to_string(verdict.ReplayedTicks) +
                     " floor=" + std::to_string(verdict.ClearedFloor) +
                     " room=" + std::to_string(verdict.ClearedRoom) + " end=" +
                     (verdict.EndReason ? std::string(net::NameOf(*verdict.EndReason)) : "none") +
                     " over=" + (verdict.RunOver ? "true" : "false");
  char hash[32];
  // The text is 8 characters and 16 zero-padded digits, 25 bytes with the terminator, so it fits
  // the 32-byte buffer.
  std::snprintf(hash, sizeof hash, " hash=0x%016" PRIX64, verdict.FinalHash);
  line += hash;
  if (verdict.Kind != net::RunVerdictKind::Verified) line += " detail=" + Quoted(verdict.Detail);
  // Goes through "%s" because a file name or detail may hold a percent sign, which printf would
  // otherwise read as a format.
  std::printf("%s", line.c_str());
}

bool VerifyFile(const std::string& name, bool time) {
  std::ifstream file(name, std::ios::binary);
  if (!file.is_open()) {
    // Read before the string work and printing below, which may change errno.
    const int error = errno;
    const std::string reason =
        "The file cannot be read: " + std::string(error != 0 ? std::strerror(error) : "unknown") +
        ".";
    std::fprintf(stderr, "velmora-verify: cannot open %s: %s\n", name.c_str(),
                 error != 0 ? std::strerror(error) : "unknown error");
    // A verdict made by hand keeps the promise of one line per file; the fields not set here print
    // RunVerdict's defaults.
    net::RunVerdict verdict;
    verdict.Kind = net::RunVerdictKind::Incomplete;
    verdict.Detail = reason;
    PrintLine(name, verdict);
    std::printf("\n");
    return false;
  }
  const auto started = std::chrono::steady_clock::now();
  const net::RunVerdict verdict = net::RunVerifier::Verify(file);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  PrintLine(name, verdict);
  if (time) {
    // An interval too short for the clock to measure gives speed 0 instead of a division by zero.
    const double speed =
        seconds > 0 ? static_cast<double>(verdict.ReplayedTicks) / kTicksPerSecond / seconds : 0.0;
    std::printf(" seconds=%.3f speed=%.0fx", seconds, speed);
  }
  std::printf("\n");
  return verdict.Kind == net::RunVerdictKind::Verified;
}

}  // namespace

int main(int argc, char** argv) {
  bool time = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return tool_output::Flushed("velmora-verify") ? 0 : 1;
    }
    if (arg == "--time") {
      if (time) {
        std::fprintf(stderr, "velmora-verify: --time given twice\n%s", kUsage);
        return 2;
      }
      time = true;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      std::fprintf(stderr, "velmora-verify: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    } else {
      // A lone "-" also ends up here and is opened as a file of that name.
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "velmora-verify: no recording given\n%s", kUsage);
    return 2;
  }
  bool all = true;
  try {
    // The call stands to the left of && so that the remaining files are still verified after one
    // has failed.
    for (const std::string& name : files) all = VerifyFile(name, time) && all;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-verify: %s\n", e.what());
    return 1;
  }
  if (!tool_output::Flushed("velmora-verify")) return 1;
  return all ? 0 : 1;
}
