#pragma once
// The layout faults a player sees, over every shown element of one screen:
// an element holding content (text, a picture, a control) with no box; one
// outside its screen's panel or outside the screen's safe area; text whose
// measured glyphs spill past its own box; two texts drawn on one another
// (unless one is declared an overlay: it, or an element above it, carries
// OverlayClass); a button the pointer cannot reach (another element takes
// the press at its centre, unless that is a declared overlay: it covers
// what lies beneath on purpose). What a scroll view has scrolled out of sight
// is left out: the view clips it on purpose.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/core/Rect.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"
#include "platform/ui/WorldPanel.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/ShapeElement.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/ReviveMarker.h"

namespace layout_check {

inline constexpr std::string_view OverlayClass = "layout-overlay";
// Half a pixel of rounding either way is no fault.
inline constexpr float Slack = 1.0f;
// Nor is a glyph's own overhang past its pen, such as a J's tail left of
// its box: a text cut or overflowing by its line's height spills further.
inline constexpr float GlyphSlack = 2.0f;

struct Result {
  int Checked = 0;
  std::vector<std::string> Faults;
};

inline bool Shown(const platform::ui::Element& e) {
  for (const platform::ui::Element* a = &e; a != nullptr; a = a->Parent()) {
    if (!a->Visible() || a->Resolved().DisplayMode == platform::ui::Display::None ||
        a->Resolved().Opacity <= 0.01f)
      return false;
  }
  return e.Resolved().VisibilityMode != platform::ui::Visibility::Hidden;
}

inline bool Declared(const platform::ui::Element& e) {
  for (const platform::ui::Element* a = &e; a != nullptr; a = a->Parent())
    if (a->HasClass(OverlayClass)) return true;
  return false;
}

inline platform::Rect Intersect(platform::Rect a, platform::Rect b) {
  const float x = std::max(a.X, b.X), y = std::max(a.Y, b.Y);
  const float w = std::min(a.XMax(), b.XMax()) - x, h = std::min(a.YMax(), b.YMax()) - y;
  return {x, y, std::max(w, 0.0f), std::max(h, 0.0f)};
}

inline bool Inside(platform::Rect inner, platform::Rect outer, float slack = Slack) {
  return inner.X >= outer.X - slack && inner.Y >= outer.Y - slack &&
         inner.XMax() <= outer.XMax() + slack && inner.YMax() <= outer.YMax() + slack;
}

// What of the element its clipping ancestors let show.
inline platform::Rect Visible(const platform::ui::Element& e) {
  platform::Rect r = e.Layout();
  for (const platform::ui::Element* a = e.Parent(); a != nullptr; a = a->Parent())
    if (a->ClipsChildren()) r = Intersect(r, a->Layout());
  return r;
}

inline bool InsideScroll(const platform::ui::Element& e) {
  for (const platform::ui::Element* a = e.Parent(); a != nullptr; a = a->Parent())
    if (dynamic_cast<const platform::ui::ScrollView*>(a) != nullptr) return true;
  return false;
}

// The box the element's glyphs fill as its run lays them out, in panel
// units; empty without text.
inline platform::Rect RunInk(const platform::ui::Element& e) {
  const auto& run = e.TextRun();
  if (run.Glyphs.empty()) return {};
  const platform::Rect box = e.ContentRect();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& g : run.Glyphs) {
    x0 = std::min(x0, g.Min.x);
    y0 = std::min(y0, g.Min.y);
    x1 = std::max(x1, g.Max.x);
    y1 = std::max(y1, g.Max.y);
  }
  return {box.X + x0, box.Y + y0, x1 - x0, y1 - y0};
}

// The box the element's glyphs fill where they are painted, in panel
// units; empty without text; every pass measures text by it. A line laid
// out at no width of its own (a label that does not wrap) keeps its glyphs
// at the left of its run, and painting moves them by the room its
// alignment leaves.
inline platform::Rect Ink(const platform::ui::Element& e) {
  platform::Rect ink = RunInk(e);
  const platform::ui::TextAlign align = e.Resolved().TextAlignment;
  if (ink.Width <= 0.0f || align == platform::ui::TextAlign::Left) return ink;
  const platform::Rect content = e.ContentRect();
  const float spare = content.Width - e.TextRun().Size.x;
  const float shift = align == platform::ui::TextAlign::Center ? spare * 0.5f : spare;
  // Glyphs the layout aligned itself already stand that far in.
  if (ink.X - content.X < shift - 1.0f) ink.X += shift;
  return ink;
}

inline std::string Name(const platform::ui::Element& e) {
  std::string text = e.Text().substr(0, 24);
  return e.Path() + (text.empty() ? "" : " \"" + text + "\"");
}

// `screen` is the element standing for the screen (its panel, for the
// inside test); `safe` the safe area in panel units.
inline Result Check(const platform::ui::Element& screen, platform::Rect safe) {
  Result result;
  platform::ui::Panel* panel = screen.OwnerPanel();
  if (panel == nullptr || !Shown(screen)) {
    result.Faults.push_back(screen.Path() + " is not shown");
    return result;
  }
  const platform::Rect bounds = screen.Layout();
  std::vector<const platform::ui::Element*> texts;
  auto fault = [&](const platform::ui::Element& e, const std::string& what) {
    result.Faults.push_back(Name(e) + ": " + what);
  };
  auto visit = [&](auto&& self, const platform::ui::Element& e) -> void {
    if (!Shown(e)) return;
    const platform::Rect seen = Visible(e);
    const bool scrolledAway = InsideScroll(e) && (seen.Width <= 0.0f || seen.Height <= 0.0f);
    if (!scrolledAway) {
      ++result.Checked;
      const platform::Rect box = e.Layout();
      const bool button = dynamic_cast<const platform::ui::Button*>(&e) != nullptr;
      const bool holds = !e.Text().empty() || !e.Resolved().BackgroundImage.empty() || button ||
                         dynamic_cast<const platform::ui::SliderInt*>(&e) != nullptr ||
                         dynamic_cast<const platform::ui::TextField*>(&e) != nullptr ||
                         dynamic_cast<const platform::ui::ScrollView*>(&e) != nullptr;
      if (holds && (box.Width < 1.0f || box.Height < 1.0f))
        fault(e, "no box (" + std::to_string(static_cast<int>(box.Width)) + " x " +
                     std::to_string(static_cast<int>(box.Height)) + ")");
      else if (holds && !InsideScroll(e)) {
        if (&e != &screen && !Inside(box, bounds)) fault(e, "outside its panel");
        if (!Inside(box, safe)) fault(e, "outside the screen's safe area");
      }
      const platform::Rect ink = Ink(e);
      if (ink.Width > 0.0f) {
        const platform::Rect within = e.Layout();
        if (!Inside(ink, within, GlyphSlack))
          fault(e, "text spills past its box (ink " + std::to_string(static_cast<int>(ink.Width)) +
                       " x " + std::to_string(static_cast<int>(ink.Height)) + ", box " +
                       std::to_string(static_cast<int>(within.Width)) + " x " +
                       std::to_string(static_cast<int>(within.Height)) + ")");
        texts.push_back(&e);
      }
      if (button && e.EnabledInHierarchy() && box.Width >= 1.0f && box.Height >= 1.0f &&
          seen.Width >= 1.0f && seen.Height >= 1.0f) {
        const platform::Vector2 centre{seen.X + seen.Width * 0.5f, seen.Y + seen.Height * 0.5f};
        const platform::Vector2 at = e.PanelTransform().Apply(centre);
        const platform::ui::Element* picked = panel->Pick(at);
        bool mine = false;
        for (const platform::ui::Element* a = picked; a != nullptr; a = a->Parent())
          if (a == &e) mine = true;
        if (!mine && (picked == nullptr || !Declared(*picked)))
          fault(e, "the pointer cannot reach it (" +
                       (picked != nullptr ? picked->Path() : std::string("nothing")) +
                       " takes the press)");
      }
    }
    for (const auto& child : e.Children()) self(self, *child);
  };
  visit(visit, screen);
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const auto& a = *texts[i];
      const auto& b = *texts[j];
      if (Declared(a) || Declared(b)) continue;
      const platform::Rect both =
          Intersect(Intersect(Ink(a), Visible(a)), Intersect(Ink(b), Visible(b)));
      if (both.Width > 2.0f && both.Height > 2.0f) fault(a, "overlaps " + Name(b));
    }
  return result;
}

// What is drawn over the world (the bars and names over bodies, the door
// panels, the station markers, the panels standing in the world, and what
// passes over a fight: damage numbers and reaction words) comes from many
// owners that know nothing of one another. A mark is a text's glyphs, an
// icon (with its badge) or a health bar, in window pixels (y down); its
// group is its owner: one child of a world layer, one number of a layer of
// numbers, or one world panel. Marks of one group lie where their owner put
// them (a name on its bar); two marks of different groups on one another
// are a fault, so a number on its own enemy's bar is one.
struct Mark {
  const platform::ui::Element* Element = nullptr;
  platform::Rect Box;
  int Group = 0;
  // A damage number or a reaction word.
  bool Passing = false;
};

// An icon, its hex badge, a health bar, or a revive dial (painted, so it
// holds neither text nor picture of its own).
inline bool Marks(const platform::ui::Element& e) {
  const auto* shape = dynamic_cast<const ui::ShapeElement*>(&e);
  return !e.Resolved().BackgroundImage.empty() ||
         dynamic_cast<const ui::SegmentBar*>(&e) != nullptr ||
         dynamic_cast<const ui::ReviveDial*>(&e) != nullptr ||
         (shape != nullptr && shape->Kind() == ui::ShapeKind::Hex);
}

// The element's glyphs, or else its box, clipped as shown; in panel units.
inline platform::Rect MarkBox(const platform::ui::Element& e) {
  const platform::Rect ink = Ink(e);
  return Intersect(ink.Width > 0.0f ? ink : e.Layout(), Visible(e));
}

// Every shown mark under `e`, each corner mapped to window pixels by `map`.
template <typename Map>
void GatherMarks(const platform::ui::Element& e, int group, Map map, std::vector<Mark>& out,
                 bool passing = false) {
  if (!Shown(e)) return;
  if (!Declared(e) && (Ink(e).Width > 0.0f || Marks(e))) {
    const platform::Rect box = MarkBox(e);
    if (box.Width >= 1.0f && box.Height >= 1.0f) {
      const platform::OverlayTransform t = e.PanelTransform();
      const platform::Vector2 a = map(t.Apply({box.X, box.Y}));
      const platform::Vector2 b = map(t.Apply({box.XMax(), box.YMax()}));
      out.push_back(
          {&e,
           {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)},
           group,
           passing});
    }
  }
  for (const auto& child : e.Children()) GatherMarks(*child, group, map, out, passing);
}

// The layers of passing numbers, each number its own owner: the enemies'
// damage numbers and the players' damage taken.
inline bool PassingLayer(const platform::ui::Element& e) {
  const auto* enemies = platform::Objects::FindFirst<ui::EnemyOverlay>();
  const auto* players = platform::Objects::FindFirst<ui::PlayerBars>();
  return (enemies != nullptr && enemies->NumberLayer() == &e) ||
         (players != nullptr && players->TakenLayer() == &e);
}

// The marks of the screen's world layers under `root` (the scene's
// interface root) and of every world panel `camera` sees. An ultimate's
// name is spelled over its caster on purpose and is left out.
inline std::vector<Mark> WorldMarks(const platform::ui::Element& root,
                                    const platform::Camera* camera) {
  std::vector<Mark> marks;
  int group = 0;
  const platform::ui::Panel* panel = root.OwnerPanel();
  const float k = panel != nullptr ? panel->ScaleFactor() : 1.0f;
  const auto screen = [k](platform::Vector2 p) { return platform::Vector2{p.x * k, p.y * k}; };
  for (const auto& layer : root.Children()) {
    const ui::UiLayers::Rank* rank = ui::UiLayers::RankOf(*layer);
    if (rank == nullptr || !ui::UiLayers::IsWorld(rank->Layer) ||
        rank->Layer == ui::UiLayer::UltimateNames || !Shown(*layer))
      continue;
    const bool words = rank->Layer == ui::UiLayer::ReactionLabels;
    for (const auto& owner : layer->Children()) {
      if (!PassingLayer(*owner)) {
        GatherMarks(*owner, ++group, screen, marks, words);
      } else if (Shown(*owner)) {
        for (const auto& number : owner->Children())
          GatherMarks(*number, ++group, screen, marks, true);
      }
    }
  }
  if (camera == nullptr) return marks;
  const float height = static_cast<float>(platform::Screen::Height());
  for (platform::ui::WorldPanel* world : platform::Objects::FindAll<platform::ui::WorldPanel>()) {
    if (!world->Enabled() || !world->GameObject().ActiveInHierarchy()) continue;
    const auto pixels = [&](platform::Vector2 p) {
      const platform::Vector3 s = camera->WorldToScreenPoint(world->PanelToWorld(p));
      return platform::Vector2{s.x, height - s.y};
    };
    GatherMarks(world->Root(), ++group, pixels, marks);
  }
  return marks;
}

// A box in whole pixels: "(x, y, w x h)".
inline std::string Pixels(platform::Rect r) {
  const auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.X) + ", " + n(r.Y) + ", " + n(r.Width) + " x " + n(r.Height) + ")";
}

// With `passingOnly`, only where a damage number or a reaction word lies on
// another mark (a fight's crowd of bodies and their bars is the fight's own);
// `others`, when given, counts the rest of the overlaps left out.
inline Result CheckWorld(const platform::ui::Element& root, const platform::Camera* camera,
                         bool passingOnly = false, int* others = nullptr) {
  Result result;
  const std::vector<Mark> marks = WorldMarks(root, camera);
  result.Checked = static_cast<int>(marks.size());
  for (std::size_t i = 0; i < marks.size(); ++i)
    for (std::size_t j = i + 1; j < marks.size(); ++j) {
      if (marks[i].Group == marks[j].Group) continue;
      if (passingOnly && !marks[i].Passing && !marks[j].Passing) {
        if (others != nullptr && Intersect(marks[i].Box, marks[j].Box).Width > 2.0f &&
            Intersect(marks[i].Box, marks[j].Box).Height > 2.0f)
          ++*others;
        continue;
      }
      const platform::Rect both = Intersect(marks[i].Box, marks[j].Box);
      if (both.Width > 2.0f && both.Height > 2.0f)
        result.Faults.push_back(Name(*marks[i].Element) + " " + Pixels(marks[i].Box) +
                                ": lies on " + Name(*marks[j].Element) + " " +
                                Pixels(marks[j].Box));
    }
  return result;
}

// The screen's safe area in the element's panel units.
inline platform::Rect SafeIn(const platform::ui::Element& e) {
  const platform::ui::Panel* panel = e.OwnerPanel();
  const float k = panel != nullptr ? panel->ScaleFactor() : 1.0f;
  const platform::Rect safe = platform::Screen::SafeArea();
  const float height = static_cast<float>(platform::Screen::Height());
  // The safe area runs up from the bottom, as window pixels do.
  return {safe.X / k, (height - safe.YMax()) / k, safe.Width / k, safe.Height / k};
}

inline Result Check(const platform::ui::Element& screen) { return Check(screen, SafeIn(screen)); }

// A phone held sideways: the camera hole in the left bar, rounded corners
// above and below.
inline void PhoneNotch() {
  const auto width = static_cast<float>(platform::Screen::Width());
  const auto height = static_cast<float>(platform::Screen::Height());
  platform::Screen::SetSafeArea(platform::Rect{96.0f, 30.0f, width - 192.0f, height - 60.0f});
  platform::Screen::SetCutouts({platform::Rect{0.0f, height * 0.5f - 60.0f, 80.0f, 120.0f}});
}

// A layout test's command line: --out FOLDER [--width W --height H] [--phone].
struct Options {
  std::string Out = ".";
  int Width = 1280;
  int Height = 720;
  bool Phone = false;
  // The size's name in the table and the pictures' names.
  std::string Tag() const {
    return Phone ? "phone" : std::to_string(Width) + "x" + std::to_string(Height);
  }
};

inline Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--out" && i + 1 < argc) o.Out = argv[++i];
    if (a == "--width" && i + 1 < argc) o.Width = std::stoi(argv[++i]);
    if (a == "--height" && i + 1 < argc) o.Height = std::stoi(argv[++i]);
    if (a == "--phone") o.Phone = true;
  }
  return o;
}

struct Table {
  struct Row {
    std::string Screen, Size;
    int Checked = 0;
    std::vector<std::string> Faults;
  };
  std::vector<Row> Rows;

  void Add(std::string screen, std::string size, const Result& r) {
    Rows.push_back({std::move(screen), std::move(size), r.Checked, r.Faults});
  }
  int Faults() const {
    int n = 0;
    for (const Row& r : Rows) n += static_cast<int>(r.Faults.size());
    return n;
  }
  void Print() const {
    std::printf("%-28s %-10s %8s %6s\n", "screen", "size", "elements", "faults");
    for (const Row& r : Rows)
      std::printf("%-28s %-10s %8d %6zu\n", r.Screen.c_str(), r.Size.c_str(), r.Checked,
                  r.Faults.size());
    for (const Row& r : Rows)
      for (const std::string& f : r.Faults)
        std::printf("  %s %s: %s\n", r.Screen.c_str(), r.Size.c_str(), f.c_str());
  }
};

// A glyph dropped by the renderer: one that lays out with an advance and an
// ink box yet puts nothing on the screen (a thin stem falling between pixel
// centres or between the atlas taps of small text). One row is a face at a
// size and scale; the ink is read from a frame's pixels (RGBA rows from the
// top), the brightest channel anywhere in the glyph's box grown by a pixel.
// Its faintest fair showing, an i's stem a third of a pixel wide at the
// smallest size, reaches well above this.
inline constexpr int InkLeast = 24;

struct GlyphRow {
  std::string Face;
  int Size = 0;
  float Scale = 1.0f;
  int Checked = 0;
  int Faintest = 255;
  std::string Dropped;  // the dropped glyphs' texts, one after another
  int DroppedCount = 0;
};

// `e` shows one glyph, drawn in the frame whose pixels are given;
// `toWindow` maps a point of its panel to a window pixel (y down).
template <typename Map>
void CheckGlyphInk(const platform::ui::Element& e, float advance, Map toWindow,
                   const std::vector<std::uint8_t>& rgba, int width, int height, GlyphRow& row) {
  const platform::Rect ink = Ink(e);
  if (advance <= 0.0f || ink.Width <= 0.0f || ink.Height <= 0.0f) return;
  const platform::OverlayTransform t = e.PanelTransform();
  float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
  for (const platform::Vector2 corner :
       {platform::Vector2{ink.X, ink.Y}, platform::Vector2{ink.XMax(), ink.Y},
        platform::Vector2{ink.X, ink.YMax()}, platform::Vector2{ink.XMax(), ink.YMax()}}) {
    const platform::Vector2 at = toWindow(t.Apply(corner));
    lx = std::min(lx, at.x);
    ly = std::min(ly, at.y);
    hx = std::max(hx, at.x);
    hy = std::max(hy, at.y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(lx)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(ly)) - 1);
  const int x1 = std::min(width - 1, static_cast<int>(std::ceil(hx)) + 1);
  const int y1 = std::min(height - 1, static_cast<int>(std::ceil(hy)) + 1);
  int peak = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                             4;
      if (at + 2 < rgba.size())
        peak = std::max({peak, static_cast<int>(rgba[at]), static_cast<int>(rgba[at + 1]),
                         static_cast<int>(rgba[at + 2])});
    }
  ++row.Checked;
  row.Faintest = std::min(row.Faintest, peak);
  if (peak < InkLeast) {
    ++row.DroppedCount;
    row.Dropped += e.Text();
  }
}

struct GlyphTable {
  std::vector<GlyphRow> Rows;
  int Dropped() const {
    int n = 0;
    for (const GlyphRow& r : Rows) n += r.DroppedCount;
    return n;
  }
  void Print() const {
    std::printf("%-18s %5s %6s %8s %8s %9s\n", "font", "size", "scale", "checked", "dropped",
                "faintest");
    for (const GlyphRow& r : Rows)
      std::printf("%-18s %5d %6.3f %8d %8d %9d%s%s\n", r.Face.c_str(), r.Size, r.Scale, r.Checked,
                  r.DroppedCount, r.Faintest, r.Dropped.empty() ? "" : "  ", r.Dropped.c_str());
  }
};

}  // namespace layout_check
