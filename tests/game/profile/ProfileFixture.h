#pragma once
// A fresh folder per test with the profile's path in it, the log captured,
// and the live preferences put back to a store-less default afterwards.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/profile/Preferences.h"
#include "platform/sys/Log.h"
#include "tests/platform/sys/TempFolder.h"

namespace game_testing {

class ProfileTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    _previous = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level == platform::LogLevel::Warning) Warnings.push_back(entry.Line());
    });
  }
  void TearDown() override {
    game::Preferences::Use(nullptr);
    platform::Log::SetSink(std::move(_previous));
    TempFolderTest::TearDown();
  }

  std::filesystem::path ProfilePath() const { return Folder() / "profile.json"; }

  static void Put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  static std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> Warnings;

 private:
  platform::Log::Sink _previous;
};

}  // namespace game_testing
