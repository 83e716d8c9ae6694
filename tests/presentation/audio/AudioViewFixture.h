#pragma once
// An audio view with the stand-in bank and mixer on a strict headless
// platform, its time the fixture's `Now`.
#include <gtest/gtest.h>

#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"

namespace presentation::audio_testing {

class AudioViewFixture : public testing::Test {
 protected:
  void SetUp() override {
    Backend.SetStrict(true);
    auto& object = platform::GameObject::Create("Audio View");
    View = &object.AddComponent<AudioView>(
        AudioView::Setup{.Bank = StandInSounds::Bank(), .Mixer = StandInSounds::Mixer()});
    View->Clock = [this] { return Now; };
  }
  void TearDown() override { game::Preferences::Use(nullptr); }

  platform::Platform Backend;
  AudioView* View = nullptr;
  double Now = 50.0;
};

}  // namespace presentation::audio_testing
