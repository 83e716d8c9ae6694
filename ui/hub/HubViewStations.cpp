// The station labels, markers, the vote card and the "No class" reasons.
#include <cstddef>

#include "game/hub/HubData.h"
#include "game/hub/HubStations.h"
#include "game/overlays/Overlays.h"
#include "game/profile/Achievements.h"
#include "game/session/PortalVoteLook.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/ShapeElement.h"
#include "ui/overlays/InteractableMarker.h"
#include "ui/overlays/KeyPrompt.h"

namespace ui {

using game::HubPromptKind;
using platform::ui::Element;

namespace {

// These are positions in HubStations::All(), not kinds. Reordering that list without changing them
// would put the "new" dots on other stations.
constexpr int LedgerStation = 4;
constexpr int WardrobeStation = 8;

// Rift and practice stations are shown by a label alone; the other kinds get an
// InteractableMarker.
bool HasMarker(const game::HubStations::Station& station) {
  return station.Kind != HubPromptKind::Rift && station.Kind != HubPromptKind::Practice;
}

// Drops the height: world x and z become the two plane coordinates, so (3, 2, 5) gives (3, 5).
// Callers that need the height pass it on separately.
sim::Vec2 PlanePoint(const platform::Vector3& world) {
  return {sim::FromSingle(world.x), sim::FromSingle(world.z)};
}

}  // namespace

// Fills _labels and _markers in step with HubStations::All(), so one index names the same station
// in all three. ShowStationLabels depends on that.
void HubView::BuildStations() {
  const auto stations = game::HubStations::All();
  _labels.assign(stations.size(), nullptr);
  _markers.clear();
  // After the clear, every slot starts as null, and it stays null for a station without a marker.
  _markers.resize(stations.size());
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const auto& station = stations[i];
    std::unique_ptr<Element> label;
    // A station with a zone gets a key prompt as its label, the others plain text.
    // ShowStationLabel later tells the two apart by their type.
    if (game::HubStations::ZoneOf(station) >= 0) {
      auto prompt = InteractPrompt::New();
      prompt->AddClass("portal-countdown");
      prompt->Set(station.Name);
      label = std::move(prompt);
    } else {
      auto text = Kit::Text("station-label", station.Name);
      text->AddClass("t-display");
      label = std::move(text);
    }
    label->SetPicking(platform::ui::PickingMode::Ignore);
    _shown.Set(label.get(), false);
    // The host owns the label from here on; _labels only points to it.
    _labels[i] = &_labelHost->Add(std::move(label));
    if (HasMarker(station))
      _markers[i] = std::make_unique<InteractableMarker>(&Transform(), *_labelHost, nullptr);
  }
  // Adds the dot under a fixed name, by which ShowUnseenDots finds it again.
  for (int station : {LedgerStation, WardrobeStation}) {
    InteractableMarker* marker = MarkerAt(station);
    if (marker == nullptr) continue;
    auto dot = Kit::Text("station-new-dot", "!");
    dot->SetName("station-new-dot");
    marker->Badge().Add(std::move(dot));
  }
}

Element* HubView::StationLabel(int station) const {
  if (station < 0 || station >= static_cast<int>(_labels.size())) return nullptr;
  return _labels[static_cast<std::size_t>(station)];
}

// Null can mean two things: the index is out of range, or the station has no marker.
InteractableMarker* HubView::MarkerAt(int station) const {
  if (station < 0 || station >= static_cast<int>(_markers.size())) return nullptr;
  return _markers[static_cast<std::size_t>(station)].get();
}

// Looks up by seat, not by station; null when the seat has no reason label.
platform::ui::Label* HubView::Reason(int seat) const {
  if (seat < 0 || seat >= static_cast<int>(_reasons.size())) return nullptr;
  return _reasons[static_cast<std::size_t>(seat)];
}

// The index isn't checked, so it must be valid for HubStations::All(). Null means there is no icon
// set or the kind has no icon, and the marker is then shown without one.
const IconImage* HubView::IconFor(int station) const {
  if (_setup.Icons == nullptr) return nullptr;
  const auto& s = game::HubStations::All()[static_cast<std::size_t>(station)];
  switch (s.Kind) {
    case HubPromptKind::Pedestal:
      return &_setup.Icons->ForClass(s.Class);
    case HubPromptKind::Waystone:
      return &_setup.Icons->HubWaystone();
    case HubPromptKind::Ledger:
      return &_setup.Icons->HubLedger();
    case HubPromptKind::Companions:
      return &_setup.Icons->HubCompanions();
    case HubPromptKind::Wardrobe:
      return &_setup.Icons->HubWardrobe();
    default:
      return nullptr;
  }
}

// Gives the anchor of the first station that belongs to the zone. The two lists may differ in
// length, so only the shared part is searched: with 10 stations and 8 anchors, the last two are
// never looked at.
platform::Transform* HubView::PortalAnchor(int zone) const {
  if (_setup.Stations == nullptr) return nullptr;
  const auto anchors = _setup.Stations->LabelAnchors();
  const auto stations = game::HubStations::All();
  for (std::size_t i = 0; i < stations.size() && i < anchors.size(); ++i)
    if (game::HubStations::ZoneOf(stations[i]) == zone) return anchors[i];
  return nullptr;
}

// Works out the vote text and its zone, then shows or hides the card. It has to run before
// ShowStationLabels, which takes the text as its card and reads _cardZone. The returned reference
// is to _cardText, which the next call clears.
const std::string& HubView::ShowVoteCard(const HubFrame& f) {
  // Written into kept room: the card's text is asked for every frame.
  std::string& text = _cardText;
  text.clear();
  // Reset on each call, so a zone from an earlier frame can't outlive its vote.
  _cardZone = -1;
  if (f.World != nullptr && f.World->Hub() != nullptr) {
    _cardZone = game::PortalVoteLook::CardZone(f.World, f.LocalId);
    game::PortalVoteLook::CardInto(f.World, f.LocalId, _cardZone, text);
  }
  // Text is only written when both the world and its hub exist, so past this point both are known
  // to be non-null.
  if (text.empty()) {
    InteractPrompt::Hide(_voteCard);
    return text;
  }
  const bool counting = game::PortalVoteLook::Counting(f.World);
  _voteCard->EnableClass("vote-counting", counting);
  VoteRim::Show(_voteRim, counting, 1.0f);
  // The card sits at the portal's anchor, using the anchor's own height. Without one, it falls
  // back to the zone's centre at CountdownHeight.
  if (platform::Transform* anchor = PortalAnchor(_cardZone)) {
    const platform::Vector3 at = anchor->Position();
    InteractPrompt::Show(_voteCard, _container, _camera, PlanePoint(at), text, at.y);
  } else {
    const auto zones = f.World->Hub()->Zones();
    // The zone number is checked before it is used as an index: with 3 zones, 0 to 2 give a centre
    // and anything else gives a default point.
    const sim::Vec2 centre = _cardZone >= 0 && _cardZone < static_cast<int>(zones.size())
                                 ? zones[static_cast<std::size_t>(_cardZone)].Centre()
                                 : sim::Vec2{};
    InteractPrompt::Show(_voteCard, _container, _camera, centre, text, CountdownHeight);
  }
  return text;
}

// Gives the place the layout assigns to a station, or nothing if the layout has none.
// ShowStationLabels uses it when there is no anchor. The station index must be valid.
std::optional<sim::Vec2> HubView::StationPoint(int station, const game::HubData* hub) {
  if (hub == nullptr) return std::nullopt;
  // The pedestal points are worked out once per layout and kept. The test compares addresses, not
  // contents, so changes made inside the same HubData object would not refresh them.
  if (_pointsOf != hub) {
    _pointsOf = hub;
    _pedestals = hub->ToPoints().Pedestals;
  }
  const auto& s = game::HubStations::All()[static_cast<std::size_t>(station)];
  switch (s.Kind) {
    case HubPromptKind::Pedestal: {
      // Pedestals are indexed by the class's enum value, so their order must follow that enum. A
      // class beyond the end has no point.
      const auto index = static_cast<std::size_t>(s.Class);
      if (index < _pedestals.size()) return _pedestals[index];
      return std::nullopt;
    }
    case HubPromptKind::Waystone:
      if (hub->HasWaystone()) return hub->Waystone();
      return std::nullopt;
    case HubPromptKind::Ledger:
      if (hub->HasLedger()) return hub->Ledger();
      return std::nullopt;
    case HubPromptKind::Companions:
      if (hub->HasCompanions()) return hub->Companions();
      return std::nullopt;
    case HubPromptKind::Wardrobe:
      if (hub->HasWardrobe()) return hub->Wardrobe();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Walks the stations once per call. One with a marker is handled wholly inside the loop and its
// label stays hidden; the rest go to ShowStationLabel.
void HubView::ShowStationLabels(const HubFrame& f, const std::string& card) {
  const auto stations = game::HubStations::All();
  std::span<platform::Transform* const> anchors;
  // With a screen open the anchors stay empty, which is enough to make ShowStationLabel hide its
  // labels.
  if (!f.ScreenOpen && _setup.Stations != nullptr) anchors = _setup.Stations->LabelAnchors();
  const game::Overlays* flags = Flags();
  // Two prompts are kept because markers follow the first and plain labels the second. Normally
  // both are the flow's prompt. While the flow has a message, markers get none and labels get the
  // message's prompt. While an overlay is up, both stay None.
  game::HubPrompt prompt = game::HubPrompt::None;
  game::HubPrompt portalPrompt = game::HubPrompt::None;
  if (flags == nullptr || !flags->Any()) {
    if (_setup.Flow->Message().empty()) {
      prompt = portalPrompt = _setup.Flow->Prompt();
    } else {
      portalPrompt = _setup.Flow->MessagePrompt();
    }
  }
  platform::Rect safe{};
  std::span<const platform::Rect> blockers;
  if (_setup.Hud != nullptr) {
    safe = _setup.Hud->SafeRect(f.Touch);
    blockers = _setup.Hud->Blockers(f.Touch);
  }
  // The other stations' badges give way to the open waystone panel.
  const std::optional<platform::Rect> waystone = WaystoneBox();
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const auto& station = stations[i];
    platform::Transform* anchor = i < anchors.size() ? anchors[i] : nullptr;
    // The check for a zone of at least 0 matters: when no zone is set, _cardZone is -1, and a
    // station without a zone must not pass for the one with the vote card.
    const bool voteCard =
        !card.empty() && game::HubStations::ZoneOf(station) == _cardZone && _cardZone >= 0;
    InteractableMarker* marker = _markers[i].get();
    Element* label = _labels[i];
    if (marker != nullptr) {
      _shown.Set(label, false);
      // The waystone's marker gives way to its own panel while that is open.
      const bool hidden =
          f.ScreenOpen || (station.Kind == HubPromptKind::Waystone && _waystoneShown);
      if (hidden) {
        marker->Hide();
        continue;
      }
      static const std::string unprompted;
      const bool prompted =
          game::HubCallouts::For(station, prompt, voteCard) == game::Callout::Prompt;
      const std::string& text = prompted ? _setup.Flow->PromptFor(prompt, f.Role) : unprompted;
      // Without an anchor the layout's station point stands in; with
      // neither, only a prompted station has a place (the prompt's).
      std::optional<sim::Vec2> point;
      if (anchor != nullptr)
        point = PlanePoint(anchor->Position());
      else
        point = StationPoint(static_cast<int>(i), f.Hub);
      if (!point && prompted) point = prompt.Point;
      if (!point) {
        marker->Hide();
        continue;
      }
      // For these three the prompt stays at the station's own point, at LedgerPromptHeight,
      // instead of moving to the flow's prompt point.
      const bool high = station.Kind == HubPromptKind::Ledger ||
                        station.Kind == HubPromptKind::Companions ||
                        station.Kind == HubPromptKind::Wardrobe;
      std::optional<platform::Bounds> over;
      // A box of no size, so the icon is tied to the exact position of the anchor.
      if (station.Kind == HubPromptKind::Pedestal && anchor != nullptr)
        over = platform::Bounds{anchor->Position(), {0.0f, 0.0f, 0.0f}};
      const IconImage* icon = IconFor(static_cast<int>(i));
      marker->SetPinToEdge(false);
      InteractableMarker::Showing s;
      s.Camera = _camera;
      s.Point = *point;
      s.PromptPoint = high || !prompted ? *point : prompt.Point;
      s.State = MarkerState::Ready;
      if (icon != nullptr) s.Icon = *icon;
      s.Name = station.Kind == HubPromptKind::Pedestal ? station.Name : std::string_view{};
      s.Prompt = text;
      s.Overlays = true;
      s.Safe = safe;
      // Points to a local variable, so it must not be used after this method returns.
      s.Blockers = &blockers;
      s.IconOver = over;
      s.GiveWay = waystone;
      s.PromptHeight = high ? LedgerPromptHeight : PromptHeight;
      s.DeltaTime = f.UnscaledDelta;
      s.Time = f.Unscaled;
      marker->Show(s);
      continue;
    }
    ShowStationLabel(station, label, anchor,
                     game::HubCallouts::For(station, portalPrompt, voteCard));
  }
  ShowVoteReasons(f);
  ShowUnseenDots();
}

// Shows the name only when there is an anchor and the callout is Label; any other callout hides
// it.
void HubView::ShowStationLabel(const game::HubStations::Station& station, Element* label,
                               platform::Transform* anchor, game::Callout callout) {
  const bool shown = anchor != nullptr && callout == game::Callout::Label;
  if (!shown) {
    // Key prompts keep their own display.
    if (dynamic_cast<KeyPrompt*>(label) != nullptr)
      InteractPrompt::Hide(label);
    else
      _shown.Set(label, false);
    return;
  }
  const platform::Vector3 at = anchor->Position();
  // A key prompt takes a plane point and a separate height, while plain text is placed at the full
  // world position.
  if (auto* keyPrompt = dynamic_cast<KeyPrompt*>(label))
    InteractPrompt::Show(keyPrompt, _labelHost, _camera, PlanePoint(at), station.Name, at.y);
  else {
    _shown.Set(label, true);
    InteractPrompt::Place(label, _labelHost, _camera, at);
  }
}

// Puts the "No class" text above the vote marker of each seat in that state. It is hidden for a
// seat without a marker or beyond the reported states.
void HubView::ShowVoteReasons(const HubFrame& f) {
  const auto states = _setup.Stations != nullptr ? _setup.Stations->MarkerStates()
                                                 : std::span<const game::VoteMarkerState>{};
  for (int seat = 0; seat < static_cast<int>(_reasons.size()); ++seat) {
    platform::Transform* marker =
        _setup.Stations != nullptr ? _setup.Stations->MarkerAt(seat) : nullptr;
    // The size test must come before the lookup, as there may be fewer states than reason labels.
    const bool shown = !f.ScreenOpen && marker != nullptr &&
                       seat < static_cast<int>(states.size()) &&
                       states[static_cast<std::size_t>(seat)] == game::VoteMarkerState::NoClass;
    Element* reason = _reasons[static_cast<std::size_t>(seat)];
    _shown.Set(reason, shown);
    if (shown) {
      // A copy, so raising it by ReasonHeight leaves the marker where it is.
      platform::Vector3 at = marker->Position();
      at.y += ReasonHeight;
      InteractPrompt::Place(reason, _labelHost, _camera, at);
    }
  }
}

// One unseen achievement lights both dots. Opening either the name panel or the wardrobe marks all
// as seen, so a visit to one station clears the dot on the other as well.
void HubView::ShowUnseenDots() {
  bool unseen = false;
  for (const std::string& id : game::PlayerAchievements::Earned())
    if (game::PlayerAchievements::Unseen(id)) unseen = true;
  for (int station : {LedgerStation, WardrobeStation})
    if (InteractableMarker* marker = MarkerAt(station))
      _shown.Set(marker->Badge().Find("station-new-dot"), unseen);
}

}  // namespace ui
