// The hub view on a headless panel: station labels, markers and the vote
// card from a small hub world, the waystone party panel against a scripted
// party door, the message line, the connection overlay and its fade.
#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/hub/HubData.h"
#include "game/overlays/Overlays.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/profile/Preferences.h"
#include "game/session/PartyDoor.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/RelayTransport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/WorldPanel.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/WorldBuilder.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hub/CodeDisplay.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/HubLedger.h"
#include "ui/hub/HubView.h"
#include "ui/kit/ShapeElement.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/InteractableMarker.h"
#include "ui/overlays/KeyPrompt.h"
#include "ui/reports/RunArchiveView.h"

namespace ui {
// Plays the hub view frame by frame without a window. FakeFlow and FakeStations supply prompts and
// markers, Frame gathers the world, the party door's state and the test's clock into a HubFrame,
// and Step advances the host and then lays out both the screen panel and the view's document in
// the world. Hosting and joining end in stubs, and a test lands a join's answer by calling the
// kept callback. The door and the run launch hold static state, which the fixture resets around
// each test. Further fixtures build on this one for names, the wardrobe and a party.
void RegisterHubStyles();
}

namespace velmora::testing {
namespace {

using game::WaystoneAction;
using platform::ui::Display;
using sim_testing::At;

// Looks at the element and its ancestors as the last layout resolved them, so a layout must follow
// a change. A null element counts as not hidden: expecting false does not prove that the element
// exists.
bool Hidden(const platform::ui::Element* e) {
  for (; e != nullptr; e = e->Parent())
    if (e->Resolved().DisplayMode == Display::None) return true;
  return false;
}

// Tests write Reach and Refusal directly. Reach answers for both the prompt and the message's
// prompt, so a refusal stands at whatever station is in reach.
class FakeFlow : public presentation::IHubFlow {
 public:
  const game::HubPrompt& Prompt() const noexcept override { return Reach; }
  const std::string& Message() const override { return Refusal; }
  sim::Vec2 MessagePoint() const noexcept override { return {}; }
  const game::HubPrompt& MessagePrompt() const noexcept override { return Reach; }
  game::HubRole Role() const noexcept override { return game::HubRole::Solo; }
  game::SimRunner* Runner() const noexcept override { return nullptr; }
  const std::string& PromptFor(const game::HubPrompt& prompt, game::HubRole role) const override {
    // Static because the function returns a reference, which must outlive the call. A host and a
    // guest share the party text, and kinds other than the waystone and the ledger give an empty
    // one.
    static const std::string solo = "[F] Host or join a party", party = "[F] Your party",
                             ledger = "[F] Expedition ledger", none;
    if (prompt.Kind == game::HubPromptKind::Waystone)
      return role == game::HubRole::Solo ? solo : party;
    if (prompt.Kind == game::HubPromptKind::Ledger) return ledger;
    return none;
  }
  game::HubPrompt Reach = game::HubPrompt::None;
  std::string Refusal;
};

// One anchor per station along x, a vote marker per seat.
class FakeStations : public presentation::IHubStations {
 public:
  // After the scene has loaded, so the load keeps them.
  void Place() {
    for (std::size_t i = 0; i < Anchors.size(); ++i) {
      auto& object = platform::GameObject::Create("Anchor");
      // Nine anchors 3 units apart, centred on x 0: index 0 lands at -12, index 5 at 3 and index 8
      // at 12.
      object.Transform().SetPosition({static_cast<float>(i) * 3.0f - 12.0f, 2.5f, 6.0f});
      Anchors[i] = &object.Transform();
    }
    for (std::size_t i = 0; i < Markers.size(); ++i) {
      auto& object = platform::GameObject::Create("Vote Marker");
      object.Transform().SetPosition({static_cast<float>(i), 0.0f, 2.0f});
      Markers[i] = &object.Transform();
    }
  }
  std::span<platform::Transform* const> LabelAnchors() const noexcept override { return Anchors; }
  // A seat outside 0 to 3 gives null instead of reading past the array.
  platform::Transform* MarkerAt(int seat) const noexcept override {
    return seat >= 0 && seat < 4 ? Markers[static_cast<std::size_t>(seat)] : nullptr;
  }
  std::span<const game::VoteMarkerState> MarkerStates() const noexcept override { return States; }
  // The transforms belong to their game objects; these pointers are null until Place has run.
  std::array<platform::Transform*, 9> Anchors{};
  std::array<platform::Transform*, 4> Markers{};
  std::array<game::VoteMarkerState, 4> States{};
};

// The constructor sets up the scene, the door's stubs, the camera and the hub, but no view. That
// is left to Make, so a test can first choose the platform, the door's state or the flow, which
// the view may meet while it is built.
class HubViewTest : public HudTest {
 protected:
  HubViewTest() {
    // The party door lands its answers only while the game plays.
    platform::Scenes::Register("Hub", [] {});
    Host.Start("Hub");
    ui::RegisterHubStyles();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/Hub"));
    game::RunLaunch::Reset();
    game::RunLaunch::ClearActiveTransport();
    game::PartyDoor::ResetOnLoad();
    // Saved before the stubs go in. The stubs capture this fixture, so the destructor must put the
    // saved operations back before the fixture is gone.
    savedHost = game::PartyDoor::Host();
    savedJoin = game::PartyDoor::Join();
    // Counts the call and drops the done callback, so a hosting attempt gets no answer and the
    // door stays busy.
    game::PartyDoor::Host() = [this](int, net::PartyConnectDone) { ++hosts; };
    game::PartyDoor::Join() = [this](const std::string& code, net::PartyConnectDone done) {
      joins.push_back(code);
      // Keeps the answer open: the join stays in progress until the test calls pending with a
      // result.
      pending = std::move(done);
    };
    Stations.Place();
    // The camera stands back at z -14 and height 9, tilted 25 degrees about x, towards the
    // waystone at z 4. The pointer test and the seat label test both project through it.
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.Transform().SetPosition({0.0f, 9.0f, -14.0f});
    camera.Transform().SetRotation(platform::Euler(25.0f, 0.0f, 0.0f));
    Camera = &camera;
    game::HubData::Settings settings;
    // The plane point (0, 4) becomes x 0, z 4 in the world, where the tests expect the waystone's
    // panel.
    settings.Waystone = platform::Vector2{0.0f, 4.0f};
    settings.Pedestals = {{-4.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}};
    Hub.Configure(settings);
    // The first point is zone 0 of the vote: a player put at (0, 8) stands in it.
    World.StartHub(At(0, 8), At(8, 8), At(0, -1), sim::SimScalar(2));
  }
  ~HubViewTest() override {
    // Null when no view was made. A test that has torn its view down itself brings a second call
    // here, so Teardown has to bear being repeated.
    if (View != nullptr) View->Teardown();
    game::PartyDoor::Host() = savedHost;
    game::PartyDoor::Join() = savedJoin;
    game::PartyDoor::ResetOnLoad();
    game::RunLaunch::Reset();
    platform::ui::UiInput::Reset();
    // Comes last, after the view is torn down and the static state restored, since the view's
    // object lives in this host's scene.
    Host.Quit();
  }

  // Hands the view a Frames callback, so the view fetches its own frame while the host steps. The
  // reference returned is to a component that its game object owns.
  ui::HubView& Make(bool withFlow = true) {
    View = &platform::GameObject::Create("Hub View")
                .AddComponent<ui::HubView>(ui::HubView::Setup{
                    .Flow = withFlow ? &Flow : nullptr,
                    .Stations = &Stations,
                    .Icons = &ui::KitIcons::Run(),
                    .Overlays = &Flags,
                    .Frames = [this] { return Frame(); },
                });
    View->Build(Root());
    return *View;
  }

  // A frame of the view at the test's clock; the world only once a player
  // stands in it.
  ui::HubFrame Frame() {
    ui::HubFrame f;
    if (!World.Players.empty()) f.World = &World;
    // Ids start from 1, so the first player a test adds to World is the local one.
    f.LocalId = 1;
    f.Hub = &Hub;
    f.Camera = Camera;
    f.HasInput = true;
    f.InteractHeld = Held;
    f.ScreenOpen = ScreenOpen;
    f.Role = Role;
    f.Busy = game::PartyDoor::Busy();
    f.Transitioning = game::PartyDoor::Transitioning();
    // No status becomes an empty text, for which a busy overlay falls back to "Connecting".
    f.Status = game::PartyDoor::ConnectionStatus().value_or("");
    f.MenuOpen = Flags.Menu().IsOpen();
    // The message is taken, not merely read, so a test that calls Frame itself can use up one that
    // the view's next frame would have shown.
    f.HomeMessage = game::RunLaunch::TakeHomeMessage();
    f.Unscaled = Now;
    f.UnscaledDelta = Delta;
    return f;
  }
  // One played frame: the view refreshes after it, then the panels lay out.
  void Step(float seconds = 1.0f / 60.0f) {
    // The clock is set before the host steps because the view asks for its frame during that step.
    // The layout comes after it, so that Hidden sees what the frame changed.
    Delta = seconds;
    Now += seconds;
    Host.Step(seconds);
    Layout();
  }
  void Layout() {
    // Zero seconds resolve styles and layout without letting time pass. The waystone's document is
    // a panel of its own, which updating Ui does not reach, and it is skipped when the view has
    // none.
    Ui.Update(0.0f);
    if (View->WorldDocument() != nullptr) View->WorldDocument()->Panel().Update(0.0f);
  }
  // Puts the waystone in reach at the same point the hub settings give it, raises the panel flag
  // and plays one frame, since the view reacts to the flag on its next refresh.
  void OpenWaystone() {
    Flow.Reach = {game::HubPromptKind::Waystone, sim::ClassId::Pyromancer, At(0, 4)};
    Flags.HubPanel = true;
    Step();
  }
  void Type(std::string_view text) {
    platform::ui::Panel& document = View->WorldDocument()->Panel();
    // Text goes to whatever has the focus in the waystone's document, not in Ui, so the field is
    // focused there before every burst.
    document.Focus(&View->Entry()->Field());
    document.TextInput(text);
  }

  FakeFlow Flow;
  FakeStations Stations;
  game::Overlays Flags;
  game::HubData Hub;
  sim::SimWorld World{nullptr, 1};
  platform::Camera* Camera = nullptr;
  // Not owned: null until Make or a test builds a view, and Step and Layout need it set.
  ui::HubView* View = nullptr;
  game::HubRole Role = game::HubRole::Solo;
  float Now = 100.0f;
  float Delta = 1.0f / 60.0f;
  bool Held = false;
  bool ScreenOpen = false;
  int hosts = 0;
  std::vector<std::string> joins;
  // The latest join's done callback; empty until the door has called the stub.
  net::PartyConnectDone pending;
  game::PartyDoor::HostOperation savedHost;
  game::PartyDoor::JoinOperation savedJoin;
};

TEST_F(HubViewTest, BuildsOnItsLayersAndTearsDown) {
  ui::HubView& view = Make();
  ASSERT_TRUE(view.Built());
  EXPECT_EQ(view.Container()->Name(), "hub");
  EXPECT_EQ(view.LabelHost()->Name(), "hub-labels");
  // The labels stand under the screens' layer.
  EXPECT_LT(Root().IndexOf(*view.LabelHost()), Root().IndexOf(*view.Container()));
  EXPECT_EQ(view.Version()->Text().substr(0, 1), "v");
  EXPECT_EQ(view.ShownCode(), "");
  // The panel stands in the world, over the waystone, facing the camera.
  ASSERT_NE(view.WorldObject(), nullptr);
  EXPECT_EQ(view.WorldObject()->Name(), "Waystone Party Panel");
  Step();
  const platform::Vector3 at = view.WorldObject()->Transform().Position();
  EXPECT_FLOAT_EQ(at.x, 0.0f);
  EXPECT_FLOAT_EQ(at.z, 4.0f);
  EXPECT_GT(at.y, ui::HubView::WaystonePanelHeight);
  EXPECT_TRUE(Hidden(view.WaystonePanel()));
  EXPECT_TRUE(Hidden(view.Connection()));
  EXPECT_TRUE(Hidden(view.Message()));
  view.Teardown();
  EXPECT_FALSE(view.Built());
  // Both layers must be gone, the labels as well as the container, because each hangs directly on
  // the root.
  EXPECT_EQ(Root().ChildCount(), 0u);
}

TEST_F(HubViewTest, OpenedSoloTheWaystoneClearsTheFieldAndCountsNoCharacters) {
  ui::HubView& view = Make();
  // Text left from before, so that the empty value further down proves that opening cleared the
  // field.
  view.Entry()->Field().SetValue("AB");
  OpenWaystone();
  ASSERT_TRUE(view.WaystoneShown());
  EXPECT_FALSE(Hidden(view.WaystonePanel()));
  EXPECT_EQ(view.WaystoneTitle()->Text(), "Waystone");
  EXPECT_EQ(view.WaystoneNote()->Text(),
            "Host a party, or enter the code a host shows over their Waystone.");
  EXPECT_EQ(view.Entry()->Value(), "");
  EXPECT_EQ(view.CodeStatus()->Text(), "Party code \u00b7 0 of 6 characters");
  EXPECT_FALSE(view.ActionButton(WaystoneAction::Join)->EnabledSelf());
  EXPECT_FALSE(Hidden(view.ActionButton(WaystoneAction::HostParty)));
  EXPECT_TRUE(view.ActionButton(WaystoneAction::Join)->HasClass("k-button--main"));
  // These buttons stay in the tree and are merely not displayed. A missing one would fail here
  // too, as Hidden gives false for null.
  for (WaystoneAction hidden : {WaystoneAction::CloseParty, WaystoneAction::LeaveParty,
                                WaystoneAction::Cancel, WaystoneAction::ConfirmClose})
    EXPECT_TRUE(Hidden(view.ActionButton(hidden)));
  // The waystone's own marker steps aside while its panel shows.
  EXPECT_TRUE(Hidden(&view.MarkerAt(3)->Badge()));
  EXPECT_TRUE(Hidden(&view.MarkerAt(3)->Plate()));
  Flags.HubPanel = false;
  Step();
  EXPECT_FALSE(view.WaystoneShown());
  EXPECT_FALSE(Hidden(&view.MarkerAt(3)->Plate()));
  EXPECT_EQ(view.MarkerAt(3)->Prompt().Text(), "[F] Host or join a party");
}

TEST_F(HubViewTest, SixLettersAndDigitsEnableJoinAndReturnJoins) {
  ui::HubView& view = Make();
  OpenWaystone();
  // Typed in two lower-case bursts to catch the status on the way: "K7Q" counts 3 of 6, and the
  // next three letters make it ready.
  Type("k7q");
  EXPECT_EQ(view.CodeStatus()->Text(), "Party code \u00b7 3 of 6 characters");
  Type("x2m");
  EXPECT_EQ(view.Entry()->Value(), "K7QX2M");
  EXPECT_EQ(view.CodeStatus()->Text(), "Party code \u00b7 Ready to join");
  EXPECT_TRUE(view.CodeStatus()->HasClass("hub-code-status--ready"));
  EXPECT_TRUE(view.ActionButton(WaystoneAction::Join)->EnabledSelf());
  EXPECT_TRUE(Flags.HubCodeEditing);  // typing a code holds the mage still
  View->WorldDocument()->Panel().KeyDown(platform::Key::Enter);
  // Two frames let the request travel from the view through the door to the stub before joins is
  // read.
  Step();
  Step();
  ASSERT_EQ(joins, std::vector<std::string>{"K7QX2M"});
  EXPECT_TRUE(game::PartyDoor::Busy());
  EXPECT_EQ(view.CodeStatus()->Text(), "Joining party\u2026");
  EXPECT_FALSE(view.CodeStatus()->HasClass("hub-code-status--ready"));
  EXPECT_FALSE(view.ActionButton(WaystoneAction::Join)->EnabledSelf());
  EXPECT_FALSE(Flags.HubCodeEditing);  // the join took the keyboard
  // While the door is busy the overlay names its step, and clicks do nothing.
  EXPECT_FALSE(Hidden(view.Connection()));
  EXPECT_EQ(view.ConnectionTitle()->Text(), "Joining party");
  // Hosting would close the panel at once, so the flag still being up and the count still at 0
  // show that the click was dropped.
  view.Choose(WaystoneAction::HostParty);
  EXPECT_EQ(hosts, 0);
  EXPECT_TRUE(Flags.HubPanel);
}

TEST_F(HubViewTest, AFailedJoinShowsTheDoorsTextUntilTheCodeIsEdited) {
  ui::HubView& view = Make();
  OpenWaystone();
  Type("K7QX2M");
  view.Choose(WaystoneAction::Join);
  Step();
  Step();
  // Checked first because calling an empty std::function throws, which would hide the real reason
  // for a failure.
  ASSERT_TRUE(pending);
  pending(net::PartyConnectResult::Failure(net::PartyStage::JoinSession, "SessionNotFound"));
  EXPECT_FALSE(game::PartyDoor::Busy());
  // The door turns the failure's reason into this text and the view shows it from within the
  // callback, with no frame played in between.
  EXPECT_EQ(view.CodeStatus()->Text(), "No party with that code.");
  EXPECT_TRUE(view.CodeStatus()->HasClass("hub-code-status--error"));
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), std::nullopt);  // shown here, not at home
  View->WorldDocument()->Panel().Focus(&view.Entry()->Field());
  // One character off a full code leaves 5 of 6. The edit itself replaces the error with the
  // count, again without a frame.
  View->WorldDocument()->Panel().KeyDown(platform::Key::Backspace);
  EXPECT_EQ(view.CodeStatus()->Text(), "Party code \u00b7 5 of 6 characters");
  EXPECT_FALSE(view.CodeStatus()->HasClass("hub-code-status--error"));
}

TEST_F(HubViewTest, AFailedJoinAfterThePanelClosedShowsOnTheMessageLineForFourSeconds) {
  ui::HubView& view = Make();
  OpenWaystone();
  Type("K7QX2M");
  view.SubmitFromField();
  // Closed while the join is under way, so when the answer comes there is no code status on show
  // to carry it.
  Flags.HubPanel = false;
  Step();
  Step();
  ASSERT_TRUE(pending);
  pending(net::PartyConnectResult::Failure(net::PartyStage::JoinSession, "SessionFull"));
  Step();
  EXPECT_FALSE(Hidden(view.Message()));
  EXPECT_EQ(view.Message()->Text(), "That party is full.");
  // The message appears in the frame just before, so this reaches 3.9 s of its four; the next step
  // makes 4.1 s and ends it.
  Step(3.9f);
  EXPECT_FALSE(Hidden(view.Message()));
  Step(0.2f);
  EXPECT_TRUE(Hidden(view.Message()));
}

TEST_F(HubViewTest, APageFollowsTheRoleOnTheNextFrameAndAStalePageOnlyCloses) {
  ui::HubView& view = Make();
  OpenWaystone();
  // The role changes under an open panel, which must turn to the host's page without being closed
  // and opened again.
  Role = game::HubRole::Host;
  Step();
  EXPECT_EQ(view.PageRole(), game::HubRole::Host);
  EXPECT_EQ(view.WaystoneTitle()->Text(), "Your party");
  EXPECT_TRUE(Hidden(view.WaystoneNote()));
  EXPECT_TRUE(Hidden(view.Entry()));
  EXPECT_TRUE(Hidden(view.CodeStatus()));
  EXPECT_FALSE(Hidden(view.ActionButton(WaystoneAction::CloseParty)));
  EXPECT_TRUE(view.ActionButton(WaystoneAction::CloseParty)->HasClass("k-button--danger"));
  EXPECT_TRUE(Hidden(view.ActionButton(WaystoneAction::HostParty)));
  // A guest's page staged while the door still says host: its click only
  // closes the panel.
  view.StageWaystonePanel(game::HubRole::Guest, 0, "");
  // Only a layout, not a Step: a played frame would bring the page back in line with the host role
  // and the stale page would be gone before the click.
  Layout();
  EXPECT_FALSE(Hidden(view.ActionButton(WaystoneAction::LeaveParty)));
  view.Choose(WaystoneAction::LeaveParty);
  EXPECT_FALSE(Flags.HubPanel);
  EXPECT_FALSE(game::PartyDoor::Busy());
}

TEST_F(HubViewTest, TheInteractKeyThatOpenedThePanelNeverTypesIntoTheField) {
  ui::HubView& view = Make();
  Held = true;  // the key that opened it is still down
  OpenWaystone();
  platform::ui::Panel& document = View->WorldDocument()->Panel();
  document.Focus(&view.Entry()->Field());
  document.KeyDown(platform::Key::F);
  document.TextInput("f");
  // Held is still true in this frame, so the guard stays up and the opening key's letter has not
  // reached the field.
  Step();
  EXPECT_EQ(view.Entry()->Value(), "");
  // The key-up event alone lifts the guard, although the frame's Held flag has not changed yet.
  document.KeyUp(platform::Key::F);
  document.TextInput("f");
  EXPECT_EQ(view.Entry()->Value(), "F");
  // Reopened, the guard lets go once the runner sees the key up.
  Flags.HubPanel = false;
  Step();
  OpenWaystone();
  // The second way out of the guard: no key-up event reaches the document, only a frame that
  // reports the key as released. Opening cleared the field, so the result is "F" and not "FF".
  Held = false;
  Step();
  document.Focus(&view.Entry()->Field());
  document.TextInput("f");
  EXPECT_EQ(view.Entry()->Value(), "F");
}

TEST_F(HubViewTest, OnAPhoneTheFieldsOpenTheirKeyboardsAndAClosingPanelTakesThemAway) {
  namespace TouchKeyboard = platform::ui::TouchKeyboard;
  // Set before the view is built, so that its fields are on a phone from the start.
  Host.SetPlatformKind(platform::PlatformKind::Android);
  ui::HubView& view = Make();
  OpenWaystone();
  platform::ui::TextField& code = view.Entry()->Field();
  View->WorldDocument()->Panel().Focus(&code);
  ASSERT_EQ(TouchKeyboard::Owner(), &code);
  // A code is plain letters and digits, so its field asks for the ASCII keyboard, while the name
  // field further down asks for the default one.
  EXPECT_EQ(TouchKeyboard::Request().Kind, platform::ui::KeyboardKind::AsciiCapable);
  EXPECT_FALSE(TouchKeyboard::Request().Autocorrection);
  EXPECT_FALSE(TouchKeyboard::Request().Multiline);
  EXPECT_FALSE(TouchKeyboard::Request().HideInput);
  View->WorldDocument()->Panel().TextInput("k7");
  EXPECT_EQ(view.Entry()->Value(), "K7");
  Flags.HubPanel = false;
  Step();
  EXPECT_FALSE(TouchKeyboard::Visible());

  Flags.NamePanel = true;
  Step();
  ASSERT_TRUE(view.NameShown());
  // The name field is on the screen panel, so the focus goes through Ui here and not through the
  // waystone's document.
  Ui.Focus(view.NameField());
  ASSERT_EQ(TouchKeyboard::Owner(), view.NameField());
  EXPECT_EQ(TouchKeyboard::Request().Kind, platform::ui::KeyboardKind::Default);
  EXPECT_FALSE(TouchKeyboard::Request().Autocorrection);
  EXPECT_FALSE(TouchKeyboard::Request().HideInput);
  Flags.NamePanel = false;
  Step();
  EXPECT_FALSE(TouchKeyboard::Visible());
}

TEST_F(HubViewTest, HostingFromThePanelThroughTheCameraRay) {
  ui::HubView& view = Make();
  OpenWaystone();
  platform::ui::WorldPanel& document = *view.WorldDocument();
  // The button's box is in document units. Its centre is carried into the world and on to the
  // screen, and the queued pointer then has to find its way back through the camera to the same
  // button.
  const platform::Rect box = view.ActionButton(WaystoneAction::HostParty)->Layout();
  const platform::Vector3 centre = Camera->WorldToScreenPoint(
      document.PanelToWorld({box.X + box.Width * 0.5f, box.Y + box.Height * 0.5f}));
  using platform::ui::UiInput::PointerPhase;
  platform::ui::UiInput::QueuePointer(PointerPhase::Down, platform::ui::MousePointerId,
                                      {centre.x, centre.y});
  platform::ui::UiInput::QueuePointer(PointerPhase::Up, platform::ui::MousePointerId,
                                      {centre.x, centre.y});
  // Queued events do nothing until delivered; the press and the release arrive together here and
  // make one click.
  platform::ui::UiInput::Deliver(Camera);
  EXPECT_FALSE(Flags.HubPanel);  // hosting closes the panel at once
  Step();
  Step();
  EXPECT_EQ(hosts, 1);
  EXPECT_TRUE(game::PartyDoor::Busy());
  EXPECT_EQ(game::PartyDoor::ConnectionStatus(), std::optional<std::string>("Opening party"));
  platform::ui::UiInput::Reset();
}

TEST_F(HubViewTest, APartysCodeShowsInTheHostsPanelWithItsCaption) {
  ui::HubView& view = Make();
  Role = game::HubRole::Host;
  OpenWaystone();
  EXPECT_TRUE(Hidden(view.CodePanel()));  // no party code yet
  EXPECT_TRUE(Hidden(view.JoinCodeLabel()));
  // Frame leaves the code empty, so the test fills in its own copy and refreshes the view by hand.
  // A Step would fetch a new frame and lose the code again.
  ui::HubFrame f = Frame();
  f.Code = "K7QX2M";
  view.Refresh(f);
  Layout();
  EXPECT_EQ(view.ShownCode(), "K7QX2M");
  EXPECT_FALSE(Hidden(view.CodePanel()));
  EXPECT_FALSE(Hidden(view.JoinCodeLabel()));
  EXPECT_EQ(view.JoinCodeLabel()->Text(), "JOIN CODE");
  EXPECT_EQ(view.Code()->Caps().ChildCount(), 6u);
  f.Hub = nullptr;  // a hub without a waystone shows no code panel
  view.Refresh(f);
  Layout();
  EXPECT_TRUE(Hidden(view.CodePanel()));
}

// Over the waystone a document unit is under half a screen pixel, so the
// panel takes the document's width; with the host's code showing, its
// tallest page, it still fits inside the document, every text on its lines.
TEST_F(HubViewTest, TheWaystonePanelFillsItsWorldDocumentAndFitsInIt) {
  ui::HubView& view = Make();
  Role = game::HubRole::Host;
  OpenWaystone();
  ui::HubFrame f = Frame();
  f.Code = "K7QX2M";
  view.Refresh(f);
  Layout();
  ASSERT_FALSE(Hidden(view.CodePanel()));
  const platform::Rect panel = view.WaystonePanel()->Layout();
  const platform::Vector2 size = ui::HubView::WorldPanelSize;
  // The panel must span at least nine tenths of the document's width, while the bounds below keep
  // it from spilling over any edge.
  EXPECT_GE(panel.Width, 0.9f * size.x);
  EXPECT_GE(panel.X, 0.0f);
  EXPECT_LE(panel.XMax(), size.x);
  EXPECT_GE(panel.Y, 0.0f);
  EXPECT_LE(panel.YMax(), size.y);
  const platform::Rect note = view.WaystoneNote()->Layout();
  EXPECT_LE(note.XMax(), panel.XMax());
  int buttons = 0;
  // Walks the actions by number up to ConfirmClose, so an action placed after that one would not
  // be measured.
  for (int a = 0; a <= static_cast<int>(WaystoneAction::ConfirmClose); ++a) {
    const auto* button = view.ActionButton(static_cast<WaystoneAction>(a));
    if (Hidden(button)) continue;
    ++buttons;
    EXPECT_LE(button->Layout().YMax(), panel.YMax());
    EXPECT_LE(button->Layout().XMax(), panel.XMax());
  }
  // Without this, a page with all its buttons hidden would pass the loop with nothing measured.
  EXPECT_GT(buttons, 0);
}

TEST_F(HubViewTest, InTheRiftWithATeammateElsewhereTheCardWaitsAndTheRiftLabelStepsAside) {
  ui::HubView& view = Make();
  // The reference is used again after the second AddPlayer, so it relies on a player's state
  // staying where it is when another joins.
  sim::PlayerState& local = World.AddPlayer(At(0, 8), sim::AbilityId::None, sim::AbilityId::None);
  local.HubClass = 0;
  // At (0, -4) the second player has a class but stands outside the zone, which makes the card
  // wait for exactly one more.
  World.AddPlayer(At(0, -4), sim::AbilityId::None, sim::AbilityId::None).HubClass = 1;
  Step();
  EXPECT_EQ(view.CardZone(), 0);
  EXPECT_FALSE(Hidden(view.VoteCard()));
  EXPECT_EQ(view.VoteCard()->Text(), "Waiting for 1 more");
  EXPECT_FALSE(view.VoteCard()->HasClass("vote-counting"));
  EXPECT_TRUE(Hidden(view.StationLabel(5)));   // the Rift
  EXPECT_FALSE(Hidden(view.StationLabel(6)));  // Practice
  // The countdown names the voted zone wherever the local player stands.
  local.Position = At(-6, 0);
  World.Hub()->VotedZone = 1;
  // 90 ticks ahead of the world's clock, so the countdown is still running when the view looks.
  World.Hub()->CountdownEndTick = World.Tick + 90;
  Step();
  EXPECT_EQ(view.CardZone(), 1);
  EXPECT_EQ(view.VoteCard()->Text(), "Practice");
  EXPECT_TRUE(view.VoteCard()->HasClass("vote-counting"));
  EXPECT_FALSE(Hidden(view.VoteRimShape()));
  // A zone's label is five places after its number: the card at zone 0 hid label 5, and now that
  // it has moved to zone 1, label 5 returns and 6 goes.
  EXPECT_FALSE(Hidden(view.StationLabel(5)));
  EXPECT_TRUE(Hidden(view.StationLabel(6)));
}

TEST_F(HubViewTest, ASeatInAPortalZoneWithoutAClassShowsNoClassHalfAMetreUp) {
  ui::HubView& view = Make();
  // Seat 1 alone lacks a class; seat 2 votes and the other two keep the default state, so the loop
  // below covers both kinds that show no reason.
  Stations.States[1] = game::VoteMarkerState::NoClass;
  Stations.States[2] = game::VoteMarkerState::Voting;
  Step();
  EXPECT_FALSE(Hidden(view.Reason(1)));
  EXPECT_EQ(view.Reason(1)->Text(), "No class");
  for (int seat : {0, 2, 3}) EXPECT_TRUE(Hidden(view.Reason(seat))) << seat;
  // Placed where the marker's point half a metre up meets the screen.
  platform::Vector3 up = Stations.Markers[1]->Position();
  up.y += ui::HubView::ReasonHeight;
  // Repeats the view's projection from world to screen to panel units, and allows one unit of
  // difference for the layout.
  const platform::Vector2 at = Ui.ScreenToPanel(platform::Vector2(Camera->WorldToScreenPoint(up)));
  EXPECT_NEAR(view.Reason(1)->Layout().X, at.x, 1.0f);
  EXPECT_NEAR(view.Reason(1)->Layout().Y, at.y, 1.0f);
}

TEST_F(HubViewTest, NoPromptPlateOrRefusalWhileAPanelOrThePauseMenuIsOpen) {
  ui::HubView& view = Make();
  Flow.Reach = {game::HubPromptKind::Ledger, sim::ClassId::Pyromancer, At(-9, 6)};
  Step();
  // Marker 4 is the ledger's, as marker 3 is the waystone's; a plate appears at the station that
  // Reach names.
  EXPECT_FALSE(Hidden(&view.MarkerAt(4)->Plate()));
  EXPECT_EQ(view.MarkerAt(4)->Prompt().Text(), "[F] Expedition ledger");
  Flags.NamePanel = true;
  Step();
  EXPECT_TRUE(Hidden(&view.MarkerAt(4)->Plate()));
  Flags.NamePanel = false;
  Flags.Menu().Open();
  // Set while the menu is open and left set, so the same refusal that is held back now must show
  // once the menu closes.
  Flow.Refusal = "One moment, then try again";
  Step();
  EXPECT_TRUE(Hidden(&view.MarkerAt(4)->Plate()));
  EXPECT_TRUE(Hidden(view.Prompt()));
  EXPECT_TRUE(Hidden(view.Version()));  // the menu has the corner
  Flags.Menu().Close();
  Step();
  // A refusal stands instead of the plate.
  EXPECT_FALSE(Hidden(view.Prompt()));
  EXPECT_TRUE(Hidden(&view.MarkerAt(4)->Plate()));
}

TEST_F(HubViewTest, TheConnectionOverlayShowsTheDoorsStatusOrConnecting) {
  ui::HubView& view = Make();
  // The door is busy without an operation behind it, so it has no status to offer and the overlay
  // must fall back on its own word.
  game::PartyDoor::SetBusy(true);
  Step();
  EXPECT_FALSE(Hidden(view.Connection()));
  EXPECT_EQ(view.ConnectionTitle()->Text(), "Connecting");
  ui::HubFrame f = Frame();
  f.Status = "Opening party";
  view.Refresh(f);
  EXPECT_EQ(view.ConnectionTitle()->Text(), "Opening party");
  game::PartyDoor::SetBusy(false);
  Step();
  EXPECT_TRUE(Hidden(view.Connection()));
}

TEST_F(HubViewTest, ArrivingThroughAPartyLoadStartsFadedAndClearsInHalfASecond) {
  // Both flags must be up before the view is built: building it is what notices the arrival,
  // starts the fade at full and clears them.
  game::PartyDoor::SetBusy(true);
  game::PartyDoor::SetTransitioning(true);
  ui::HubView& view = Make();
  EXPECT_FLOAT_EQ(view.FadeAlpha(), 1.0f);
  EXPECT_FALSE(game::PartyDoor::Transitioning());  // arrived
  EXPECT_FALSE(game::PartyDoor::Busy());
  // Four steps are 0.4 s of the half second, which leaves 1 - 0.4 / 0.5 = 0.2. The tolerance takes
  // up the rounding of the added steps.
  for (int i = 0; i < 4; ++i) Step(0.1f);
  EXPECT_NEAR(view.FadeAlpha(), 0.2f, 1e-5f);
  EXPECT_FALSE(Hidden(view.Fade()));
  Step(0.1f);
  EXPECT_FLOAT_EQ(view.FadeAlpha(), 0.0f);
  EXPECT_TRUE(Hidden(view.Fade()));
}

TEST_F(HubViewTest, WithARunScreenOpenTheWholeContainerHides) {
  ui::HubView& view = Make();
  ScreenOpen = true;
  Step();
  EXPECT_TRUE(Hidden(view.Container()));
  // The station markers need a check of their own, because the labels' layer is not inside the
  // container.
  EXPECT_TRUE(Hidden(&view.MarkerAt(0)->Badge()));
  ScreenOpen = false;
  Step();
  EXPECT_FALSE(Hidden(view.Container()));
}

TEST_F(HubViewTest, WithoutAFlowThePanelsStayHidden) {
  ui::HubView& view = Make(false);
  // The flag alone must open nothing: without a flow there is no prompt or role text to build a
  // page from.
  Flags.HubPanel = true;
  Step();
  EXPECT_FALSE(view.WaystoneShown());
  EXPECT_TRUE(Hidden(view.CodePanel()));
  EXPECT_FALSE(Hidden(view.Container()));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Adds a listener that counts changes to the preferences, which lets a test tell a save from a
// close that wrote nothing.
class HubNameTest : public HubViewTest {
 protected:
  HubNameTest() {
    game::Preferences::Use(nullptr);
    _token = game::Preferences::AddChanged([this] { ++Changes; });
  }
  ~HubNameTest() override {
    // The listener captures this fixture, so it has to go before the fixture does.
    game::Preferences::RemoveChanged(_token);
    game::Preferences::Use(nullptr);
  }
  int Changes = 0;

 private:
  std::size_t _token = 0;
};

TEST_F(HubNameTest, NamesAreCleanedAndRefusedWithThePlayerNameTexts) {
  ui::HubView& view = Make();
  struct Case {
    const char* Typed;
    const char* Reason;
  };
  // The limits are 3 and 16 characters: "Ab" has 2 and the last name 17. The first case has stray
  // spaces, which are tidied and not refused.
  const Case cases[] = {
      {"  Ash   Wren ", ""},
      {"Ab", "Use 3 to 16 characters"},
      {"Ash!", "Use letters, numbers, spaces, - and ' only"},
      {"Abcdefghijklmnopq", "Use 3 to 16 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    view.StageNamePanel(c.Typed);
    EXPECT_EQ(view.NameReason()->Text(), c.Reason);
    EXPECT_EQ(view.SaveButton()->EnabledSelf(), std::string(c.Reason).empty());
  }
  view.StageNamePanel("  Ash   Wren ");
  view.SaveName();
  // Spaces at the ends are dropped and runs inside shrink to one, so "  Ash   Wren " is stored
  // with 8 characters.
  EXPECT_EQ(game::Preferences::PlayerName(), "Ash Wren");
  EXPECT_FALSE(Flags.NamePanel);
  Step();
  EXPECT_FALSE(view.NameShown());
}

TEST_F(HubNameTest, SavingTheUnchangedNameClosesWithoutWritingTheProfile) {
  ui::HubView& view = Make();
  Flags.NamePanel = true;
  Step();
  ASSERT_TRUE(view.NameShown());
  EXPECT_EQ(view.NameField()->Value(), game::Preferences::PlayerName());
  // Counted after the panel has opened, so that only a notice from the save itself can make a
  // difference.
  const int before = Changes;
  view.SaveName();
  EXPECT_EQ(Changes, before);
  EXPECT_FALSE(Flags.NamePanel);
}

// Counts the view's calls. The inherited Closed callback is set by the view, and a test calls it
// to play the ledger being closed.
class FakeLedger : public ui::IHubLedger {
 public:
  void Open() override { ++Opens; }
  void Hide() override { ++Hides; }
  int Opens = 0;
  int Hides = 0;
};

TEST_F(HubNameTest, ClosingTheLedgerReturnsToThePanelWithTheStoredName) {
  FakeLedger ledger;
  // Built by hand because the setup in Make names no ledger. View is still set, so Step and the
  // fixture's destructor work as usual.
  View = &platform::GameObject::Create("Hub View")
              .AddComponent<ui::HubView>(ui::HubView::Setup{
                  .Flow = &Flow,
                  .Stations = &Stations,
                  .Icons = &ui::KitIcons::Run(),
                  .Ledger = &ledger,
                  .Overlays = &Flags,
                  .Frames = [this] { return Frame(); },
              });
  View->Build(Root());
  Flags.NamePanel = true;
  Step();
  // An unsaved draft: on the way back from the ledger the field must show the stored name, not
  // this text.
  View->NameField()->SetValue("Half typed");
  View->LedgerButton()->Clicked();
  EXPECT_EQ(ledger.Opens, 1);
  EXPECT_TRUE(View->ArchiveOpen());
  Step();
  EXPECT_TRUE(Hidden(View->NamePanel()));  // under the archive while it shows
  ASSERT_TRUE(ledger.Closed);
  ledger.Closed();
  Step();
  EXPECT_FALSE(Hidden(View->NamePanel()));
  EXPECT_EQ(View->NameField()->Value(), game::Preferences::PlayerName());
  // The flag cleared while the archive shows hides the archive too.
  View->LedgerButton()->Clicked();
  Flags.NamePanel = false;
  Step();
  EXPECT_FALSE(View->ArchiveOpen());
  // The archive has been left in two ways by now, by its own close and by the cleared flag. The
  // bound allows for further Hide calls in between.
  EXPECT_GE(ledger.Hides, 2);
  // The ledger is a local of this test, so the view is torn down while it still exists; the
  // fixture's destructor runs too late for that.
  View->Teardown();
}

TEST_F(HubNameTest, TheArchiveLedgerOpensOverTheHubAndItsCloseReturnsToThePanel) {
  View = &platform::GameObject::Create("Hub View")
              .AddComponent<ui::HubView>(ui::HubView::Setup{
                  .Flow = &Flow,
                  .Stations = &Stations,
                  .Icons = &ui::KitIcons::Run(),
                  .ArchiveLedger = true,
                  .Overlays = &Flags,
                  .Frames = [this] { return Frame(); },
              });
  View->Build(Root());
  ui::RunArchiveView* ledger = nullptr;
  // With ArchiveLedger set the view makes the archive itself, so the test finds it by type among
  // the container's children.
  for (const auto& child : View->Container()->Children())
    if (auto* found = dynamic_cast<ui::RunArchiveView*>(child.get())) ledger = found;
  ASSERT_NE(ledger, nullptr);
  EXPECT_FALSE(ledger->Visible());
  Flags.NamePanel = true;
  Step();
  View->LedgerButton()->Clicked();
  Step();
  EXPECT_TRUE(ledger->Visible());
  EXPECT_TRUE(Hidden(View->NamePanel()));
  ASSERT_TRUE(ledger->Closed);
  ledger->Closed();
  Step();
  EXPECT_FALSE(ledger->Visible());
  EXPECT_FALSE(Hidden(View->NamePanel()));
  View->Teardown();
}

TEST_F(HubNameTest, LockedTitlesAreDisabledAndOpeningMarksEarnedAchievementsSeen) {
  game::PlayerAchievements::Apply("me", std::vector<std::string>{"flame-adept"});
  ui::HubView& view = Make();
  Step();
  // The "!" over the ledger while an earned achievement is unseen.
  const platform::ui::Element* dot = view.MarkerAt(4)->Badge().Find("station-new-dot");
  // Reads the mark's own display and not Hidden, so that a hidden ancestor cannot pass for a mark
  // that was cleared.
  EXPECT_EQ(dot->Resolved().DisplayMode, Display::Flex);
  Flags.NamePanel = true;
  Step();
  EXPECT_FALSE(game::PlayerAchievements::Unseen("flame-adept"));
  // Opening the panel marked the achievement as seen in the frame before; the marker catches up
  // with that in this one.
  Step();
  EXPECT_EQ(dot->Resolved().DisplayMode, Display::None);
  ui::KitButton* locked = view.TitleChoice("frost-adept");
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->EnabledSelf());
  bool found = false;
  // Looks two levels down, for the locked block inside the button and then for the line in it that
  // says how the title is earned.
  for (const auto& child : locked->Children())
    if (child->HasClass("hub-title-locked"))
      for (const auto& part : child->Children())
        if (part->Text() == "Clear floor 4 as a Cryomancer") found = true;
  EXPECT_TRUE(found);
  EXPECT_TRUE(view.TitleChoice("flame-adept")->EnabledSelf());
  const std::string before = game::PlayerAchievements::Title();
  view.ChooseTitle("frost-adept");  // refused: not earned
  EXPECT_EQ(game::PlayerAchievements::Title(), before);
  view.ChooseTitle("flame-adept");
  EXPECT_EQ(game::PlayerAchievements::Title(), "flame-adept");
  EXPECT_TRUE(view.TitleChoice("flame-adept")->HasClass("hub-title-choice--worn"));
  EXPECT_EQ(view.TitleField()->Text(), "Flame Adept");
  // An empty id stands for wearing no title; it has a choice of its own, which is marked as worn
  // like the others.
  view.ChooseTitle("");
  EXPECT_EQ(view.TitleField()->Text(), "None");
  EXPECT_TRUE(view.TitleChoice("")->HasClass("hub-title-choice--worn"));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

class HubWardrobeTest : public HubNameTest {
 protected:
  void Open() {
    // Puts the wardrobe in reach and raises its flag; as with the other panels, the view opens it
    // in the frame that follows.
    Flow.Reach = {game::HubPromptKind::Wardrobe, sim::ClassId::Pyromancer, At(9, 0)};
    Flags.WardrobePanel = true;
    Step();
  }
};

TEST_F(HubWardrobeTest, WithNothingClaimedThePyromancerIsBrowsedAndALockedCapeIsNotWorn) {
  ui::HubView& view = Make();
  Open();
  ASSERT_TRUE(view.WardrobeShown());
  EXPECT_EQ(view.WardrobeClass(), sim::ClassId::Pyromancer);
  EXPECT_EQ(presentation::WardrobeMannequin::Previewing(), sim::ClassId::Pyromancer);
  EXPECT_TRUE(view.WardrobeTab(sim::ClassId::Pyromancer)->HasClass("k-button--main"));
  const auto& cape = view.WardrobeRowAt(game::CosmeticSlot::Cape);
  EXPECT_EQ(cape.Item->Text(), "Default");
  EXPECT_EQ(cape.Position->Text(), "1 / 2");
  EXPECT_EQ(cape.Status->Text(), "Equipped");
  // A step onto a locked item only previews it: the row moves on, but what is equipped stays
  // empty, which means the default.
  view.StepWardrobe(game::CosmeticSlot::Cape, 1);
  EXPECT_EQ(cape.Position->Text(), "2 / 2");
  EXPECT_EQ(cape.Status->Text(), "Locked \u00b7 Clear floor 4 as a Pyromancer");
  EXPECT_TRUE(cape.Status->HasClass("wardrobe-status--locked"));
  EXPECT_EQ(game::PlayerAchievements::Equipped(sim::ClassId::Pyromancer, game::CosmeticSlot::Cape),
            "");
  // There are two capes, so one more step from 2 / 2 comes round to the first.
  view.StepWardrobe(game::CosmeticSlot::Cape, 1);  // wraps to Default
  EXPECT_EQ(cape.Item->Text(), "Default");
  EXPECT_EQ(cape.Status->Text(), "Equipped");
  // Closing gives the mannequin back its standing class.
  Flags.WardrobePanel = false;
  Step();
  EXPECT_FALSE(view.WardrobeShown());
  EXPECT_EQ(presentation::WardrobeMannequin::Previewing(), std::nullopt);
}

TEST_F(HubWardrobeTest, SteppingOntoAnEarnedItemWearsAndSavesIt) {
  game::PlayerAchievements::Apply("me", std::vector<std::string>{"frost-adept"});
  // Starts from the default cape, so that the step below is a real change and must be saved.
  game::PlayerAchievements::Equip(sim::ClassId::Cryomancer, game::CosmeticSlot::Cape, "");
  ui::HubView& view = Make();
  Open();
  view.BrowseWardrobe(sim::ClassId::Cryomancer);
  EXPECT_TRUE(view.WardrobeTab(sim::ClassId::Cryomancer)->HasClass("k-button--main"));
  // Taken after browsing, so that the rise counted below comes from the step and not from opening
  // the wardrobe or changing tabs.
  const int before = Changes;
  view.StepWardrobe(game::CosmeticSlot::Cape, 1);
  const auto& cape = view.WardrobeRowAt(game::CosmeticSlot::Cape);
  EXPECT_EQ(cape.Status->Text(), "Equipped");
  EXPECT_EQ(cape.Item->Text(), "Frost Adept Cape");
  EXPECT_EQ(game::PlayerAchievements::Equipped(sim::ClassId::Cryomancer, game::CosmeticSlot::Cape),
            "frost-adept-cape");
  EXPECT_GT(Changes, before);  // saved in the profile
}

// The party's other end, a host roster over a loopback party, counting the
// state messages this machine sends it.
class HubLookTest : public HubWardrobeTest {
 protected:
  HubLookTest() {
    Net.Connect(1);
    Host.EnteredHub();
    _token = Net.End(0).Received.Subscribe(
        [this](int, std::span<const std::uint8_t> data, int) { States += data[0] == 1 ? 1 : 0; });
    game::RunLaunch::SetActiveTransport(test_support::LoopbackTransport(Net.End(1)), std::nullopt);
    // Messages move only when both ends are polled. This round lets the two sides meet before this
    // machine reports that it entered the hub.
    Exchange();
    game::RunLaunch::CurrentParty()->EnteredHub();
    Exchange();
    // Entering the hub may itself send states, so the count starts again once that traffic has
    // passed.
    States = 0;
  }
  ~HubLookTest() override {
    // The subscription captures this fixture and sits on a transport in Net, so it is dropped
    // while both still exist.
    Net.End(0).Received.Unsubscribe(_token);
    game::RunLaunch::ClearActiveTransport();
  }
  void Exchange() {
    // Three rounds, each polling this machine and then the host, give replies time to cross within
    // one call.
    for (int round = 0; round < 3; ++round) {
      game::RunLaunch::ActiveTransport()->Poll();
      Net.End(0).Poll();
    }
  }
  // Declared before Host, which keeps a pointer to end 0: members are built in this order and
  // destroyed in reverse, so the transport outlives the roster.
  net::LoopbackParty Net{2};
  // Within this class the name means the party roster and hides the base fixture's Host; the
  // inherited Step still drives the base one.
  game::Party Host{&Net.End(0), 1};
  int States = 0;

 private:
  int _token = 0;
};

TEST_F(HubLookTest, InAPartyANewCapeAndANewTitleAreEachSentOnce) {
  game::PlayerAchievements::Apply("me", std::vector<std::string>{"frost-adept"});
  game::PlayerAchievements::Equip(sim::ClassId::Cryomancer, game::CosmeticSlot::Cape, "");
  // Starts with no title, so that choosing one below is a change and the far end can first be seen
  // without it.
  ASSERT_TRUE(game::PlayerAchievements::SetTitle(""));
  ui::HubView& view = Make();
  Open();
  view.BrowseWardrobe(sim::ClassId::Cryomancer);
  view.StepWardrobe(game::CosmeticSlot::Cape, 1);
  Exchange();
  // One step of the wardrobe makes one message, however many rounds Exchange polls afterwards.
  EXPECT_EQ(States, 1);
  EXPECT_EQ(Host.LookOf(1).Title(), "");
  EXPECT_EQ(Host.LookOf(1).Item(sim::ClassId::Cryomancer, game::CosmeticSlot::Cape),
            "frost-adept-cape");
  // The title rides with the same look; choosing it again sends nothing.
  view.ChooseTitle("frost-adept");
  Exchange();
  EXPECT_EQ(States, 2);
  EXPECT_EQ(Host.LookOf(1).Title(), "frost-adept");
  EXPECT_EQ(Host.LookOf(1).Item(sim::ClassId::Cryomancer, game::CosmeticSlot::Cape),
            "frost-adept-cape");
  view.ChooseTitle("frost-adept");
  Exchange();
  EXPECT_EQ(States, 2);
}

}  // namespace
}  // namespace velmora::testing
