#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
  int Code = -1;
  std::string Out;  // standard output and standard error together
};

Result RunTool(const std::string& arguments) {
  const std::string command =
      std::string(VELMORA_TOOLS_DIR) + "/velmora-headless " + arguments + " 2>&1";
  Result result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.Out.append(buffer.data(), read);
  const int status = pclose(pipe);
  result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const std::size_t at = trimmed.rfind('\n');
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

TEST(HeadlessTool, BadOptionsExitWithTwoAndSayWhy) {
  const struct {
    const char* Arguments;
    const char* Message;
  } cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--seed", "--seed needs a value"},
      {"--seed x1", "--seed needs a whole number, got 'x1'"},
      {"--seed 4294967296", "--seed must be -2147483648 to 2147483647, got 4294967296"},
      {"--seats 0", "--seats must be 1 to 4, got 0"},
      {"--seats 5", "--seats must be 1 to 4, got 5"},
      {"--ticks 0", "--ticks must be 1 to 100000000, got 0"},
      {"--ticks 10x", "--ticks needs a whole number, got '10x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const Result result = RunTool(c.Arguments);
    EXPECT_EQ(result.Code, 2);
    EXPECT_THAT(result.Out,
                testing::StartsWith(std::string("velmora-headless: ") + c.Message + "\n"));
    EXPECT_THAT(result.Out, testing::HasSubstr("usage: velmora-headless"));
  }
}

TEST(HeadlessTool, HelpPrintsUsage) {
  const Result result = RunTool("--help");
  EXPECT_EQ(result.Code, 0);
  EXPECT_THAT(result.Out, testing::StartsWith("usage: velmora-headless"));
}

TEST(HeadlessTool, SameArgumentsGiveTheSameDigest) {
  const std::string arguments = "--seed 17 --seats 3 --ticks 600";
  const Result first = RunTool(arguments);
  const Result second = RunTool(arguments);
  ASSERT_EQ(first.Code, 0) << first.Out;
  EXPECT_EQ(first.Out, second.Out);
  EXPECT_THAT(LastLine(first.Out),
              testing::MatchesRegex("ticks=[0-9]+ rooms=[0-9]+ outcome=(ended|limit) "
                                    "digest=0x[0-9A-F]{16} hash=0x[0-9A-F]{16}"));
  EXPECT_THAT(first.Out, testing::StartsWith("tick=1 floor=1 room=1 type="));

  const Result other = RunTool("--seed 18 --seats 3 --ticks 600");
  ASSERT_EQ(other.Code, 0) << other.Out;
  EXPECT_NE(LastLine(other.Out), LastLine(first.Out));
}

}  // namespace
