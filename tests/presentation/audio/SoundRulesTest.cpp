/*
 * Feeds fixed inputs to the rules that decide how a cue sounds and compares the answers with
 * worked numbers. Most checks need no sound device: a cue's gain and pan, the thinning of
 * simultaneous calls, the countdown's ticks and the choice among a cue's clips are plain calls on
 * values. The countdown and the variant picker carry state from call to call, so the order of
 * calls in their tests matters. The last two tests cover which entries a bank accepts and how a
 * profile's percentages reach the mixer as decibels.
 */
#include "presentation/audio/SoundRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/profile/ProfileData.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/audio/SoundBank.h"
#include "presentation/audio/StandInSounds.h"

namespace presentation {
namespace {

TEST(SoundRules, MixFallsOffWithDistanceQuietsOthersSpellsAndPansWithinBounds) {
  struct Case {
    CueMix Mix;
    int Owner;
    float X;
    float Metres;
    float Db;
    float Pan;
  };
  // The penalties add up: at 11 m the distance costs 3 dB, and another player's spell costs 3 dB
  // more, so owner 2 gets -6 and owner 1 gets -3. Pan fits twice the offset from screen centre,
  // held within 0.6: x 0.65 gives 0.3, while x 1.0 would give 1.0 and stops at 0.6.
  const Case cases[] = {
      {CueMix::Spell, 2, 0.5f, 11.0f, -6.0f, 0.0f},  {CueMix::Spell, 1, 0.5f, 11.0f, -3.0f, 0.0f},
      {CueMix::Spell, 0, 0.5f, 2.0f, 0.0f, 0.0f},  // ownerless: no penalty
      {CueMix::Shared, 2, 0.5f, 30.0f, -6.0f, 0.0f}, {CueMix::Shared, 0, 1.0f, 4.0f, 0.0f, 0.6f},
      {CueMix::Shared, 0, 1.4f, 4.0f, 0.0f, 0.6f},   {CueMix::Shared, 0, -0.3f, 4.0f, 0.0f, -0.6f},
      {CueMix::Shared, 0, 0.65f, 4.0f, 0.0f, 0.3f},  {CueMix::Centred, 2, 1.4f, 40.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // The third argument is the local player, so owner 1 is the listener's own cue, 2 is somebody
    // else's and 0 is nobody's.
    const Mix mix = SoundRules::For(c.Mix, c.Owner, 1, c.X, c.Metres);
    EXPECT_NEAR(mix.GainDb, c.Db, 1e-5) << c.Metres;
    EXPECT_NEAR(mix.Pan, c.Pan, 1e-5) << c.X;
  }
  // The floor is exact silence; the plain formula would leave 0.0001 at -80 dB.
  EXPECT_EQ(SoundRules::ToLinear(-80.0f), 0.0f);
  EXPECT_EQ(SoundRules::ToLinear(0.0f), 1.0f);
  EXPECT_NEAR(SoundRules::ToLinear(-6.0f), 0.5f, 0.002f);
}

TEST(SoundRules, ThinningKeepsTheLocalPlayersCallAndADelayedOneBeside) {
  auto at = [](std::string_view key, int owner, float metres, float delay) {
    return CueCall{
        .Key = key,
        .Position = sim::Vec2(sim::SimScalar(static_cast<int>(metres)), sim::SimScalar(0)),
        .Positional = true,
        .Owner = owner,
        .Delay = delay};
  };
  std::vector<CueCall> calls = {at("impact.fire", 2, 3, 0),    at("impact.fire", 1, 10, 0),
                                at("impact.fire", 2, 5, 0.1f), at("enemy.death", 0, 9, 0),
                                at("enemy.death", 0, 4, 0),    at("enemy.death", 0, 7, 0)};
  const auto distance = [](const CueCall& c) {
    // Raw holds 32 fractional bits, so dividing by 2^32 gives back the metres, here measured from
    // the origin along X.
    return static_cast<float>(c.Position.X.Raw) / 4294967296.0f;
  };
  SoundRules::OnePerKey(calls, distance, 1);
  ASSERT_EQ(calls.size(), 3u);
  // The thinned list does not keep the order of the calls: enemy.death comes first although
  // impact.fire was called first, and the delayed impact follows the undelayed one.
  EXPECT_EQ(calls[0].Key, "enemy.death");
  EXPECT_FLOAT_EQ(distance(calls[0]), 4.0f);
  EXPECT_EQ(calls[1].Key, "impact.fire");
  // The local player's hit at 10 m beats the other player's at 3 m.
  EXPECT_EQ(calls[1].Owner, 1);
  EXPECT_EQ(calls[2].Delay, 0.1f);
  // Without a local player the nearest wins.
  std::vector<CueCall> none = {at("impact.fire", 2, 3, 0), at("impact.fire", 1, 10, 0)};
  SoundRules::OnePerKey(none, distance, 0);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Owner, 2);
}

TEST(SoundRules, CountdownTicksOnEachNewSecondButTheFirst) {
  // The caller keeps the last second shown between calls; -1 means that no countdown is running.
  int shown = -1;
  std::vector<int> ticked;
  for (int tick = 0; tick < 90; ++tick)
    if (SoundRules::CountdownTicks(90, tick, shown)) ticked.push_back(tick);
  // 2 s left from tick 30, 1 s from tick 60.
  EXPECT_EQ(ticked, (std::vector<int>{30, 60}));
  EXPECT_FALSE(SoundRules::CountdownTicks(90, 90, shown));
  EXPECT_EQ(shown, 1);
  // An end tick of 0 means no countdown and resets the state, so the next countdown's first second
  // counts as new and stays silent.
  EXPECT_FALSE(SoundRules::CountdownTicks(0, 91, shown));
  EXPECT_EQ(shown, -1);
  EXPECT_FALSE(SoundRules::CountdownTicks(200, 110, shown));  // a new countdown starts silent
  EXPECT_TRUE(SoundRules::CountdownTicks(200, 140, shown));
}

TEST(SoundRules, ReviveLoopAndVariants) {
  EXPECT_FLOAT_EQ(SoundRules::ReviveLoopPitch(-1), 0.8f);
  EXPECT_FLOAT_EQ(SoundRules::ReviveLoopPitch(2), 1.45f);
  EXPECT_FLOAT_EQ(SoundRules::ReviveLoopGainDb(0), -14.0f);
  EXPECT_FLOAT_EQ(SoundRules::ReviveLoopGainDb(1), 0.0f);
  VariantPicker picker(7);
  std::vector<int> boulder;
  for (int i = 0; i < 5; ++i) boulder.push_back(picker.Pick("roll.boulder", 3));
  EXPECT_EQ(boulder, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(picker.Pick("impact.fire", 1), 0);
  for (int i = 0; i < 20; ++i) {
    const int pick = picker.Pick("impact.fire", 2);
    EXPECT_TRUE(pick == 0 || pick == 1);
  }
}

TEST(SoundBank, EntriesNeedAClipAndTheLaterOfTwoKeysWins) {
  auto clip = std::make_shared<platform::AudioClip>();
  SoundBank bank;
  // Neither the entry without clips nor the one with an empty key can be looked up afterwards.
  bank.Configure({{.Key = "a", .Clips = {}},
                  {.Key = "b", .Clips = {clip}, .VolumeDb = -1},
                  {.Key = "b", .Clips = {clip}, .VolumeDb = -2},
                  {.Key = "", .Clips = {clip}},
                  {.Key = "music.hub", .Clips = {clip}, .Bpm = 120, .BeatsPerBar = 3}});
  const SoundBank::Entry* entry = nullptr;
  EXPECT_FALSE(bank.TryGet("a", entry));
  EXPECT_FALSE(bank.TryGet("", entry));
  ASSERT_TRUE(bank.TryGet("b", entry));
  EXPECT_EQ(entry->VolumeDb, -2);
  ASSERT_TRUE(bank.TryGet("music.hub", entry));
  // Three beats at 120 a minute: 3 * 60 / 120 = 1.5 s.
  EXPECT_DOUBLE_EQ(entry->BarSeconds(), 1.5);
  EXPECT_DOUBLE_EQ(SoundBank::Entry{}.BarSeconds(), 0.0);
}

TEST(AudioVolumes, PercentToDecibelsAndTheUnfocusedMute) {
  EXPECT_EQ(AudioVolumes::ToDb(0), -80.0f);
  // Half a percent would be -40 dB by the formula 20 * log10(percent / 50), but so low a setting
  // goes straight to the mute floor.
  EXPECT_EQ(AudioVolumes::ToDb(0.5f), -80.0f);
  EXPECT_FLOAT_EQ(AudioVolumes::ToDb(50), 0.0f);
  EXPECT_NEAR(AudioVolumes::ToDb(100), 6.0206f, 1e-3);
  EXPECT_NEAR(AudioVolumes::ToDb(25), -6.0206f, 1e-3);
  // Settings above 100 are held at 100, so a bad profile value cannot boost the mix further.
  EXPECT_NEAR(AudioVolumes::ToDb(400), 6.0206f, 1e-3);

  platform::Platform backend;
  const auto mixer = StandInSounds::Mixer();
  game::ProfileData profile;
  profile.masterVolume = 50;
  profile.musicVolume = 25;
  profile.sfxVolume = 0;
  profile.uiVolume = 100;
  profile.muteWhenUnfocused = true;
  float db = 0;
  // The unfocused mute acts on the master alone; the other groups still get the values of their
  // own settings.
  AudioVolumes::Apply(mixer.get(), &profile, false, 1.0f);
  ASSERT_TRUE(mixer->Get(AudioVolumes::Master, db));
  EXPECT_EQ(db, -80.0f);
  mixer->Get(AudioVolumes::Music, db);
  EXPECT_NEAR(db, -6.0206f, 1e-3);
  mixer->Get(AudioVolumes::Sfx, db);
  EXPECT_EQ(db, -80.0f);
  mixer->Get(AudioVolumes::Ui, db);
  EXPECT_NEAR(db, 6.0206f, 1e-3);
  // A master of 50 is 0 dB, and half the fade takes off 20 * log10(0.5), about -6.02 dB.
  AudioVolumes::Apply(mixer.get(), &profile, true, 0.5f);  // half-way through the start-up fade
  mixer->Get(AudioVolumes::Master, db);
  EXPECT_NEAR(db, -6.0206f, 1e-3);
  AudioVolumes::Apply(nullptr, &profile, true, 1.0f);  // nothing to write to
}

}  // namespace
}  // namespace presentation
