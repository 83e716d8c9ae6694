// The death-blast dome: its curves, the rescaling of its particle systems to
// the blast radius, the flash setting's share of the shell gain, values its
// shell's shader has, its end at 0.7 s, and a kept dome played again
// showing what a fresh copy shows.
#include <gtest/gtest.h>

#include <memory>

#include "game/profile/Preferences.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"

namespace {

using presentation::BlastDome;

// Checks the three curves at their corner times. Reach is half the dome's width, so the test
// doubles it: at radius 4 the dome starts 1.2 wide and is 8 wide at 0.15 s, which puts its edge
// exactly on the blast radius.
TEST(BlastDomeCurves, SwellFadeAndFlash) {
  EXPECT_FLOAT_EQ(2.0f * BlastDome::Reach(4.0f, 0.0f), 0.3f * 4.0f);
  EXPECT_FLOAT_EQ(2.0f * BlastDome::Reach(4.0f, 0.15f), 2.0f * 4.0f);
  // Opacity is still full when the swell ends at 0.15 s and reaches zero at 0.4 s. The flash peaks
  // at that same 0.15 s but is gone by 0.27 s, so the last part of the fade has no flash in it.
  EXPECT_FLOAT_EQ(BlastDome::Opacity(0.15f), 1.0f);
  EXPECT_FLOAT_EQ(BlastDome::Opacity(0.4f), 0.0f);
  EXPECT_GT(BlastDome::Opacity(0.3f), 0.0f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.0f), 0.3f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.15f), 1.0f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.27f), 0.0f);
}

// Follows one dome through a whole life. The steps add up to 0.15, 0.41 and 0.71 s, each just at
// or past one of the dome's times: the end of the swell at 0.15, the end of the shell at 0.4 and
// the end of the object at 0.7.
TEST(BlastDomePlay, DoublesTheSpreadForTwiceTheAuthoredRadiusAndEndsAtPointSeven) {
  platform::Platform host;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->DeathBlast.empty());
  platform::GameObject* copy = platform::Assets::Instantiate(library->DeathBlast, nullptr);
  ASSERT_NE(copy, nullptr);
  copy->SetActive(true);
  auto* dome = copy->GetComponent<BlastDome>();
  ASSERT_NE(dome, nullptr);
  ASSERT_EQ(dome->Spread.size(), 1u);
  ASSERT_EQ(dome->Sized.size(), 1u);
  // The authored values have to be read before Play, because Play writes the rescaled ones into
  // the same systems. The radius of 5 below is expected to double each of them.
  const float speed = dome->Spread[0]->Main().StartSpeed.ConstantMax;
  const float reach = dome->Spread[0]->Shape().Radius;
  const float size = dome->Sized[0]->Main().StartSize.ConstantMax;
  // The raw pointer can't tell whether the object still exists at the end of the test; this
  // reference turns false once it is destroyed.
  const platform::Ref<platform::GameObject> alive(copy);
  dome->Play(5.0f, presentation::HazardLook::EnemyBlast);
  EXPECT_FLOAT_EQ(dome->Spread[0]->Main().StartSpeed.ConstantMax, 2.0f * speed);
  EXPECT_FLOAT_EQ(dome->Spread[0]->Shape().Radius, 2.0f * reach);
  EXPECT_FLOAT_EQ(dome->Sized[0]->Main().StartSize.ConstantMax, 2.0f * size);
  // Play sets the starting size itself: the scale is already 1.5 before any time has passed.
  EXPECT_FLOAT_EQ(dome->Dome->Transform().LocalScale().x, 0.3f * 5.0f);
  EXPECT_TRUE(dome->Spread[0]->IsPlaying());

  host.Step(0.15);
  // The local scale is the full width, twice the blast radius of 5.
  EXPECT_NEAR(dome->Dome->Transform().LocalScale().x, 10.0f, 1e-3f);
  // At full flash the shell's gain peaks at 1.8 x 2.2 when the swell ends.
  const auto shell = std::get<platform::Vector4>(*dome->Dome->GetPropertyBlock().Get("_Color"));
  // The expected gain reads the current flash setting instead of assuming full flash. With the
  // setting at 1 it is 1.8 x 2.2 = 3.96; at 0 the shell would keep 1.8.
  EXPECT_NEAR(
      shell.r,
      presentation::HazardLook::EnemyBlast.r * 1.8f * (1.0f + 1.2f * BlastDome::FlashScale()),
      1e-4f);
  // Every value written is one the shell's shader has.
  host.SetStrict(true);
  EXPECT_NO_THROW(platform::ResolveProperties(*dome->Dome->Materials().front(),
                                              &dome->Dome->GetPropertyBlock()));
  host.SetStrict(false);
  // At 0.41 s the shell has faded out, so its renderer is off, but the object has to live on until
  // 0.7 s.
  host.Step(0.26);
  EXPECT_FALSE(dome->Dome->Enabled());
  EXPECT_TRUE(alive);
  host.Step(0.3);
  EXPECT_FALSE(alive);
}

// Plays a reused dome and a new copy side by side and expects exact equality, not closeness. That
// holds only if both start from the same random seeds, position, radius and colour and are stepped
// by the same frames.
TEST(BlastDomeReuse, AKeptDomePlayedAgainShowsWhatAFreshCopyShows) {
  platform::Platform host;
  const auto library = presentation::EffectCatalogue();
  platform::GameObject* first = platform::Assets::Instantiate(library->DeathBlast, nullptr);
  ASSERT_NE(first, nullptr);
  auto* kept = first->GetComponent<BlastDome>();
  ASSERT_NE(kept, nullptr);
  kept->KeepForReuse();
  const platform::Ref<platform::GameObject> keptAlive(first);
  // A life at another radius and colour rescales and tints its systems.
  kept->Play(1.5f, presentation::Colour(0.2f, 0.9f, 0.3f, 1.0f));
  host.Step(0.3);
  host.Step(0.5);
  ASSERT_TRUE(keptAlive);
  EXPECT_FALSE(first->ActiveSelf());

  const platform::Vector3 at(3.0f, 0.0f, -2.0f);
  // This copies the state of the global random stream. The fresh copy is made and switched on from
  // this state; the state is then put back so that the kept dome's Renew and activation draw the
  // same numbers.
  const platform::Random before = platform::Random::Global();
  platform::GameObject* copy = platform::Assets::Instantiate(library->DeathBlast, nullptr);
  ASSERT_NE(copy, nullptr);
  copy->Transform().SetPosition(at);
  copy->SetActive(true);
  auto* fresh = copy->GetComponent<BlastDome>();
  ASSERT_NE(fresh, nullptr);
  // Not const, because the comparison below draws a number from it, and drawing advances the
  // stream.
  platform::Random afterFresh = platform::Random::Global();
  platform::Random::Global() = before;
  // The kept dome goes through Renew, placement and activation in that order, matching the fresh
  // copy, which is also placed before it is switched on.
  kept->Renew();
  first->Transform().SetPosition(at);
  first->SetActive(true);
  // Both drew as many seeds from the stream.
  EXPECT_EQ(platform::Random::Global().NextUInt(), afterFresh.NextUInt());

  const float radius = 4.0f;
  fresh->Play(radius, presentation::HazardLook::EnemyBlast);
  kept->Play(radius, presentation::HazardLook::EnemyBlast);
  // Compares the two domes at one moment; the trace names that moment in a failure. A failed
  // ASSERT in here leaves only this lambda, so the test goes on to its later moments.
  const auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    // The loops below index the kept lists by the fresh list's size, so the sizes must match
    // before they run.
    ASSERT_EQ(kept->Spread.size(), fresh->Spread.size());
    ASSERT_EQ(kept->Sized.size(), fresh->Sized.size());
    std::vector<std::pair<platform::ParticleSystem*, platform::ParticleSystem*>> systems;
    for (std::size_t i = 0; i < fresh->Spread.size(); ++i)
      systems.emplace_back(kept->Spread[i].Get(), fresh->Spread[i].Get());
    for (std::size_t i = 0; i < fresh->Sized.size(); ++i)
      systems.emplace_back(kept->Sized[i].Get(), fresh->Sized[i].Get());
    // In each pair, a belongs to the kept dome and b to the fresh one.
    for (const auto& [a, b] : systems) {
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->RandomSeed(), b->RandomSeed());
      EXPECT_EQ(a->Main().StartSpeed, b->Main().StartSpeed);
      EXPECT_EQ(a->Main().StartSize, b->Main().StartSize);
      EXPECT_EQ(a->Main().StartColor.ColorMax, b->Main().StartColor.ColorMax);
      EXPECT_EQ(a->Shape().Radius, b->Shape().Radius);
      EXPECT_EQ(a->IsPlaying(), b->IsPlaying());
      // Fatal because the loop below uses a's count to index b's particles as well.
      ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
      for (int p = 0; p < a->ParticleCount(); ++p) {
        const auto& x = a->Particles()[static_cast<std::size_t>(p)];
        const auto& y = b->Particles()[static_cast<std::size_t>(p)];
        EXPECT_EQ(x.Position, y.Position);
        EXPECT_EQ(x.Velocity, y.Velocity);
        EXPECT_EQ(x.StartSize3D, y.StartSize3D);
        EXPECT_EQ(x.RemainingLifetime, y.RemainingLifetime);
        EXPECT_EQ(x.RandomSeed, y.RandomSeed);
      }
    }
    EXPECT_EQ(kept->Dome->Enabled(), fresh->Dome->Enabled());
    EXPECT_EQ(kept->Dome->Transform().LocalScale(), fresh->Dome->Transform().LocalScale());
    EXPECT_EQ(kept->Dome->GetPropertyBlock().Get("_Color"),
              fresh->Dome->GetPropertyBlock().Get("_Color"));
    EXPECT_EQ(kept->Light->Intensity(), fresh->Light->Intensity());
    EXPECT_EQ(kept->Light->LightColor(), fresh->Light->LightColor());
  };
  // The three moments are 0, 0.05 and 0.25 s after Play: before any step, inside the 0.15 s swell,
  // and between the swell's end and the shell's at 0.4 s.
  same("played");
  host.Step(0.05);
  same("swelling");
  host.Step(0.2);
  same("fading");
  // Without live particles the particle loop in the comparison would have passed without comparing
  // anything.
  EXPECT_GT(fresh->Spread[0]->ParticleCount(), 0);
  const platform::Ref<platform::GameObject> freshAlive(copy);
  // This brings both to 0.75 s, past the 0.7 s end. The fresh copy is destroyed, while the dome
  // marked with KeepForReuse is only switched off and can be played again.
  host.Step(0.5);
  EXPECT_FALSE(freshAlive);
  ASSERT_TRUE(keptAlive);
  EXPECT_FALSE(first->ActiveSelf());
}

}  // namespace
