/*
 * Runs one ImGui frame around the runtime's GUI pass and turns its draw lists into plain triangles
 * for a backend. Install creates the context and registers BeginPass, EndPass and Tap; readouts
 * called between the two pass hooks open the frame on demand through StartFrame, which loads the
 * font, feeds input and calls NewFrame. EndPass renders, copies vertices, indices and clip
 * rectangles into the shared frame, and remembers the window rectangles so that presses can be
 * tested against them until the next pass ends. All of it works on one static State, which
 * Uninstall resets.
 */
#include "platform/devgui/DevGui.h"

#include <cxxabi.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/text/Font.h"

namespace platform {

namespace {

// The font is baked once at this size; other sizes scale it.
constexpr float BaseFontSize = 14.0f;
constexpr const char* CoverWindow = "Cover";

struct State {
  ImGuiContext* context = nullptr;
  std::string fontPath;
  // The font is baked on first need, so a game that never shows the overlay
  // never pays for it; from the first readout on, every pass runs a frame.
  bool fontTried = false;
  bool fontLoaded = false;
  bool used = false;
  bool inPass = false;
  bool fontFailureLogged = false;
  bool screenFailureLogged = false;
  // True from NewFrame until EndPass, or the recovery in BeginPass, closes the frame, so a pass
  // opens at most one.
  bool inFrame = false;
  bool covered = false;
  std::array<bool, 5> buttons{};
  std::string text;
  // The first fills up during the pass; the second is the finished set, which TakesPointer needs
  // because a press can come before this pass has drawn.
  std::vector<Rect> windows, lastWindows;
  DevGuiFrame frame;
};

State& S() {
  static State state;
  return state;
}

ImVec2 Im(Vector2 v) { return {v.x, v.y}; }

Color ColorOf(ImU32 c) {
  return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
}

// ImGui asserts on a font file it cannot open, so LoadFont asks here first; the peek also turns
// away an empty file.
bool Readable(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return file.good() && file.peek() != std::ifstream::traits_type::eof();
}

// The atlas into an R8 texture, its rows from the bottom as textures keep them.
bool LoadFont(State& s) {
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  if (!Readable(s.fontPath)) return false;
  // Latin-1 and general punctuation ("…").
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0};
  // ImGui keeps only the pointer to the ranges and reads them when the atlas is built, so the
  // array has to outlive this call, hence static.
  if (io.Fonts->AddFontFromFileTTF(s.fontPath.c_str(), BaseFontSize, nullptr, ranges) == nullptr)
    return false;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  auto texture = std::make_shared<Texture2D>("DevGui Font", width, height, TextureFormat::R8);
  // ImGui's first row is the top one and goes in last: with a height of 64, row 0 lands at y 63.
  // EndPass flips v to match.
  for (int y = 0; y < height; ++y)
    texture->SetPixels(0, height - 1 - y, width, 1, pixels + static_cast<std::size_t>(y) * width);
  texture->SetFilter(FilterMode::Bilinear);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(texture.get()));
  s.frame.FontTexture = std::move(texture);
  return true;
}

// Feed fills KeysDown by this engine's Key values, so ImGui has to be told which index stands for
// each key it handles itself, such as the arrows or the C of Ctrl+C.
void MapKeys(ImGuiIO& io) {
  const std::pair<ImGuiKey_, Key> keys[] = {{ImGuiKey_Tab, Key::Tab},
                                            {ImGuiKey_LeftArrow, Key::LeftArrow},
                                            {ImGuiKey_RightArrow, Key::RightArrow},
                                            {ImGuiKey_UpArrow, Key::UpArrow},
                                            {ImGuiKey_DownArrow, Key::DownArrow},
                                            {ImGuiKey_PageUp, Key::PageUp},
                                            {ImGuiKey_PageDown, Key::PageDown},
                                            {ImGuiKey_Home, Key::Home},
                                            {ImGuiKey_End, Key::End},
                                            {ImGuiKey_Insert, Key::Insert},
                                            {ImGuiKey_Delete, Key::Delete},
                                            {ImGuiKey_Backspace, Key::Backspace},
                                            {ImGuiKey_Space, Key::Space},
                                            {ImGuiKey_Enter, Key::Enter},
                                            {ImGuiKey_Escape, Key::Escape},
                                            {ImGuiKey_A, Key::A},
                                            {ImGuiKey_C, Key::C},
                                            {ImGuiKey_V, Key::V},
                                            {ImGuiKey_X, Key::X},
                                            {ImGuiKey_Y, Key::Y},
                                            {ImGuiKey_Z, Key::Z}};
  for (const auto& [im, key] : keys) io.KeyMap[im] = static_cast<int>(key);
}

void Feed(State& s, int width, int height) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // The overlay's clock may not stand still.
  io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1.0f / 1000.0f);
  const Mouse& mouse = Mouse::Current();
  const Vector2 at = mouse.Position().Vector();
  // The mouse counts y from the bottom and ImGui from the top: at height 1080, y 1000 becomes 80.
  io.MousePos = ImVec2(at.x, static_cast<float>(height) - at.y);
  for (std::size_t b = 0; b < s.buttons.size(); ++b) io.MouseDown[b] = s.buttons[b];
  const Vector2 wheel = mouse.Scroll().Vector();
  // A scroll of 240 units becomes 2 wheel steps for ImGui.
  io.MouseWheel = wheel.y / 120.0f;
  io.MouseWheelH = wheel.x / 120.0f;
  const Keyboard& keys = Keyboard::Current();
  for (int k = 1; k <= KeyCount; ++k) io.KeysDown[k] = keys.IsPressed(static_cast<Key>(k));
  io.KeyShift = keys.IsPressed(Key::LeftShift) || keys.IsPressed(Key::RightShift);
  io.KeyCtrl = keys.IsPressed(Key::LeftCtrl) || keys.IsPressed(Key::RightCtrl);
  io.KeyAlt = keys.IsPressed(Key::LeftAlt) || keys.IsPressed(Key::RightAlt);
  io.KeySuper = keys.IsPressed(Key::LeftMeta) || keys.IsPressed(Key::RightMeta);
  // Cleared once handed over, so typed text reaches ImGui a single time; text queued while no
  // frame runs waits in the State.
  if (!s.text.empty()) io.AddInputCharactersUTF8(s.text.c_str());
  s.text.clear();
}

bool FontReady(State& s) {
  if (s.context == nullptr) return false;
  if (!s.fontTried) {
    // Marked before loading, so a failed load is not tried again until Install starts from a fresh
    // State.
    s.fontTried = true;
    s.fontLoaded = LoadFont(s);
  }
  return s.fontLoaded;
}

// Starts this pass's overlay frame; false when there is none to draw into.
bool StartFrame(State& s) {
  if (s.inFrame) return true;
  // Outside a pass nothing would end the frame, so readouts there are ignored.
  if (!s.inPass || s.context == nullptr) return false;
  s.used = true;
  ImGui::SetCurrentContext(s.context);
  if (!FontReady(s)) {
    if (!s.fontFailureLogged)
      Log::Warning("DevGui", "no overlay: the font " + s.fontPath + " would not load");
    s.fontFailureLogged = true;
    return false;
  }
  const int width = Screen::Width(), height = Screen::Height();
  if (width <= 0 || height <= 0) {
    if (!s.screenFailureLogged) Log::Warning("DevGui", "no overlay on a screen without size");
    s.screenFailureLogged = true;
    return false;
  }
  Feed(s, width, height);
  ImGui::NewFrame();
  s.inFrame = true;
  return true;
}

void BeginPass() {
  State& s = S();
  if (s.inFrame) {
    // The last pass never ended (something threw past it): close its frame.
    ImGui::EndFrame();
    s.inFrame = false;
  }
  // Emptied before anything is drawn, so Frame shows nothing if this pass opens no overlay frame.
  // The vectors keep their capacity, and FontTexture is left alone because the font is loaded only
  // once.
  s.frame.Vertices.clear();
  s.frame.Indices.clear();
  s.frame.Commands.clear();
  s.windows.clear();
  s.covered = false;
  // Has to precede StartFrame, which refuses to work outside a pass.
  s.inPass = true;
  // Once used, the overlay keeps its frames going, so hover and clicks follow.
  if (s.used) StartFrame(s);
}

void EndPass() {
  State& s = S();
  s.inPass = false;
  if (!s.inFrame) {
    s.lastWindows.clear();
    return;
  }
  s.inFrame = false;
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  s.lastWindows = s.windows;
  if (data == nullptr) return;
  DevGuiFrame& f = s.frame;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& list = *data->CmdLists[l];
    const std::string_view owner = list._OwnerName != nullptr ? list._OwnerName : "";
    // ImGui has laid out the other windows too, but under a cover their lists are dropped here,
    // which is what hides them.
    if (s.covered && owner != CoverWindow) continue;
    // Each list numbers its vertices from 0 while the frame has one shared array, so indices are
    // shifted by this base plus the command's own offset: base 100, offset 0 and index 3 give 103.
    const auto base = static_cast<std::uint32_t>(f.Vertices.size());
    for (const ImDrawVert& v : list.VtxBuffer)
      f.Vertices.push_back({{v.pos.x, v.pos.y}, {v.uv.x, 1.0f - v.uv.y}, ColorOf(v.col)});
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      DevGuiCommand command;
      command.Window.assign(owner);
      command.Clip = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z - cmd.ClipRect.x,
                      cmd.ClipRect.w - cmd.ClipRect.y};
      command.FirstIndex = f.Indices.size();
      command.IndexCount = cmd.ElemCount;
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        f.Indices.push_back(base + cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i]);
      f.Commands.push_back(std::move(command));
    }
  }
}

// Hook for mouse button events. Records the button's state whether or not the overlay wants the
// event, and returns true only for a press inside a window of the last pass; releases return
// false. The position has y up, so it is flipped before the test.
bool Tap(MouseButton button, bool down, Vector2 position) {
  State& s = S();
  const auto b = static_cast<std::size_t>(button);
  if (b < s.buttons.size()) s.buttons[b] = down;
  return down &&
         DevGui::TakesPointer({position.x, static_cast<float>(Screen::Height()) - position.y});
}

void KeepWindow(State& s) {
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  s.windows.push_back({at.x, at.y, size.x, size.y});
}

// Gives the last part of the dynamic type's name: a::b::Lamp becomes Lamp. When demangling fails,
// the mangled name stands in. __cxa_demangle allocates with malloc, hence std::free as the
// deleter.
std::string TypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : mangled;
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Draws one object and, if its node is open, its components and then its children by recursion.
// Widgets share labels such as ##active across objects, so the object's address goes on the ID
// stack to keep them apart, and the pop at the end must stay paired with it.
void InspectObject(GameObject& object) {
  ImGui::PushID(&object);
  bool active = object.ActiveSelf();
  if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
  ImGui::SameLine();
  // The fixed id "object" keeps the node open when the visible label changes, such as when the
  // inactive suffix comes or goes.
  const bool open =
      ImGui::TreeNodeEx("object", ImGuiTreeNodeFlags_SpanAvailWidth, "%s%s", object.Name().c_str(),
                        object.ActiveInHierarchy() ? "" : "  (inactive)");
  if (open) {
    for (const auto& component : object.Components()) {
      ImGui::PushID(component.get());
      bool enabled = component->Enabled();
      if (ImGui::Checkbox(TypeName(*component).c_str(), &enabled)) component->SetEnabled(enabled);
      ImGui::PopID();
    }
    Transform& transform = object.Transform();
    for (int i = 0; i < transform.ChildCount(); ++i) InspectObject(transform.Child(i).GameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

namespace DevGui {

void Install() { Install(DefaultFontPath(false)); }

void Install(std::string fontPath) {
  Uninstall();
  State& s = S();
  s.fontPath = std::move(fontPath);
  s.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Lets ImGui emit commands with a VtxOffset, which EndPass adds when it copies indices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  MapKeys(io);
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  // ImGui's larger default minimum would stretch small boxes past the size Box asks for.
  style.WindowMinSize = ImVec2(1.0f, 1.0f);
  style.WindowPadding = ImVec2(BoxPaddingX, BoxPaddingY);
  // Square, unfeathered edges: every box covers exactly its pixels.
  style.WindowRounding = 0.0f;
  style.AntiAliasedFill = false;
  style.AntiAliasedLines = false;
  style.WindowBorderSize = 1.0f;
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.08f, 0.09f, 0.11f, 0.82f);
  style.Colors[ImGuiCol_Border] = ImVec4(0.55f, 0.56f, 0.6f, 0.45f);
  Runtime::SetGuiPass(BeginPass, EndPass);
  InputSystem::SetMouseTap(Tap);
}

void Uninstall() {
  State& s = S();
  if (s.context == nullptr) return;
  // The hooks go first, so that BeginPass, EndPass and Tap cannot be reached once the context is
  // gone. Resetting the State afterwards also drops the font texture and empties what Frame
  // returns.
  Runtime::SetGuiPass({}, {});
  InputSystem::SetMouseTap({});
  ImGui::DestroyContext(s.context);
  s = State{};
}

bool Installed() noexcept { return S().context != nullptr; }

const DevGuiFrame& Frame() noexcept { return S().frame; }

void QueueText(std::string_view text) {
  if (Installed()) S().text.append(text);
}

bool TakesPointer(Vector2 point) {
  // Left and top edges count, right and bottom do not: a window at x 10 and 100 wide takes 10 but
  // not 110.
  for (const Rect& r : S().lastWindows)
    if (point.x >= r.X && point.x < r.XMax() && point.y >= r.Y && point.y < r.YMax()) return true;
  return false;
}

Vector2 TextSize(std::string_view text, float fontSize) {
  State& s = S();
  if (!FontReady(s)) return {0.0f, 0.0f};
  ImGui::SetCurrentContext(s.context);
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  const ImVec2 size =
      font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  // Widths round up to whole pixels, as the overlay lays text out.
  return {std::floor(size.x + 0.99999f), size.y};
}

Vector2 BoxSize(std::string_view text, float fontSize) {
  const Vector2 size = TextSize(text, fontSize);
  if (size == Vector2{0.0f, 0.0f}) return size;
  return size + Vector2{2.0f * BoxPaddingX, 2.0f * BoxPaddingY};
}

void Box(std::string_view name, Vector2 topLeft, std::string_view text, float fontSize) {
  State& s = S();
  if (fontSize <= 0.0f || !StartFrame(s)) return;
  const std::string title(name);
  ImGui::SetNextWindowPos(Im(topLeft));
  ImGui::SetNextWindowSize(Im(BoxSize(text, fontSize)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(BoxPaddingX, BoxPaddingY));
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
  if (ImGui::Begin(title.c_str(), nullptr, flags)) {
    // The font is baked at 14 pixels, so a size of 21 needs a scale of 1.5.
    ImGui::SetWindowFontScale(fontSize / BaseFontSize);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  }
  KeepWindow(s);
  ImGui::End();
  ImGui::PopStyleVar();
}

void Cover(std::string_view label) {
  State& s = S();
  if (!StartFrame(s)) return;
  s.covered = true;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(screen);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                     ImGuiWindowFlags_NoMove;
  ImGui::Begin(CoverWindow, nullptr, flags);
  // On a 1920 x 1080 screen the label's rectangle runs from (860, 520) to (1060, 560); a label of
  // 50 x 14 then starts at (935, 533), floored to whole pixels.
  const ImVec2 lo((screen.x - CoverLabelWidth) * 0.5f, (screen.y - CoverLabelHeight) * 0.5f);
  const ImVec2 hi(lo.x + CoverLabelWidth, lo.y + CoverLabelHeight);
  const ImVec2 size = ImGui::CalcTextSize(label.data(), label.data() + label.size());
  ImGui::PushClipRect(lo, hi, true);
  ImGui::SetCursorScreenPos(
      ImVec2(std::floor((lo.x + hi.x - size.x) * 0.5f), std::floor((lo.y + hi.y - size.y) * 0.5f)));
  ImGui::TextUnformatted(label.data(), label.data() + label.size());
  ImGui::PopClipRect();
  KeepWindow(s);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

void Inspector() {
  State& s = S();
  if (!StartFrame(s)) return;
  // Applied only when the window is first used, so it can be moved and resized afterwards;
  // NoSavedSettings keeps the new place out of any settings file.
  ImGui::SetNextWindowPos(ImVec2(12.0f, 12.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320.0f, 360.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    std::vector<GameObject*> roots;
    std::unordered_set<GameObject*> seen;
    // Roots are reached by climbing from each component's transform, and the set lets a root in
    // once, in the order first met. They are gathered before any of them is drawn.
    for (Component* component : Objects::AllComponents(true)) {
      Transform* t = &component->Transform();
      while (t->Parent() != nullptr) t = t->Parent();
      if (seen.insert(&t->GameObject()).second) roots.push_back(&t->GameObject());
    }
    for (GameObject* root : roots) InspectObject(*root);
  }
  KeepWindow(s);
  ImGui::End();
}

}  // namespace DevGui

}  // namespace platform
