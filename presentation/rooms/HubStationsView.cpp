/*
 * Draws the hub's stations once per frame from the simulation state. Draw resolves the world and
 * the local player from the bound runner and hands them to the waystone, the seat rows and the
 * guide in turn, with null standing for whatever is not there yet. The rows are built on the first
 * drawn frame from the parts Configure stored; each remembers its plates' home positions and gets
 * a countdown ring when a count first needs one. The guide caches a pathfinder per room and a
 * route per grid cell, so a frame that changes neither only moves the dots.
 */
#include "presentation/rooms/HubStationsView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/hub/HubStations.h"
#include "game/session/GameLoop.h"
#include "game/session/PartyDoor.h"
#include "game/session/PortalVoteLook.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ShownPlayers.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "presentation/rooms/VoteRing.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/StandVote.h"

namespace presentation {

using game::VoteMarkerState;
using platform::Color;
using platform::Vector3;

namespace {

// A null pointer still gets an entry, so an index means the same seat or station in the result as
// in the source list.
template <class T>
std::vector<platform::Ref<T>> Refs(const std::vector<T*>& from) {
  std::vector<platform::Ref<T>> out;
  out.reserve(from.size());
  for (T* p : from) out.emplace_back(p);
  return out;
}

// Equal within a millionth of the larger magnitude: 0.5 and 0.5000004 pass (4e-7 against 5e-7),
// 0.5 and 0.501 do not.
bool Near(float a, float b) {
  return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-30f);
}

// A block this view writes whole, as a cleared block filled with `count`
// values. The renderer's own block is filled in place and handed back, so a
// value set every frame reuses its entry; a block holding any other entry is
// cleared and filled again, as a fresh one would be.
template <class Fill>
void WriteWhole(platform::Renderer& renderer, platform::PropertyBlock& scratch, std::size_t count,
                Fill fill) {
  renderer.SwapPropertyBlock(scratch);
  fill(scratch);
  // The count must match the number of entries fill sets; with any other count the clear and the
  // second fill would run on each call.
  if (scratch.Values().size() != count) {
    scratch.Clear();
    fill(scratch);
  }
  renderer.SwapPropertyBlock(scratch);
}

}  // namespace

HubStationsView::~HubStationsView() = default;

void HubStationsView::Configure(const Parts& parts) {
  _waystoneRunes = parts.WaystoneRunes;
  _waystoneLight = parts.WaystoneLight;
  _hostMotes = parts.HostMotes;
  _guestMotes = parts.GuestMotes;
  _markers = Refs(parts.Markers);
  _markerRims = Refs(parts.MarkerRims);
  _practiceMarkers = Refs(parts.PracticeMarkers);
  _practiceMarkerRims = Refs(parts.PracticeMarkerRims);
  // The run portal's plates decide this alone: without them Markers returns early and the practice
  // row is not drawn either.
  _markersSet = !parts.Markers.empty();
  _guideDots = parts.GuideDots;
  _labelAnchors = Refs(parts.LabelAnchors);
  _anchorView = parts.LabelAnchors;
  _ledgerPage = parts.LedgerPage;
  // Rows hold copies of the plate references, so the old ones go and the next Markers call builds
  // new ones from these parts.
  ReleaseRows();
}

void HubStationsView::Bind(game::SimRunner* runner, SanctuaryHubView* courtyard) {
  _runner = runner;
  _courtyard = courtyard;
  // Kept apart from the reference, so the waystone and the run portal's plates stay left to the
  // courtyard even when the reference yields null.
  _hasCourtyard = courtyard != nullptr;
}

// An empty span ends the staging and brings the live votes back. Otherwise the states are copied,
// so the caller's storage may go away afterwards.
void HubStationsView::StageMarkers(std::span<const VoteMarkerState> states) {
  if (states.empty())
    _stagedMarkers.reset();
  else
    _stagedMarkers.emplace(states.begin(), states.end());
}

platform::Transform* HubStationsView::MarkerAt(int seat) const noexcept {
  if (seat < 0 || seat >= 4) return nullptr;
  const auto pick =
      [seat](const std::vector<platform::Ref<platform::Renderer>>& row) -> platform::Transform* {
    if (seat >= static_cast<int>(row.size())) return nullptr;
    platform::Renderer* r = row[static_cast<std::size_t>(seat)].Get();
    return r != nullptr ? &r->Transform() : nullptr;
  };
  // Follows the row Markers last chose for this seat, so a label sits over the plate that shows
  // the seat's vote. Before the first drawn frame that is the run row.
  if (_seatRow[static_cast<std::size_t>(seat)] == 1 && !_practiceMarkers.empty())
    return pick(_practiceMarkers);
  return pick(_markers);
}

void HubStationsView::Draw() {
  const game::GameLoop* loop = _runner != nullptr ? _runner->Loop() : nullptr;
  const sim::SimWorld* world = loop != nullptr ? &loop->World() : nullptr;
  const sim::PlayerState* me = world != nullptr ? world->FindPlayer(_runner->PlayerId()) : nullptr;
  Waystone(_stagedRole ? *_stagedRole : game::PartyDoor::Role());
  Markers(world);
  Guide(world, me);
}

void HubStationsView::Waystone(game::HubRole role) {
  if (_hasCourtyard) {
    // With a courtyard bound, the role is only passed on; the runes, light and motes below are
    // left untouched.
    if (SanctuaryHubView* courtyard = _courtyard.Get()) courtyard->SetRole(role);
    return;
  }
  if (platform::Renderer* runes = _waystoneRunes.Get()) {
    const Color plaque = HubLook::Plaque();
    WriteWhole(*runes, _block, 2, [&](platform::PropertyBlock& block) {
      block.SetColor("_BaseColor", {plaque.r, plaque.g, plaque.b, 1.0f});
      block.SetFloat("_FlashAmount", 0.0f);
    });
  }
  if (platform::Light* light = _waystoneLight.Get()) {
    const HubLook::WaystoneGlow glow = HubLook::Waystone(role);
    light->SetColor(glow.Tone);
    light->SetIntensity(glow.Light);
    light->SetRange(glow.Range);
  }
  const auto show = [](platform::GameObject* motes, bool on) {
    if (motes != nullptr && motes->ActiveSelf() != on) motes->SetActive(on);
  };
  // Each set of motes is tied to one role, so a role that is neither host nor guest turns both
  // off.
  show(_hostMotes.Get(), role == game::HubRole::Host);
  show(_guestMotes.Get(), role == game::HubRole::Guest);
}

void HubStationsView::Markers(const sim::SimWorld* world) {
  if (!_markersSet) return;
  if (!_rowsMade) {
    // Set before the rows are filled and cleared again only by ReleaseRows, so the rows and their
    // rings last across frames.
    _rowsMade = true;
    PlateRow run;
    run.Zone = 0;
    run.Station = game::HubPromptKind::Rift;
    run.Markers = _markers;
    run.Rims = _markerRims;
    _rows.push_back(std::move(run));
    if (!_practiceMarkers.empty()) {
      PlateRow practice;
      practice.Zone = 1;
      practice.Station = game::HubPromptKind::Practice;
      practice.Markers = _practiceMarkers;
      practice.Rims = _practiceMarkerRims;
      _rows.push_back(std::move(practice));
    }
  }
  const float pulse = HubLook::MarkerPulseNow();
  for (PlateRow& row : _rows) ShowRow(row, world, pulse);
  for (std::size_t i = 0; i < 4; ++i) {
    // A seat counts at the run portal unless it is Voting or NoClass at a later row. A seat
    // Waiting at row 0 and Voting at row 1 is reported as Voting with _seatRow 1.
    std::size_t pick = 0;
    for (std::size_t j = 1; j < _rows.size(); ++j)
      if (_rows[j].States[i] == VoteMarkerState::Voting ||
          _rows[j].States[i] == VoteMarkerState::NoClass)
        pick = j;
    _seatRow[i] = _rows[pick].Zone;
    _markerStates[i] = _rows[pick].States[i];
  }
}

void HubStationsView::ShowRow(PlateRow& row, const sim::SimWorld* world, float pulse) {
  const sim::HubState* hub = world != nullptr ? world->Hub() : nullptr;
  // A hub with fewer zones than rows leaves the extra row's live states Hidden.
  const bool hasZone = hub != nullptr && row.Zone < static_cast<int>(hub->Zones().size());
  const bool courtyardRow = _hasCourtyard && row.Zone == 0;
  // States has four entries, so plates past the fourth get no state.
  const int count = std::min(static_cast<int>(row.Markers.size()), 4);
  int shown = 0;
  for (int i = 0; i < count; ++i) {
    VoteMarkerState state = VoteMarkerState::Hidden;
    if (_stagedMarkers) {
      if (i < static_cast<int>(_stagedMarkers->size()))
        state = (*_stagedMarkers)[static_cast<std::size_t>(i)];
      // Staged states describe the run portal; other rows only repeat who is present, so a staged
      // Voting shows there as Waiting.
      if (row.Zone != 0 && state != VoteMarkerState::Hidden) state = VoteMarkerState::Waiting;
    } else if (hasZone && i < static_cast<int>(world->Players.size())) {
      state = game::PortalVoteLook::Marker(world->Players[static_cast<std::size_t>(i)].get(), hub,
                                           row.Zone);
    }
    // Stored before the renderer is looked at, so MarkerStates stays right for a missing plate and
    // for a run row the courtyard keeps disabled.
    row.States[static_cast<std::size_t>(i)] = state;
    if (platform::Renderer* marker = row.Markers[static_cast<std::size_t>(i)].Get()) {
      marker->SetEnabled(state != VoteMarkerState::Hidden && !courtyardRow);
      const bool voting = state == VoteMarkerState::Voting;
      const Color base = voting                              ? HubLook::MarkerVoting * pulse
                         : state == VoteMarkerState::NoClass ? HubLook::MarkerNoClass
                                                             : HubLook::MarkerWaiting;
      WriteWhole(*marker, _block, 3, [&](platform::PropertyBlock& block) {
        block.SetColor("_BaseColor", {base.r, base.g, base.b, 1.0f});
        block.SetColor("_FlashColor", voting ? HubLook::MarkerShine : HubLook::MarkerGrey);
        block.SetFloat("_FlashAmount",
                       voting ? pulse * HubLook::MarkerVotingGlow : HubLook::MarkerGreyFlat);
      });
      // Rims may be fewer than plates; a plate without one simply shows no rim.
      platform::Renderer* rim = static_cast<std::size_t>(i) < row.Rims.size()
                                    ? row.Rims[static_cast<std::size_t>(i)].Get()
                                    : nullptr;
      if (rim != nullptr) {
        if (courtyardRow) {
          rim->SetEnabled(false);
        } else {
          rim->SetEnabled(voting);
          if (voting) Glow(rim, HubLook::MarkerRim * pulse);
        }
      }
    }
    if (state != VoteMarkerState::Hidden) ++shown;
  }
  // Taken once, before the first move below. Read again later, the homes would include the shift
  // already applied and the row would drift.
  if (row.Home.empty())
    for (const auto& m : row.Markers) {
      platform::Renderer* r = m.Get();
      row.Home.push_back(r != nullptr ? r->Transform().Position() : Vector3(0.0f));
    }
  // The spacing comes from the first two plates, so a shorter row stays where it is.
  if (row.Markers.size() >= 2 && row.Markers[0].Get() != nullptr &&
      row.Markers[1].Get() != nullptr) {
    const Vector3 first = row.Home.front(), last = row.Home.back(), step = row.Home[1] - first;
    const float mx = (first.x + last.x) / 2.0f, mz = (first.z + last.z) / 2.0f;
    // Centres the first `shown` plates on the middle of the row. With homes at x 0, 1, 2, 3 and
    // two shown, the centre is 1.5 and middle is 0.5, so seats 0 and 1 get k -0.5 and 0.5 and land
    // at 1 and 2.
    const float middle = static_cast<float>(shown - 1) / 2.0f;
    for (std::size_t i = 0; i < row.Markers.size(); ++i) {
      platform::Renderer* r = row.Markers[i].Get();
      if (r == nullptr) continue;
      const float k = static_cast<float>(i) - middle;
      r->Transform().SetPosition({mx + step.x * k, row.Home[i].y, mz + step.z * k});
    }
  }
  // Comes after Home is filled, because MakeRing places the ring by it.
  ShowRing(row, world, pulse);
}

void HubStationsView::ShowRing(PlateRow& row, const sim::SimWorld* world, float pulse) {
  if (_hasCourtyard && row.Zone == 0) return;
  const sim::HubState* hub = world != nullptr ? world->Hub() : nullptr;
  float fill = 0.0f;
  // Fill stays 0 unless a count is running for this row's zone. StagedFill replaces only the
  // amount, so it shows nothing without a count.
  if (game::PortalVoteLook::Counting(world) && hub != nullptr && hub->VotedZone == row.Zone)
    fill = StagedFill ? *StagedFill : game::PortalVoteLook::Fill(world);
  // No ring is made until a count needs one. If making it fails, Ring stays empty and the next
  // frame with a count tries again.
  if (row.Ring.Get() == nullptr) {
    if (fill <= 0.0f) return;
    if (!MakeRing(row)) return;
  }
  platform::MeshRenderer* track = row.Track.Get();
  platform::MeshRenderer* fillRenderer = row.Fill.Get();
  if (track != nullptr) track->SetEnabled(fill > 0.0f);
  if (fillRenderer != nullptr) fillRenderer->SetEnabled(fill > 0.0f);
  if (fill <= 0.0f) return;
  Glow(track, HubLook::MarkerRim * VoteRing::Track);
  Glow(fillRenderer, HubLook::MarkerRim * pulse);
  // The arc mesh is rebuilt only when the fill has moved; the colours above are still written
  // while the ring shows, because of the pulse.
  if (!Near(fill, row.Drawn)) {
    VoteRing::Arc(*row.FillMesh, fill);
    row.Drawn = fill;
  }
}

bool HubStationsView::MakeRing(PlateRow& row) {
  platform::Renderer* firstRim = row.Rims.empty() ? nullptr : row.Rims.front().Get();
  const platform::MaterialPtr material = firstRim != nullptr ? firstRim->SharedMaterial() : nullptr;
  // The ring borrows the first rim's material and takes its place from the home positions, so it
  // cannot be made without both.
  if (material == nullptr || row.Home.empty()) return false;
  Vector3 centre = (row.Home.front() + row.Home.back()) * 0.5f;
  const float height = FloorHeights::At(centre);
  // Used when the station has no anchor, or when the anchor lies within 0.01 of the centre on the
  // ground plane, where the direction would be meaningless.
  Vector3 facing(0.0f, 0.0f, -1.0f);
  const auto stations = game::HubStations::All();
  // Anchors are matched to stations by index, so both lists must keep the same order; the shorter
  // one ends the search.
  for (std::size_t i = 0; i < stations.size() && i < _labelAnchors.size(); ++i) {
    if (stations[i].Kind != row.Station) continue;
    if (const platform::Transform* anchor = _labelAnchors[i].Get()) {
      // Points from the station's anchor through the row's centre, away from the station; the
      // height difference is dropped before normalising.
      const Vector3 d = centre - anchor->Position();
      const platform::Vector2 flat(d.x, d.z);
      if (glm::length(flat) > 0.01f) facing = Vector3(flat.x, 0.0f, flat.y) / glm::length(flat);
    }
    break;
  }
  const std::string name = row.Zone == 0 ? "Vote Ring" : "Practice Vote Ring";
  auto& ring = platform::GameObject::Create(name, &Transform());
  ring.Transform().SetPosition({centre.x, height, centre.z});
  // Yaw is measured from +Z towards +X, hence x before z: a facing of (0, 0, -1) gives 180 degrees
  // and (1, 0, 0) gives 90.
  const float yaw = std::atan2(facing.x, facing.z) * 180.0f / std::numbers::pi_v<float>;
  ring.Transform().SetRotation(platform::AngleAxis(yaw, {0.0f, 1.0f, 0.0f}));
  row.Ring = &ring;
  row.TrackMesh = std::make_shared<platform::Mesh>(name + " Track");
  // The track is a full circle built once; only the fill mesh is rebuilt as the count moves.
  VoteRing::Arc(*row.TrackMesh, 1.0f);
  row.FillMesh = std::make_shared<platform::Mesh>(name + " Fill");
  row.FillMesh->MarkDynamic();
  row.Track =
      &VoteRing::Flat(ring.Transform(), "Ring Track", row.TrackMesh, material, {0.0f, 0.02f, 0.0f});
  // Lies 0.002 above the track so the two flat meshes do not fight for the same depth.
  row.Fill =
      &VoteRing::Flat(ring.Transform(), "Ring Fill", row.FillMesh, material, {0.0f, 0.022f, 0.0f});
  // No real fill is near -1, so the first ShowRing pass always builds the arc.
  row.Drawn = -1.0f;
  return true;
}

void HubStationsView::Guide(const sim::SimWorld* world, const sim::PlayerState* me) {
  if (_guideDots.Get() == nullptr) return;
  const sim::HubState* hub = world != nullptr ? world->Hub() : nullptr;
  const bool overlays = _runner != nullptr && _runner->Overlays().Any();
  const bool screen = _runner != nullptr && _runner->ScreenOpen();
  // The trail shows only to a player who has a class, stands in no zone and has no overlay or
  // screen open. Dropping the route here forces a new search when the trail returns.
  if (hub == nullptr || me == nullptr || me->HubClass == sim::PlayerState::NoClass ||
      sim::StandVote::ZoneOf(me->Position, hub->Zones()) != -1 || overlays || screen) {
    HideGuide(true);
    return;
  }
  const std::shared_ptr<const sim::RoomShape>& room = world->Room();
  if (room.get() != _pathRoom) {
    _pathRoom = room.get();
    // Holding the old room keeps its address from being reused by a new one, which the pointer
    // comparison above would take for the same room.
    _pathRoomHeld = room;
    _pathfinder = room != nullptr ? std::make_unique<HubPathfinder>(
                                        &room->Walls, sim::ToSingle(sim::Tuning::PlayerRadius),
                                        HubPathfinder::DefaultCell)
                                  : nullptr;
    _pathCell = -2;
  }
  if (_pathfinder == nullptr || hub->Zones().empty()) {
    HideGuide(true);
    return;
  }
  // The route starts where the player is drawn if a shown transform exists, and at the simulated
  // position otherwise.
  sim::Vec2 from = me->Position;
  // The world view may come up after the stations.
  if (const ShownPlayers* shown = ShownPlayers::Find())
    if (const platform::Transform* t = shown->PlayerTransform(me->Id))
      from = game::SimSpace::ToSim(t->Position());
  const int cell = _pathfinder->CellOf(from);
  // Searches only when the player enters another cell. A failed search is remembered the same way,
  // as an empty path for this cell.
  if (cell != _pathCell) {
    _pathCell = cell;
    const sim::HubZone& zone = hub->Zones()[0];
    bool found = false;
    if (zone.Radius > sim::SimScalar(0)) {
      found = _pathfinder->Route(from, zone.Centre(), _path);
    } else {
      // A box zone is first tried at a walkable point on its middle x, so the trail enters
      // centrally; if there is none or it cannot be reached, the whole box is the goal.
      const sim::Box box = zone.Bounds();
      const sim::SimScalar midX = (box.Min.X + box.Max.X) / sim::SimScalar(2);
      if (const auto goal = _pathfinder->FirstWalkable(box, midX))
        found = _pathfinder->Route(from, *goal, _path);
      if (!found) found = _pathfinder->Route(from, box, _path);
    }
    if (!found) _path.clear();
  }
  if (_path.size() < 2) {
    // Keeps the cell, unlike the calls above; dropping it would repeat a failed search every
    // frame.
    HideGuide(false);
    return;
  }
  Color tint = HubLook::ClassColor(static_cast<sim::ClassId>(me->HubClass));
  // Moves each channel towards white by the given share: a share of 0.25 would take 0.2 to 0.4.
  tint = tint + (Color(1.0f) - tint) * HubLook::GuideWhiten;
  PlaceDots(tint);
}

void HubStationsView::HideGuide(bool drop) {
  if (drop) {
    _path.clear();
    _pathCell = -2;
  }
  // Skips the clear when no dots are out, since this runs on each frame the trail is hidden.
  if (platform::ParticleSystem* dots = _guideDots.Get();
      dots != nullptr && dots->ParticleCount() > 0)
    dots->Clear();
}

void HubStationsView::PlaceDots(Color tint) {
  platform::ParticleSystem* dots = _guideDots.Get();
  if (dots == nullptr) return;
  // Sized once from the particle system's limit; a trail that needs more dots loses those nearest
  // the player.
  if (_dots.empty())
    _dots.resize(static_cast<std::size_t>(std::max(1, dots->Settings().Main.MaxParticles)));
  float length = 0.0f;
  for (std::size_t i = 1; i < _path.size(); ++i)
    length += glm::length(ToV2(_path[i]) - ToV2(_path[i - 1]));
  // The phase is a distance back from the goal that shrinks with time, so the dots travel towards
  // the goal. With speed 1 and spacing 1 it is 0.75 at 0.25 s and 0.5 at 0.5 s. The clamp catches
  // rounding at the wrap.
  float phase = -HubLook::GuideSpeed * platform::Time::ScaledTime();
  phase = std::clamp(phase - HubLook::GuideSpacing * std::floor(phase / HubLook::GuideSpacing),
                     0.0f, HubLook::GuideSpacing);
  const platform::Color32 colour = platform::Color32::From(tint);
  std::size_t n = 0;
  for (float a = phase; a <= length - HubLook::GuideSkip && n < _dots.size();
       a += HubLook::GuideSpacing) {
    // `a` counts back from the goal, `along` forward from the player. Alpha falls to 0 at both
    // ends, so dots appear and vanish without a pop.
    const float along = length - a;
    const float alpha =
        std::clamp((along - HubLook::GuideSkip) / HubLook::GuideFadeIn, 0.0f, 1.0f) *
        std::clamp(a / HubLook::GuideFadeOut, 0.0f, 1.0f);
    if (alpha <= 0.0f) continue;
    // Walk the trail to the point `along` from its start.
    platform::Vector2 at = ToV2(_path.back());
    // If rounding carries `left` past the last segment, the dot keeps the trail's end point set
    // above.
    float left = along;
    for (std::size_t i = 1; i < _path.size(); ++i) {
      const platform::Vector2 p = ToV2(_path[i - 1]), q = ToV2(_path[i]);
      const float seg = glm::length(q - p);
      if (left <= seg) {
        at = seg > 0.0f ? p + (q - p) * (left / seg) : p;
        break;
      }
      left -= seg;
    }
    platform::Particle& dot = _dots[n++];
    dot = platform::Particle{};
    const Vector3 ground(at.x, 0.0f, at.y);
    dot.Position = {at.x, FloorHeights::At(ground) + HubLook::GuideLift, at.y};
    dot.StartSize3D = Vector3(HubLook::GuideDot);
    dot.StartColor = colour;
    dot.StartColor.A = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    // Long enough that dots do not expire between frames; they are replaced on the next draw.
    dot.StartLifetime = 1000.0f;
    dot.RemainingLifetime = 1000.0f;
  }
  // Only the first n entries are current. With n at 0, as on a very short trail, the system is
  // given an empty set.
  dots->SetParticles(std::span<const platform::Particle>(_dots.data(), n));
}

void HubStationsView::Glow(platform::Renderer* renderer, Color colour) {
  if (renderer == nullptr) return;
  WriteWhole(*renderer, _block, 1, [&](platform::PropertyBlock& block) {
    // The alpha comes from MarkerRim, not from the colour passed in, so scaling by the pulse
    // changes brightness only.
    block.SetColor("_Color", {colour.r, colour.g, colour.b, HubLook::MarkerRim.a});
  });
}

// Destroys the rings, which this view created; the plates came in through Parts and are left
// alone.
void HubStationsView::ReleaseRows() {
  for (PlateRow& row : _rows)
    if (platform::GameObject* ring = row.Ring.Get()) platform::Destroy(*ring);
  _rows.clear();
  _rowsMade = false;
}

void HubStationsView::OnDestroy() { ReleaseRows(); }

}  // namespace presentation
