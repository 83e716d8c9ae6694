// Runs the replay validation harness.
//
//   velmora-replay --report [--product TEXT] [--content HEX]
//   velmora-replay --full
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "net/recording/ProductionReplay.h"
#include "net/recording/ReplayReport.h"
#include "tools/common/Output.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-replay --report [--product TEXT] [--content HEX]\n"
    "       velmora-replay --full\n"
    "  --report   print the report of the seven checkpoint scenarios and two seeds\n"
    "             (8,400 checkpoints); --product and --content give its product\n"
    "             version and content fingerprint (default \"Velmora\" and 64 zeros)\n"
    "  --full     print the table of the eleven scenarios, three seeds, 3,300 ticks\n"
    "  --help     this text\n"
    "Exits 0 on success, 1 when a replay broke its contract or the output\n"
    "cannot be written, 2 on a usage error.\n";

// Returns 2 for the caller to pass on, so misuse can be told from a failed replay, which gives 1.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Names the compiler and processor this program was built with, fixed at build time. Clang is
// tested first because it defines __GNUC__ too and would otherwise be named g++. On other
// processors the name has no suffix.
std::string Runtime() {
  std::string compiler =
#if defined(__clang__)
      "clang++ " __clang_version__;
#elif defined(__GNUC__)
      "g++ " __VERSION__;
#else
      "c++";
#endif
#if defined(__aarch64__)
  compiler += " aarch64";
#elif defined(__x86_64__)
  compiler += " x86-64";
#endif
  return compiler;
}

}  // namespace

int main(int argc, char** argv) {
  bool report = false;
  bool full = false;
  std::string product;
  std::string content;
  // These flags keep an empty text given on the command line apart from an option that was not
  // given, which gets the default.
  bool haveProduct = false;
  bool haveContent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return tool_output::Flushed("velmora-replay") ? 0 : 1;
    }
    // Each option is accepted once. A repeated option, or one missing its value, matches no branch
    // and ends in the usage text.
    if (arg == "--report" && !report) {
      report = true;
    } else if (arg == "--full" && !full) {
      full = true;
    } else if (arg == "--product" && !haveProduct && i + 1 < argc) {
      haveProduct = true;
      product = argv[++i];
    } else if (arg == "--content" && !haveContent && i + 1 < argc) {
      haveContent = true;
      content = argv[++i];
    } else {
      return Usage();
    }
  }
  // The two flags are equal when neither or both modes were asked for, so one comparison demands
  // exactly one. --product and --content belong to the report and are refused with --full.
  if (report == full || (full && (haveProduct || haveContent))) return Usage();
  try {
    if (full) {
      // The whole table is built before any of it is printed, so a replay that throws leaves
      // stdout empty and only the message on stderr.
      std::fputs(net::ProductionReplay::Run().c_str(), stdout);
    } else {
      const net::ReplayReport made(haveProduct ? product : "Velmora",
                                   haveContent ? content : std::string(64, '0'), Runtime(),
                                   net::ProductionReplay::Checkpoints());
      std::fputs(made.Serialize().c_str(), stdout);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "velmora-replay: %s\n", failure.what());
    return 1;
  }
  // Both modes end here, so a replay that went well still exits with 1 if its output could not be
  // written.
  return tool_output::Flushed("velmora-replay") ? 0 : 1;
}
