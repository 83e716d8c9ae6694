/*
 * Judges, frame by frame, whether the events a game loop presents really led to something on
 * screen, and gathers the verdicts into a table that fails the test where they did not. A test
 * calls BeforeFrame, lets the frame play and then calls AfterFrame, so what is new can be told
 * from what already stood. AfterFrame binds each event to its world, picks the check for its type
 * and files the result in a row, while callbacks from the view count level-ups and shakes during
 * the frame. On a guest some checks are kept as waits and asked again on later frames. Report
 * prints the rows and raises the failures at the end.
 */
#pragma once
// The event table's rows, checked frame by frame against what the world view
// put on screen: every event of a frame, as its loop presents it, is looked
// up in the world it was raised in (on a guest, the retained world the event
// is bound to, as the view binds it) and its row's view or one-shot sought.
// The ledger says per event type how many were seen and checked and what
// was checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/RendererWalk.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldView.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/enemies/EnemyAttacks.h"

namespace presentation_testing {

// Holds references to the view and to that view's effect catalogue, so both must outlive it.
// Copying is deleted because the callbacks it registers capture this object's address.
class EventRowLedger {
 public:
  using SimEvent = sim::SimEvent;
  using SimEventType = sim::SimEventType;

  // Seen counts occurrences, Checked only those whose conditions made the look due, so an event
  // seen 10 times with 4 exempt reads 10 and 4. Failures keeps the first few descriptions, not a
  // total.
  struct Row {
    int Seen = 0;
    int Checked = 0;
    std::vector<std::string> Failures;
    std::string What;
  };

  // The shake hook is a static of WorldView, so a second ledger alive at the same time would take
  // it over from the first and leave that one without shake tiers.
  explicit EventRowLedger(presentation::WorldView& view)
      : _view(view), _catalogue(*view.Settings().Effects) {
    // Adds the number of levels, not the number of calls: one flourish that covers two levels
    // satisfies two LevelUp events in the same frame.
    _view.AddLevelUpPlayed([this](int, int levels) { _levelUpsPlayed += levels; });
    presentation::WorldView::ShakeApplied =
        [this](const std::string&, presentation::FeedbackRules::ShakeTier tier, float) {
          // Keeps the strongest shake of the frame, since several can be applied in one frame and
          // a punish only asks for at least its own tier.
          _appliedTier = presentation::FeedbackRules::Max(_appliedTier, tier);
        };
  }
  // The static hook holds a pointer to this ledger and would outlive it, so it is emptied before
  // the object goes.
  ~EventRowLedger() { presentation::WorldView::ShakeApplied = nullptr; }
  EventRowLedger(const EventRowLedger&) = delete;
  EventRowLedger& operator=(const EventRowLedger&) = delete;

  // What stood before the frame, and how old: a one-shot or arc is new if it
  // did not, or a one-shot younger now (a kept one renewed this frame); one
  // switched off and waiting (made ahead, or back from its last showing)
  // counts as not standing. Rebuilt every frame, since a new object may take
  // a destroyed one's address.
  void BeforeFrame() {
    _oldShots.clear();
    _oldArcs.clear();
    for (const auto* shot : platform::Objects::FindAll<presentation::OneShotEffect>(true))
      if (shot->GameObject().ActiveSelf()) _oldShots[shot] = shot->Age();
    for (const auto* arc : platform::Objects::FindAll<presentation::ArcHopView>(true))
      _oldArcs.insert(arc);
    // These are baselines for AfterFrame, which compares counts rather than objects for marks and
    // level-ups. They must be taken before the frame runs, or its own additions would be counted
    // as already there.
    _marksBefore = MarksLive();
    _orbMarkersBefore = _view.OrbMarkerCount();
    _levelsBefore = _levelUpsPlayed;
    _appliedTier = presentation::FeedbackRules::ShakeTier::None;
    // The bosses whose bodies stand, for the death cue.
    _bossBodies.clear();
    // Taken before the frame because the body's view may already be gone when EnemyDied is
    // checked. The loop may be null here, in which case the set stays empty.
    if (const game::GameLoop* loop = _view.Settings().Runner->Loop())
      for (const auto& enemy : loop->World().Enemies)
        if (sim::ModifierEffects::IsBoss(enemy->Kind) && _view.EnemyViewOf(enemy->Id) != nullptr)
          _bossBodies.insert(enemy->Id);
  }

  // Checks every event of the frame just drawn.
  void AfterFrame(game::GameLoop& loop) {
    // A first pass over all the events runs before any is checked, because the LevelUp check needs
    // totals for the whole frame: a reward late in the list must exempt a level-up that came
    // earlier.
    const std::span<const SimEvent> events = loop.FrameEvents();
    int levelUps = 0;
    bool rewarded = false;
    for (const SimEvent& e : events) {
      ++_ledger[e.Type].Seen;
      if (e.Type == SimEventType::LevelUp) ++levelUps;
      if (e.Type == SimEventType::RewardGranted) rewarded = true;
    }
    ++_frame;
    // Old waits are settled before this frame's events can add new ones. A wait made on frame 10
    // has Until 40: it is asked from frame 11 on, and on frame 40 it is asked once more before it
    // fails. Success is tested first, so a look that arrives on the last frame still passes.
    std::erase_if(_pending, [this](Pending& wait) {
      if (wait.Shown()) return true;
      if (_frame < wait.Until) return false;
      Fail(_ledger[wait.Type], wait.Failure);
      return true;
    });
    const bool guest = !loop.OwnsSimulation();
    // Stored before the event loop because Later reads it to decide between judging at once and
    // waiting.
    _guest = guest;
    bool endedWithMark = false;
    for (int index = 0; index < static_cast<int>(events.size()); ++index) {
      const SimEvent& e = events[static_cast<std::size_t>(index)];
      // Binding must come before EventWorld is read, since that world belongs to the bound event;
      // without one the loop's current world serves. The cases leave the switch by break, so each
      // binding reaches its EndPresentationEvent below.
      loop.BindPresentationEvent(index);
      const sim::SimWorld& world = loop.EventWorld() != nullptr ? *loop.EventWorld() : loop.World();
      _tick = world.Tick;
      // Looked up for every type, though Subject need not name an enemy, so this may be null and
      // the cases test it before use.
      const sim::EnemyState* enemy = world.FindEnemy(e.Subject);
      switch (e.Type) {
        case SimEventType::EnemySpawned:
          Check(e, "a body is bound to the spawned enemy", enemy != nullptr && enemy->Alive(),
                _view.EnemyViewOf(e.Subject) != nullptr &&
                    _view.EnemyViewOf(e.Subject)->GameObject().ActiveInHierarchy());
          break;
        case SimEventType::EnemyDied: {
          // The closure copies the id instead of holding the event or its world, since on a guest
          // it can run many frames after both have moved on. The other deferred checks do the
          // same.
          Later(e, "the dead enemy's body leaves the map", true,
                [this, id = e.Subject] { return _view.EnemyViewOf(id) == nullptr; });
          const presentation::CameraRig* rig = _view.Settings().Rig;
          // A boss's death gets a row of its own on top of the ordinary one. An ordinary enemy
          // still raises this row's Seen, but its Checked only grows for a boss whose body stood
          // before the frame.
          CheckExtra("EnemyDied (a boss)", e, "the camera rig's boss death cue plays at the body",
                     !guest && rig != nullptr && _bossBodies.contains(e.Subject),
                     rig != nullptr && rig->Cue.Playing() && Near(rig->Cue.Point(), e.Position));
          break;
        }
        case SimEventType::HazardStruck: {
          // For this event type Other carries the hazard kind, not an id.
          const auto kind = static_cast<sim::HazardKind>(e.Other);
          const bool blasts =
              !presentation::HazardLook::DrawnByBoss(kind) &&
              !presentation::HazardLook::IsPatch(kind) && kind != sim::HazardKind::Lava &&
              kind != sim::HazardKind::OrbitalDrop && kind != sim::HazardKind::Strike &&
              kind != sim::HazardKind::EliteStormCircle && kind != sim::HazardKind::EliteStormTrail;
          // A guest strikes from its confirmed outcomes, a few ticks on.
          if (kind == sim::HazardKind::Strike)
            Check(e,
                  "a stormfront strike flashes the impact one-shot; the struck ground kinds "
                  "but lava, patches, drops and storm circles and trails burst a blast dome",
                  !guest, NewShotAt(_catalogue.Impact, e.Position));
          else
            Check(e,
                  "a stormfront strike flashes the impact one-shot; the struck ground kinds "
                  "but lava, patches, drops and storm circles and trails burst a blast dome",
                  !guest && blasts && !_catalogue.DeathBlast.empty(), BlastAt(e.Position));
          break;
        }
        case SimEventType::EffectSpawned: {
          const sim::EffectState* state = world.FindEffect(e.Subject);
          // The conditions leave out effects that are not due a view of their own: dead ones,
          // effigy pulses, those the catalogue has no entry for, and the three looks tested by
          // EffectLook. They still count as seen.
          Check(e, "a live effect with a catalogue view has its view",
                state != nullptr && !state->Dead && !state->EffigyPulse &&
                    !_catalogue.For(*state, &world).empty() &&
                    !presentation::EffectLook::IsFireDance(state) &&
                    !presentation::EffectLook::IsIcebreak(state) &&
                    !presentation::EffectLook::IsStormline(state),
                _view.EffectViewOf(e.Subject) != nullptr);
          // Ground looks sit under the mages: no renderer left in the ground band.
          if (presentation::EffectView* shown = _view.EffectViewOf(e.Subject)) {
            // The list is a member reused as scratch space, so it has to be emptied first or the
            // renderers of the previous effect would be judged again.
            _renderers.clear();
            presentation::CollectRenderers(shown->GameObject(), _renderers);
            bool lowered = true;
            // Renderers without a shared material are passed over. One material with its queue in
            // the ground band is enough to fail the view.
            for (const platform::Renderer* renderer : _renderers)
              if (const platform::MaterialPtr material = renderer->SharedMaterial())
                lowered = lowered && !presentation::DangerLook::InGroundBand(material->Queue());
            CheckExtra("EffectSpawned (its view)", e,
                       "a shown effect view draws nothing in the ground band, under the mages",
                       true, lowered);
          }
          break;
        }
        case SimEventType::EffectEnded: {
          Later(e, "the ended effect's view is gone", true,
                [this, id = e.Subject] { return _view.EffectViewOf(id) == nullptr; });
          // Asked of the loop rather than of the bound world, and may be null. Only the fact that
          // some mark is due is noted here; the count is compared once, after all events.
          const sim::EffectState* state = loop.FindEffect(e.Subject);
          if (state != nullptr && presentation::EffectMoments::EndMark(*state, 1.0f, 0.0f))
            endedWithMark = true;
          break;
        }
        case SimEventType::HostileSpawned: {
          const sim::HostileState* shot = world.FindHostile(e.Subject);
          Check(e, "a live shot has its view", shot != nullptr && !_catalogue.Shot.empty(),
                _view.ShotOf(e.Subject) != nullptr);
          break;
        }
        case SimEventType::HostileEnded:
          Later(e, "the ended shot's view is gone", true,
                [this, id = e.Subject] { return _view.ShotOf(id) == nullptr; });
          break;
        case SimEventType::TelegraphStarted: {
          Later(e, "a winding-up enemy shows its telegraph",
                enemy != nullptr && enemy->Alive() && enemy->WindingUp() && !enemy->IsBoss() &&
                    enemy->Attack != sim::AttackKind::Mend,
                [this, id = e.Subject] { return _view.TelegraphOf(id) != nullptr; });
          // A spat shot flies to the first wall or solid: its lane no further.
          const bool spits = enemy != nullptr && enemy->Alive() && enemy->WindingUp() &&
                             enemy->Attack == sim::AttackKind::Spit && world.Room() != nullptr;
          // Both lengths stay 0 unless the enemy spits. The comparison is then 0 against 0, but
          // the row does not apply in that case, so it proves nothing and counts nothing.
          float drawn = 0.0f;
          float flies = 0.0f;
          if (spits) {
            sim::Capsule lane = sim::EnemyAttacks::Shape(*enemy, world.Tick);
            sim::Vec2 stop;
            // When the sweep meets a wall or solid, the far end of the lane is pulled back to the
            // stopping point; otherwise the full reach stands.
            if (sim::Collision::SweepHitsWall(
                    *world.Room(), lane.A, lane.B, lane.Radius, stop, false,
                    sim::RoomSolids::EnemySolids(world, sim::RoomSolids::Empty)))
              lane.B = stop;
            // The drawn footprint includes the round caps, one radius at each end. A lane from A
            // to B of 5 m with a radius of 0.5 m must therefore be drawn 6 m long, within 5 cm.
            flies = sim::ToSingle(sim::Vec2::Distance(lane.A, lane.B) + lane.Radius * 2);
            if (const presentation::TelegraphView* view = _view.TelegraphOf(e.Subject))
              drawn = view->Shown().Size.x;
          }
          CheckExtra("TelegraphStarted (a spitter)", e,
                     "a spitter's lane ends where its shot would meet a wall or solid",
                     spits && !guest && _view.TelegraphOf(e.Subject) != nullptr,
                     std::abs(drawn - flies) < 0.05f);
          break;
        }
        case SimEventType::SpawnWarning:
          // A guest draws its warnings from the confirmed director, which
          // may have shown this one before its event arrived.
          if (guest)
            Later(e, "the catalogue's spawn warning one-shot flashes at the point", true,
                  [this, at = e.Position] { return ShotAt(_catalogue.SpawnWarning, at, true); });
          else
            Check(e, "the catalogue's spawn warning one-shot flashes at the point", true,
                  NewShotAt(_catalogue.SpawnWarning, e.Position));
          break;
        case SimEventType::Reaction:
          // Reactions for which the rules play no burst, and hazard pairs, are seen but not
          // checked.
          Check(e, "the reaction's burst one-shot plays at the point",
                presentation::FeedbackRules::PlaysReactionBurst(e) &&
                    !presentation::EffectMoments::IsHazardPair(world, e),
                NewShotAt(_catalogue.Reaction(e.Reaction), e.Position));
          break;
        case SimEventType::EnemyExploded:
        case SimEventType::PlayerExploded:
          Check(e, "the plasma burst one-shot plays at the point", true,
                NewShotAt(_catalogue.Reaction(sim::ReactedState::Plasma), e.Position));
          break;
        case SimEventType::WardBroken:
        case SimEventType::SplitBurst:
          Check(e, "the impact one-shot flashes at the point", true,
                NewShotAt(_catalogue.Impact, e.Position));
          break;
        case SimEventType::ArcStruck:
        case SimEventType::ShockSpread: {
          bool made = false;
          // One new arc anywhere is enough; its end points are not compared with the event.
          for (const auto* arc : platform::Objects::FindAll<presentation::ArcHopView>(true))
            made = made || !_oldArcs.contains(arc);
          const bool shock = e.Type == SimEventType::ShockSpread;
          // The two types name their bodies the other way round: a spread shock starts at Other
          // and ends at Subject, an arc starts at Subject.
          const int from = shock ? e.Other : e.Subject;
          // A shock between two bodies already linked refreshes that link.
          if (shock && _view.EnemyViewOf(e.Subject) != nullptr)
            made = made || _view.ShockLinkOf(e.Other, e.Subject) != nullptr;
          Check(e, "an arc is drawn from the struck body (a linked pair's link refreshed)",
                _view.EnemyViewOf(from) != nullptr &&
                    (!shock || _view.EnemyViewOf(e.Subject) != nullptr),
                made);
          break;
        }
        case SimEventType::OrbDropped:
          Check(e, "an orb marker stands at the drop", !_catalogue.Reticle.empty(),
                _view.OrbMarkerCount() > _orbMarkersBefore || _view.OrbMarkerCount() > 0);
          break;
        case SimEventType::LevelUp:
          // Compares totals for the frame, so each LevelUp event in it gets the same answer. With
          // three events, flourishes for 2 and 1 levels pass, while one for 2 levels fails all
          // three.
          Check(e, "the level-up flourish is raised (at once, or held for the roll-up)",
                !rewarded && !_catalogue.LevelUp.empty(),
                _levelUpsPlayed - _levelsBefore >= levelUps);
          break;
        case SimEventType::BossRising: {
          // A first rising with a staged entrance is framed by the opening.
          const sim::BossState* boss = world.Boss.get();
          Check(e, "the camera rig's intro cue plays (a staged opening frames its own)",
                _view.Settings().Rig != nullptr && boss != nullptr &&
                    boss->Phase == sim::BossPhase::Rising &&
                    !(boss->OpeningIntro() && sim::BossSequence::Applies(boss->Kind)),
                _view.Settings().Rig->Cue.Playing());
          break;
        }
        // Types without a case keep Checked at 0 and an empty What, which Report prints as
        // dispatched only.
        default:
          _ledger[e.Type];
          break;
      }
      // Runs after the switch for every type, so one event can fill both its own row and a punish
      // row. The type's name is part of the key, which keeps the punishes of different types
      // apart.
      if (const auto punish = presentation::FeedbackRules::PunishShake(e);
          punish > presentation::FeedbackRules::ShakeTier::None)
        CheckExtra("punish (" + sim::ToString(e.Type) + ")", e,
                   "an on-screen punish shakes the camera at least its tier",
                   !guest && OnScreen(e.Position), _appliedTier >= punish);
      loop.EndPresentationEvent();
    }
    // Tested once a frame however many spells ended in it, so a single added mark particle is
    // enough for all of them.
    if (endedWithMark) {
      ++_endMarks;
      if (MarksLive() <= _marksBefore) ADD_FAILURE() << "an end mark did not land";
    }
  }

  // Indexing the map creates an empty row when the type was never raised. That is why this is not
  // const, and why Raised counts rows by Seen instead of by the size of the map.
  int Checked(SimEventType type) { return _ledger[type].Checked; }
  // A row of its own for a case of a type (a boss's death, a punish).
  int Checked(const std::string& name) { return _extra[name].Checked; }
  // Types seen at least once.
  int Raised() const {
    int raised = 0;
    for (const auto& [type, row] : _ledger) raised += row.Seen > 0 ? 1 : 0;
    return raised;
  }

  // Prints the ledger under a title and fails for every row not shown.
  void Report(const std::string& title) const {
    // Rows print in the order of their map keys. A failed check becomes a test failure only here,
    // so a ledger that is never reported hides its failed rows; end marks alone fail at once.
    std::string table = "\n" + title + "\nevent type | seen | checked | what was checked\n";
    for (const auto& [type, row] : _ledger) {
      table += sim::ToString(type) + " | " + std::to_string(row.Seen) + " | " +
               std::to_string(row.Checked) + " | " +
               (row.What.empty() ? "dispatched; nothing here to observe" : row.What) + "\n";
      for (const std::string& failure : row.Failures)
        ADD_FAILURE() << title << ": " << sim::ToString(type) << " not shown: " << failure;
    }
    for (const auto& [name, row] : _extra) {
      table += name + " | " + std::to_string(row.Seen) + " | " + std::to_string(row.Checked) +
               " | " + row.What + "\n";
      for (const std::string& failure : row.Failures)
        ADD_FAILURE() << title << ": " << name << " not shown: " << failure;
    }
    table += "(EffectEnded: " + std::to_string(_endMarks) +
             " frames whose ended spell leaves a floor mark, each checked to place it)\n";
    table += std::to_string(Raised()) + " event types raised\n";
    std::printf("%s", table.c_str());
  }

 private:
  // On a guest a row drawn from the confirmed world, or from its outcomes
  // as the playback clock reaches them, may trail the event by a few ticks.
  static constexpr int GuestLagFrames = 30;

  // The failure text is built when the event is seen, because the tick it names will have changed
  // by the time the wait runs out.
  struct Pending {
    SimEventType Type;
    std::string Failure;
    std::function<bool()> Shown;
    int Until = 0;
  };

  std::string Describe(const SimEvent& e) const {
    return "tick " + std::to_string(_tick) + " subject " + std::to_string(e.Subject) + " other " +
           std::to_string(e.Other) + " reaction " + std::to_string(static_cast<int>(e.Reaction)) +
           " ability " + std::to_string(static_cast<int>(e.Ability));
  }
  static void Fail(Row& row, const std::string& failure) {
    // Three examples per row are enough to find a cause, and a look that is missing every time
    // would otherwise flood the output.
    if (row.Failures.size() < 3) row.Failures.push_back(failure);
  }
  // Seen is not touched here, since AfterFrame has already counted the event. What is filled in
  // even when the check does not apply, so the table can say what would have been tested. The ok
  // argument is evaluated by the caller either way, so it must be valid to compute in exempt cases
  // too.
  void Check(const SimEvent& e, const char* what, bool applies, bool ok) {
    Row& row = _ledger[e.Type];
    if (row.What.empty()) row.What = what;
    if (!applies) return;
    ++row.Checked;
    if (!ok) Fail(row, Describe(e));
  }
  void CheckExtra(const std::string& name, const SimEvent& e, const char* what, bool applies,
                  bool ok) {
    Row& row = _extra[name];
    // Unlike Check, this counts Seen itself, because the first pass knows only event types and not
    // these named rows.
    ++row.Seen;
    if (row.What.empty()) row.What = what;
    if (!applies) return;
    ++row.Checked;
    if (!ok) Fail(row, Describe(e));
  }
  // Compares on the floor plane only, with 5 cm of tolerance on each axis. Height is ignored, so a
  // cue raised to chest height still matches its floor point.
  static bool Near(platform::Vector3 point, sim::Vec2 at) {
    const platform::Vector3 p = game::SimSpace::ToWorld(at, 0.0f);
    return std::abs(point.x - p.x) < 0.05f && std::abs(point.z - p.z) < 0.05f;
  }
  // A blast dome showing at the point.
  static bool BlastAt(sim::Vec2 at) {
    for (const auto* dome : platform::Objects::FindAll<presentation::BlastDome>(true))
      if (dome->GameObject().ActiveInHierarchy() && Near(dome->Transform().Position(), at))
        return true;
    return false;
  }
  // As the view judges a shake's point: inside the rig camera's view.
  bool OnScreen(sim::Vec2 at) const {
    const presentation::CameraRig* rig = _view.Settings().Rig;
    const platform::Camera* camera =
        rig != nullptr ? rig->GetComponent<platform::Camera>() : nullptr;
    if (camera == nullptr) return false;
    const platform::Vector3 pixel = camera->WorldToScreenPoint(game::SimSpace::ToWorld(at, 0.0f));
    const platform::Rect rect = camera->PixelRect();
    // An empty rectangle would divide by zero below, so it counts as off screen. Pixels become
    // shares of the rectangle, 960 of 1280 giving 0.75, while z stays the depth the camera
    // returned.
    if (rect.Width <= 0.0f || rect.Height <= 0.0f) return false;
    return presentation::FeedbackRules::OnScreen(
        {(pixel.x - rect.X) / rect.Width, (pixel.y - rect.Y) / rect.Height, pixel.z});
  }

  // A row whose view a guest may show a little after the event: shown at
  // once on a world that owns its simulation, within GuestLagFrames on a
  // guest's.
  void Later(const SimEvent& e, const char* what, bool applies, std::function<bool()> shown) {
    // Asked at once even on a guest, so a look that is already there never enters the waiting
    // list.
    const bool ok = shown();
    if (ok || !_guest) {
      Check(e, what, applies, ok);
      return;
    }
    Row& row = _ledger[e.Type];
    if (row.What.empty()) row.What = what;
    if (!applies) return;
    // Counted as checked when the wait begins, not when it is settled, so a later success changes
    // no number.
    ++row.Checked;
    _pending.push_back({e.Type,
                        Describe(e) + " (waited " + std::to_string(GuestLagFrames) + " frames)",
                        std::move(shown), _frame + GuestLagFrames});
  }

  // A one-shot of the named template made this frame at the point.
  bool NewShotAt(const std::string& name, sim::Vec2 at) const { return ShotAt(name, at, false); }
  // A one-shot of the named template showing at the point: shown this
  // frame, or with anyAge any that still shows.
  bool ShotAt(const std::string& name, sim::Vec2 at, bool anyAge) const {
    const platform::GameObject* root = platform::Assets::Template(name);
    // Shots are matched by the name of their template's root object, so two templates whose roots
    // share a name cannot be told apart here. A missing template gives an empty name.
    const std::string rootName = root != nullptr ? root->Name() : std::string();
    const platform::Vector3 point = game::SimSpace::ToWorld(at, 0.0f);
    for (const auto* shot : platform::Objects::FindAll<presentation::OneShotEffect>(true))
      if (shot->GameObject().ActiveSelf() && (anyAge || Renewed(*shot)) &&
          shot->GameObject().Name() == rootName &&
          std::abs(shot->Transform().Position().x - point.x) < 0.05f &&
          std::abs(shot->Transform().Position().z - point.z) < 0.05f)
        return true;
    return false;
  }

  bool Renewed(const presentation::OneShotEffect& shot) const {
    const auto found = _oldShots.find(&shot);
    // An age that went down means the shot was restarted: 0.8 before and 0.0 now is this frame's
    // showing, while 0.8 and then 0.83 is the old one still running. A shot not recorded before
    // the frame is new.
    return found == _oldShots.end() || shot.Age() < found->second;
  }

  // Adds the living particles of the three floor mark kinds. Without a marks object, or for a kind
  // without a system, nothing is added.
  int MarksLive() const {
    int live = 0;
    if (const presentation::GroundMarks* marks = _view.Marks())
      for (const auto kind :
           {presentation::GroundMarkKind::Scorch, presentation::GroundMarkKind::FrostCrack,
            presentation::GroundMarkKind::Char})
        if (const platform::ParticleSystem* system = marks->SystemFor(kind))
          live += system->ParticleCount();
    return live;
  }

  presentation::WorldView& _view;
  const presentation::EffectLibrary& _catalogue;
  std::map<SimEventType, Row> _ledger;
  std::map<std::string, Row> _extra;
  std::set<int> _bossBodies;
  std::vector<platform::Renderer*> _renderers;
  presentation::FeedbackRules::ShakeTier _appliedTier =
      presentation::FeedbackRules::ShakeTier::None;
  std::map<const presentation::OneShotEffect*, float> _oldShots;
  std::set<const presentation::ArcHopView*> _oldArcs;
  int _levelUpsPlayed = 0;
  int _levelsBefore = 0;
  int _marksBefore = 0;
  int _orbMarkersBefore = 0;
  int _endMarks = 0;
  // Tick of the world the current event is bound to, used in failure texts; on a guest it can
  // differ from the loop's present tick.
  int _tick = 0;
  // Counts calls of AfterFrame, not simulation ticks, and so measures waits in drawn frames.
  int _frame = 0;
  bool _guest = false;
  std::vector<Pending> _pending;
};

}  // namespace presentation_testing
