// Replays run recordings and says whether each describes the run it claims.
//
//   velmora-verify [--time] FILE...
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunVerifier.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-verify [--time] FILE...\n"
    "  --time   also print the replay's seconds and its speed against real time\n"
    "  --help   this text\n"
    "Prints one line per file,\n"
    "  file=NAME verdict=KIND ticks=N floor=F room=R hash=0xHEX\n"
    "with detail=\"...\" after a verdict other than Verified. ticks counts the\n"
    "steps replayed, floor and room the furthest room cleared, and hash is the\n"
    "world hash of the replayed world. Exits 0 when every file is Verified,\n"
    "1 when any is not, 2 on a usage error.\n";

constexpr double kTicksPerSecond = 30.0;

// Quotes and backslashes escaped, so a detail stays one field.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out + "\"";
}

bool VerifyFile(const std::string& name, bool time) {
  std::ifstream file(name, std::ios::binary);
  if (!file.is_open()) {
    std::fprintf(stderr, "velmora-verify: cannot open %s\n", name.c_str());
    return false;
  }
  const auto started = std::chrono::steady_clock::now();
  const net::RunVerdict verdict = net::RunVerifier::Verify(file);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string line = "file=" + name + " verdict=" + std::string(net::NameOf(verdict.Kind)) +
                     " ticks=" + std::to_string(verdict.ReplayedTicks) +
                     " floor=" + std::to_string(verdict.ClearedFloor) +
                     " room=" + std::to_string(verdict.ClearedRoom);
  char hash[32];
  std::snprintf(hash, sizeof hash, " hash=0x%016" PRIX64, verdict.FinalHash);
  line += hash;
  if (verdict.Kind != net::RunVerdictKind::Verified) line += " detail=" + Quoted(verdict.Detail);
  if (time) {
    char timing[96];
    const double speed =
        seconds > 0 ? static_cast<double>(verdict.ReplayedTicks) / kTicksPerSecond / seconds : 0.0;
    std::snprintf(timing, sizeof timing, " seconds=%.3f speed=%.0fx", seconds, speed);
    line += timing;
  }
  std::printf("%s\n", line.c_str());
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
      return 0;
    }
    if (arg == "--time") {
      time = true;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      std::fprintf(stderr, "velmora-verify: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "velmora-verify: no recording given\n%s", kUsage);
    return 2;
  }
  bool all = true;
  try {
    for (const std::string& name : files) all = VerifyFile(name, time) && all;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-verify: %s\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return all ? 0 : 1;
}
