/*
 * Checks that interface cues reach a registered listener, that None is dropped, and that a removed
 * listener hears nothing more.
 */
#include <gmock/gmock.h>

#include "game/overlays/UiSounds.h"

namespace velmora::testing {
namespace {

TEST(UiSounds, PlaysToListenersAndIgnoresNone) {
  game::UiSounds::Play(game::UiCue::Click);  // no listener: nothing happens
  std::vector<game::UiCue> heard;
  const int id = game::UiSounds::AddPlayed([&](game::UiCue cue) { heard.push_back(cue); });
  game::UiSounds::Play(game::UiCue::None);
  game::UiSounds::Play(game::UiCue::Back);
  // The listener writes to a local vector, so it must be removed before the test ends.
  game::UiSounds::RemovePlayed(id);
  game::UiSounds::Play(game::UiCue::Click);
  EXPECT_THAT(heard, ::testing::ElementsAre(game::UiCue::Back));
}

}  // namespace
}  // namespace velmora::testing
