/*
 * Draws the game's icons from code and builds the lookups that tie abilities, relics, statuses and
 * other run items to them. Table gives each icon name a glyph shape and a colour tone; Paint finds
 * the row and has Draw lay the shape down through a Brush. Register enters a maker for each row in
 * the asset store under the path that Image builds, and that maker paints a mesh and bakes it to a
 * texture. Abilities, Run and Statuses hand out the same paths, so the names in Table, the paths
 * and the sim names must stay in step. Each of those three lookups is built once, on first use.
 */
#include "ui/kit/icons/KitIcons.h"

#include <array>
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/assets/Rasteriser.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"

namespace ui::KitIcons {

namespace {

using platform::Vector2;
using platform::ui::Painter;
using presentation::Colour;
using presentation::HexOf;
using presentation::Tone;
using presentation::UiPalette;

// The shapes Draw knows. Several icons may share one and differ only in tone, as the three trails
// do. Draw has no default case, so a new value paints nothing until it gets a case there.
enum class Glyph {
  Orb,
  Wall,
  Meteor,
  Shard,
  Nova,
  Snowflake,
  Bolt,
  Beam,
  OrbBolt,
  Flame,
  Spiral,
  Trail,
  Pool,
  Shell,
  Blast,
  Combust,
  Effigy,
  Clap,
  Orbit,
  Arrow,
  Chevrons,
  Coin,
  Lock,
  Eye,
  Crack,
  Lens,
  Rod,
  Heart,
  Prism,
  Boot,
  Pendant,
  Gem,
  Locket,
  IceBlock,
  Stars,
  Sigil
};

// Name must refer to text that lives as long as the program, since NameList and the makers in
// Register keep the view and not a copy.
struct Art {
  std::string_view Name;
  Glyph Shape;
  Tone Colours;
};

// For icons known by a single colour, such as the statuses; the light detail is bone whatever the
// ink.
constexpr Tone Of(Colour ink) noexcept { return {ink, UiPalette::Bone, ink}; }
constexpr Tone EmberTone{UiPalette::Ember, HexOf(0xFFE2A8), UiPalette::Ember};
constexpr Tone StoneTone{UiPalette::StoneHi, UiPalette::Sandstone, UiPalette::Stone};

// Names are lookup keys, matched exactly: ability rows use the sim name, relic rows put "Relic"
// before it and slot rows "Slot". Keep them unique, because Find stops at the first match. The
// count is kept by hand: a row too many does not compile, but a count set too high leaves blank
// rows at the end, which Register would then enter as well.
constexpr std::array<Art, 67> Table{{
    {"Fireball", Glyph::Orb, UiPalette::Fire},
    {"FlameWall", Glyph::Wall, UiPalette::Fire},
    {"Meteor", Glyph::Meteor, UiPalette::Fire},
    {"IceLance", Glyph::Shard, UiPalette::Frost},
    {"FrostNova", Glyph::Nova, UiPalette::Frost},
    {"GlacialField", Glyph::Snowflake, UiPalette::Frost},
    {"ArcLightning", Glyph::Bolt, UiPalette::Storm},
    {"ArcBeam", Glyph::Beam, UiPalette::Storm},
    {"LightningOrb", Glyph::OrbBolt, UiPalette::Storm},
    {"Inferno", Glyph::Flame, UiPalette::Fire},
    {"Whiteout", Glyph::Spiral, UiPalette::Frost},
    {"Tempest", Glyph::Spiral, UiPalette::Storm},
    {"EmberTrail", Glyph::Trail, UiPalette::Fire},
    {"StormTreads", Glyph::Trail, UiPalette::Storm},
    {"FrostTrail", Glyph::Trail, UiPalette::Frost},
    {"EmberPool", Glyph::Pool, UiPalette::Fire},
    {"FrostPool", Glyph::Pool, UiPalette::Frost},
    {"FrostShell", Glyph::Shell, UiPalette::Frost},
    {"EmberBlast", Glyph::Blast, UiPalette::Fire},
    {"FrostBlast", Glyph::Blast, UiPalette::Frost},
    {"StormBlast", Glyph::Blast, UiPalette::Storm},
    {"Combustion", Glyph::Combust, UiPalette::Fire},
    {"IceEffigy", Glyph::Effigy, UiPalette::Frost},
    {"Thunderclap", Glyph::Clap, UiPalette::Storm},
    {"CinderOrbit", Glyph::Orbit, UiPalette::Fire},
    {"Bolt", Glyph::Arrow, UiPalette::Neutral},
    {"Dash", Glyph::Chevrons, EmberTone},
    {"Gold", Glyph::Coin, EmberTone},
    {"Lock", Glyph::Lock, StoneTone},
    {"Burning", Glyph::Flame, Of(UiPalette::BurnInk)},
    {"Chilled", Glyph::Snowflake, Of(UiPalette::ChillInk)},
    {"Shocked", Glyph::Bolt, Of(UiPalette::ShockInk)},
    {"Blind", Glyph::Eye, Of(UiPalette::BlindInk)},
    {"Brittle", Glyph::Crack, Of(UiPalette::BrittleInk)},
    {"Volatile", Glyph::Blast, Of(UiPalette::VolatileInk)},
    // Frozen deepens the chill's blue; the stun and the mark take the
    // colours of their stars and sigil over the enemy in the world.
    {"Frozen", Glyph::IceBlock, Of(UiPalette::ChillInk)},
    {"Stunned", Glyph::Stars, Of(HexOf(0xFFD94D))},
    {"Marked", Glyph::Sigil, Of(HexOf(0xC7FF61))},
    {"Revive", Glyph::Shell, Of(UiPalette::Gain)},
    // Equipment: the relics by their ids, and each empty slot in stone.
    {"RelicEmberTreads", Glyph::Boot, UiPalette::Fire},
    {"RelicFrostShell", Glyph::Pendant, UiPalette::Frost},
    {"RelicStormTreads", Glyph::Boot, UiPalette::Storm},
    {"RelicBloodVial", Glyph::Locket, Of(UiPalette::Blood)},
    {"RelicSigilOfRecovery", Glyph::Rod, Of(UiPalette::Gain)},
    {"RelicPlasmaPrism", Glyph::Prism, UiPalette::Plasma},
    {"RelicLastBreath", Glyph::Locket, UiPalette::Neutral},
    {"RelicEchoStone", Glyph::Gem, UiPalette::Storm},
    {"RelicFarLens", Glyph::Lens, UiPalette::Frost},
    {"RelicOverchargeRod", Glyph::Rod, Of(UiPalette::ShockInk)},
    {"RelicNearLens", Glyph::Lens, UiPalette::Fire},
    {"RelicConductorsBaton", Glyph::Rod, UiPalette::Storm},
    {"RelicEmberHeart", Glyph::Heart, UiPalette::Fire},
    {"RelicRimeHeart", Glyph::Heart, UiPalette::Frost},
    {"RelicStormHeart", Glyph::Heart, UiPalette::Storm},
    {"RelicSteamPrism", Glyph::Prism, UiPalette::Steam},
    {"RelicBlizzardPrism", Glyph::Prism, UiPalette::Blizzard},
    {"RelicFrostTreads", Glyph::Boot, UiPalette::Frost},
    {"RelicSwiftWraps", Glyph::Boot, Of(UiPalette::MobilityInk)},
    {"RelicSprintersLaces", Glyph::Boot, EmberTone},
    {"RelicRallyBoots", Glyph::Boot, Of(UiPalette::Gain)},
    {"RelicIronCharm", Glyph::Pendant, StoneTone},
    {"RelicWardStone", Glyph::Gem, Of(UiPalette::Ward)},
    {"RelicPhantomVeil", Glyph::Pendant, UiPalette::Storm},
    {"SlotFocus", Glyph::Lens, StoneTone},
    {"SlotCharm", Glyph::Heart, StoneTone},
    {"SlotBoots", Glyph::Boot, StoneTone},
    {"SlotAmulet", Glyph::Pendant, StoneTone},
}};

// A function-local static, so the span that Names returns stays valid after the call. The order is
// that of Table.
const std::array<std::string_view, Table.size()>& NameList() {
  static const auto names = [] {
    std::array<std::string_view, Table.size()> out{};
    for (std::size_t i = 0; i < Table.size(); ++i) out[i] = Table[i].Name;
    return out;
  }();
  return names;
}

constexpr float Pi = 3.14159265f;

// Scales the alpha the colour already has instead of replacing it: 0.5 with a factor of 0.22 gives
// 0.11.
Colour WithAlpha(Colour c, float a) noexcept {
  c.a *= a;
  return c;
}

// One glyph: a soft halo of its glow, the ink body, a bright inner line.
class Brush {
 public:
  // The painter is held by reference and must outlive the brush; the tone is copied. Circle, Poly,
  // Star and Flame only lay a path, which shows once Ink is called, while Line, Ring and Dot paint
  // at once.
  Brush(Painter& p, const Tone& tone) : _p(p), _tone(tone) {}

  void Circle(Vector2 c, float r) {
    _p.BeginPath();
    _p.Arc(c, r, 0.0f, 2.0f * Pi);
    _p.ClosePath();
  }
  void Poly(std::initializer_list<Vector2> points) {
    _p.BeginPath();
    bool first = true;
    for (Vector2 v : points) {
      first ? _p.MoveTo(v) : _p.LineTo(v);
      first = false;
    }
    _p.ClosePath();
  }
  // Walks 2n corners clockwise from straight up, alternating the outer and inner radius. With n =
  // 5 that is ten corners 36 degrees apart; turn, in radians, rotates them all.
  void Star(Vector2 c, float outer, float inner, int n, float turn) {
    _p.BeginPath();
    for (int i = 0; i < 2 * n; ++i) {
      const float a = turn + Pi * static_cast<float>(i) / static_cast<float>(n);
      const float r = i % 2 == 0 ? outer : inner;
      const Vector2 v = c + Vector2{std::sin(a), -std::cos(a)} * r;
      i == 0 ? _p.MoveTo(v) : _p.LineTo(v);
    }
    _p.ClosePath();
  }
  // base is the lowest point of the flame, at its middle, and y grows downwards. For base (32,
  // 58), w 34 and h 54, the tip is at y = 4 and the round belly is an arc of radius 17 about (32,
  // 41), which touches y = 58 again. The two points on the right cut a notch that gives the flame
  // a second tongue.
  void Flame(Vector2 base, float w, float h) {
    _p.BeginPath();
    _p.MoveTo({base.x, base.y - h});
    _p.LineTo({base.x + w * 0.35f, base.y - h * 0.55f});
    _p.LineTo({base.x + w * 0.15f, base.y - h * 0.62f});
    _p.Arc({base.x, base.y - w * 0.5f}, w * 0.5f, -0.2f, Pi + 0.2f,
           platform::ui::ArcDirection::Clockwise);
    _p.LineTo({base.x - w * 0.1f, base.y - h * 0.75f});
    _p.ClosePath();
  }
  // Fills the current path: halo, body, inner line.
  void Ink(float halo = 6.0f) {
    // The order matters: the fill hides the inner half of the wide halo stroke, and the thin
    // bright line must come after the fill to be seen. All three steps reuse the one path. A halo
    // of 0 is passed for shapes laid inside another, where a glow would smudge what is beneath.
    _p.LineWidth = halo;
    _p.Join = platform::ui::LineJoin::Round;
    _p.StrokeColor = WithAlpha(_tone.Glow, 0.22f);
    _p.Stroke();
    _p.FillColor = _tone.Ink;
    _p.Fill();
    _p.LineWidth = 1.5f;
    _p.StrokeColor = WithAlpha(_tone.Text, 0.85f);
    _p.Stroke();
  }
  void Line(Vector2 a, Vector2 b, float width, bool bright = false) {
    _p.BeginPath();
    _p.MoveTo(a);
    _p.LineTo(b);
    _p.Cap = platform::ui::LineCap::Round;
    // The extra 5 leaves 2.5 of halo showing on each side of the line, whatever its width.
    _p.LineWidth = width + 5.0f;
    _p.StrokeColor = WithAlpha(_tone.Glow, 0.22f);
    _p.Stroke();
    _p.LineWidth = width;
    _p.StrokeColor = bright ? _tone.Text : _tone.Ink;
    _p.Stroke();
    // The painter is shared with every later stroke of the glyph, so the round cap is put back to
    // butt.
    _p.Cap = platform::ui::LineCap::Butt;
  }
  void Ring(Vector2 c, float r, float width) {
    Circle(c, r);
    _p.LineWidth = width + 5.0f;
    _p.StrokeColor = WithAlpha(_tone.Glow, 0.22f);
    _p.Stroke();
    _p.LineWidth = width;
    _p.StrokeColor = _tone.Ink;
    _p.Stroke();
  }
  void Dot(Vector2 c, float r, bool bright = false) {
    Circle(c, r);
    _p.FillColor = bright ? _tone.Text : _tone.Ink;
    _p.Fill();
  }
  const Tone& Colours() const noexcept { return _tone; }

 private:
  Painter& _p;
  Tone _tone;
};

// Places the bolt outline, drawn for the full glyph square, at scale s and offset (dx, dy), and
// inks it, so callers must not call Ink after it. With 12, 12 and 0.62 the corner (36, 6) lands at
// (34.32, 15.72). Stroke widths do not scale with s.
void Bolt(Brush& b, float dx, float dy, float s) {
  auto at = [&](float x, float y) { return Vector2{dx + x * s, dy + y * s}; };
  b.Poly({at(36, 6), at(16, 36), at(30, 36), at(24, 58), at(48, 24), at(33, 24), at(42, 6)});
  b.Ink(5.0f);
}

// Coordinates are laid out about the centre (32, 32) with y downwards. Later calls paint over
// earlier ones, so the order within a case is part of the picture.
void Draw(Glyph glyph, Brush& b) {
  const Vector2 c{32.0f, 32.0f};
  switch (glyph) {
    case Glyph::Orb:
      // The flame comes first so that the ball covers its lower part and it reads as a tail.
      b.Flame({40.0f, 44.0f}, 26.0f, 40.0f);
      b.Ink(4.0f);
      b.Circle({28.0f, 38.0f}, 14.0f);
      b.Ink();
      b.Dot({23.0f, 33.0f}, 4.0f, true);
      return;
    case Glyph::Wall:
      for (int i = 0; i < 3; ++i) {
        // Bases stand at x = 14, 32 and 50 on one level; the middle flame is taller, its tip at y
        // = 12 against 22.
        b.Flame({14.0f + 18.0f * static_cast<float>(i), 54.0f}, 16.0f, i == 1 ? 42.0f : 32.0f);
        b.Ink(4.0f);
      }
      b.Line({6.0f, 56.0f}, {58.0f, 56.0f}, 4.0f);
      return;
    case Glyph::Meteor:
      for (int i = 0; i < 3; ++i) {
        // Each trail starts 7 further right but ends only 2.8 further, so the three draw together
        // towards the body.
        const float o = 7.0f * static_cast<float>(i);
        b.Line({8.0f + o, 6.0f + o * 0.2f}, {30.0f + o * 0.4f, 28.0f + o * 0.1f}, 3.0f);
      }
      b.Circle({40.0f, 42.0f}, 15.0f);
      b.Ink();
      b.Dot({35.0f, 37.0f}, 4.0f, true);
      return;
    case Glyph::Shard:
      b.Poly({{54, 8}, {40, 34}, {12, 56}, {26, 28}});
      b.Ink();
      b.Line({48.0f, 14.0f}, {22.0f, 46.0f}, 2.0f, true);
      return;
    case Glyph::Nova:
      b.Star(c, 28.0f, 9.0f, 8, 0.0f);
      b.Ink();
      b.Dot(c, 5.0f, true);
      return;
    case Glyph::Snowflake:
      for (int i = 0; i < 3; ++i) {
        const float a = Pi / 3.0f * static_cast<float>(i);
        const Vector2 d{std::sin(a), -std::cos(a)};
        b.Line(c - d * 26.0f, c + d * 26.0f, 4.0f);
        for (float sgn : {-1.0f, 1.0f}) {
          // sgn picks the end of the line. The barbs start 17 from the centre and lean outwards to
          // either side, reaching 23 along an arm that is 26 long.
          const Vector2 tip = c + d * (17.0f * sgn);
          const Vector2 side{-d.y, d.x};
          b.Line(tip, tip + (d * sgn + side) * 6.0f, 3.0f);
          b.Line(tip, tip + (d * sgn - side) * 6.0f, 3.0f);
        }
      }
      b.Dot(c, 4.0f, true);
      return;
    case Glyph::Bolt:
      Bolt(b, 0.0f, 0.0f, 1.0f);
      return;
    case Glyph::Beam:
      // The same line twice: a broad one in ink, then a narrow bright core on top.
      b.Line({8.0f, 52.0f}, {56.0f, 12.0f}, 6.0f);
      b.Line({8.0f, 52.0f}, {56.0f, 12.0f}, 2.0f, true);
      b.Ring({16.0f, 45.0f}, 7.0f, 2.5f);
      b.Ring({48.0f, 19.0f}, 5.0f, 2.5f);
      return;
    case Glyph::OrbBolt:
      b.Ring(c, 24.0f, 4.0f);
      // The offset of 12 makes up for the smaller scale and keeps the bolt about central in the
      // ring: 32 * 0.62 + 12 is 31.84.
      Bolt(b, 12.0f, 12.0f, 0.62f);
      return;
    case Glyph::Flame:
      b.Flame({32.0f, 58.0f}, 34.0f, 54.0f);
      b.Ink();
      b.Flame({32.0f, 56.0f}, 14.0f, 24.0f);
      // This flame has the same ink as the one behind it, so it is its bright outline that shows.
      b.Ink(0.0f);
      return;
    case Glyph::Spiral: {
      b.Ring(c, 25.0f, 3.0f);
      b.Ring(c, 15.0f, 3.5f);
      b.Dot(c, 6.0f, true);
      for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * Pi / 3.0f * static_cast<float>(i);
        // Each arm runs from the inner ring to the outer one while turning 0.9 radians further,
        // which makes plain circles look as if they spin.
        b.Line(c + Vector2{std::cos(a), std::sin(a)} * 15.0f,
               c + Vector2{std::cos(a + 0.9f), std::sin(a + 0.9f)} * 25.0f, 3.0f);
      }
      return;
    }
    case Glyph::Trail:
      for (int i = 0; i < 3; ++i) {
        // The streaks sit at y = 18, 32 and 46, each 6 further right than the one above.
        const float y = 18.0f + 14.0f * static_cast<float>(i);
        b.Line({8.0f + 6.0f * static_cast<float>(i), y}, {44.0f + 6.0f * static_cast<float>(i), y},
               4.0f);
      }
      b.Poly({{44, 10}, {58, 30}, {44, 50}, {50, 30}});
      b.Ink(4.0f);
      return;
    case Glyph::Pool:
      b.Poly({{6, 40}, {14, 30}, {32, 26}, {50, 30}, {58, 40}, {50, 50}, {32, 54}, {14, 50}});
      b.Ink();
      b.Flame({32.0f, 34.0f}, 14.0f, 24.0f);
      b.Ink(3.0f);
      return;
    case Glyph::Shell:
      b.Poly({{32, 6}, {54, 14}, {52, 36}, {32, 58}, {12, 36}, {10, 14}});
      b.Ink();
      b.Line({32.0f, 14.0f}, {32.0f, 48.0f}, 2.0f, true);
      return;
    case Glyph::Blast:
      b.Star(c, 28.0f, 14.0f, 10, 0.15f);
      b.Ink();
      b.Ring(c, 9.0f, 3.0f);
      b.Dot(c, 4.0f, true);
      return;
    case Glyph::Combust:
      b.Star(c, 27.0f, 12.0f, 7, 0.0f);
      b.Ink();
      b.Flame({32.0f, 44.0f}, 14.0f, 24.0f);
      b.Ink(0.0f);
      return;
    case Glyph::Effigy:
      b.Poly({{32, 4}, {44, 16}, {40, 56}, {24, 56}, {20, 16}});
      b.Ink();
      b.Poly({{16, 30}, {22, 24}, {24, 44}});
      b.Ink(3.0f);
      b.Poly({{48, 30}, {42, 24}, {40, 44}});
      b.Ink(3.0f);
      b.Dot({32.0f, 18.0f}, 3.0f, true);
      return;
    case Glyph::Clap:
      Bolt(b, -8.0f, 4.0f, 0.8f);
      Bolt(b, 22.0f, 6.0f, 0.7f);
      b.Line({6.0f, 58.0f}, {58.0f, 58.0f}, 3.0f);
      return;
    case Glyph::Orbit:
      b.Ring(c, 22.0f, 2.5f);
      b.Dot(c, 7.0f, true);
      for (int i = 0; i < 3; ++i) {
        // The bodies ride the ring 120 degrees apart. At radius 22 plus their own 7 they reach 29
        // from the centre, just inside the square's half width of 32.
        const float a = 2.0f * Pi / 3.0f * static_cast<float>(i) - 0.5f;
        b.Circle(c + Vector2{std::cos(a), std::sin(a)} * 22.0f, 7.0f);
        b.Ink(4.0f);
      }
      return;
    case Glyph::Arrow:
      b.Poly({{8, 28}, {38, 28}, {38, 16}, {58, 32}, {38, 48}, {38, 36}, {8, 36}});
      b.Ink();
      return;
    case Glyph::Chevrons:
      for (int i = 0; i < 3; ++i) {
        const float x = 8.0f + 16.0f * static_cast<float>(i);
        b.Poly({{x, 12}, {x + 10, 12}, {x + 26, 32}, {x + 10, 52}, {x, 52}, {x + 16, 32}});
        b.Ink(4.0f);
      }
      return;
    case Glyph::Coin:
      b.Poly({{32, 4}, {56, 18}, {56, 46}, {32, 60}, {8, 46}, {8, 18}});
      b.Ink();
      b.Poly({{32, 16}, {45, 24}, {45, 40}, {32, 48}, {19, 40}, {19, 24}});
      b.Ink(0.0f);
      b.Dot({32.0f, 32.0f}, 5.0f, true);
      return;
    case Glyph::Lock:
      // The ring's lower part, down to y = 36, is covered by the body that starts at y = 28, which
      // leaves the shackle.
      b.Ring({32.0f, 24.0f}, 12.0f, 5.0f);
      b.Poly({{12, 28}, {52, 28}, {52, 58}, {12, 58}});
      b.Ink();
      b.Dot({32.0f, 41.0f}, 4.0f, true);
      b.Line({32.0f, 41.0f}, {32.0f, 50.0f}, 3.0f, true);
      return;
    case Glyph::IceBlock:
      b.Poly({{16, 8}, {48, 8}, {58, 22}, {58, 52}, {48, 58}, {16, 58}, {6, 52}, {6, 22}});
      b.Ink();
      b.Line({16.0f, 20.0f}, {48.0f, 20.0f}, 3.0f, true);
      b.Line({18.0f, 30.0f}, {34.0f, 48.0f}, 4.0f, true);
      b.Line({38.0f, 30.0f}, {47.0f, 41.0f}, 3.5f, true);
      return;
    case Glyph::Stars:
      b.Ring({32.0f, 40.0f}, 20.0f, 2.5f);
      for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * Pi / 3.0f * static_cast<float>(i) - 0.5f * Pi;
        // The stars sit on an ellipse 20 wide and 12 high about the ring's centre, as if seen at a
        // slant. The first is at the top, (32, 28), the other two near (49, 46) and (15, 46).
        // Passing a as the turn also rotates each star differently.
        b.Star(Vector2{32.0f, 40.0f} + Vector2{std::cos(a) * 20.0f, std::sin(a) * 12.0f}, 11.0f,
               4.5f, 5, a);
        b.Ink(3.0f);
      }
      return;
    case Glyph::Sigil:
      b.Ring(c, 23.0f, 3.5f);
      b.Ring(c, 11.0f, 3.0f);
      for (int i = 0; i < 4; ++i) {
        const float a = 0.5f * Pi * static_cast<float>(i);
        const Vector2 d{std::cos(a), std::sin(a)};
        // The four ticks run from 15 to 29 and so cross the outer ring at 23 without touching the
        // inner one.
        b.Line(c + d * 15.0f, c + d * 29.0f, 3.5f);
      }
      b.Dot(c, 4.0f, true);
      return;
    case Glyph::Eye:
      b.Poly({{4, 32}, {18, 18}, {32, 14}, {46, 18}, {60, 32}, {46, 46}, {32, 50}, {18, 46}});
      b.Ink();
      b.Dot(c, 9.0f, true);
      // Struck through last, so the line crosses the pupil; the shape stands for blindness in
      // Table.
      b.Line({10.0f, 54.0f}, {54.0f, 10.0f}, 4.0f);
      return;
    case Glyph::Lens:
      // The handle's round end reaches under the rim, which is painted after it, so the joint is
      // hidden.
      b.Line({42.0f, 42.0f}, {58.0f, 58.0f}, 7.0f);
      b.Ring({27.0f, 27.0f}, 18.0f, 5.0f);
      b.Circle({27.0f, 27.0f}, 13.0f);
      b.Ink(0.0f);
      b.Dot({21.0f, 21.0f}, 4.0f, true);
      return;
    case Glyph::Rod:
      b.Line({12.0f, 56.0f}, {40.0f, 24.0f}, 6.0f);
      b.Star({44.0f, 20.0f}, 15.0f, 6.0f, 4, 0.4f);
      b.Ink(4.0f);
      b.Dot({44.0f, 20.0f}, 3.5f, true);
      return;
    case Glyph::Heart:
      b.Poly({{32, 58},
              {8, 32},
              {6, 20},
              {12, 10},
              {22, 8},
              {32, 16},
              {42, 8},
              {52, 10},
              {58, 20},
              {56, 32}});
      b.Ink();
      b.Dot({21.0f, 21.0f}, 4.5f, true);
      return;
    case Glyph::Prism:
      b.Poly({{32, 4}, {56, 52}, {8, 52}});
      b.Ink();
      b.Line({32.0f, 14.0f}, {32.0f, 46.0f}, 2.0f, true);
      // The ray enters on the left in plain ink and leaves on the right in the bright colour.
      b.Line({4.0f, 34.0f}, {22.0f, 30.0f}, 3.0f);
      b.Line({42.0f, 30.0f}, {60.0f, 24.0f}, 3.0f, true);
      return;
    case Glyph::Boot:
      b.Poly({{18, 6}, {36, 6}, {36, 36}, {56, 44}, {58, 56}, {12, 56}, {14, 36}});
      b.Ink();
      b.Line({18.0f, 18.0f}, {34.0f, 18.0f}, 2.0f, true);
      b.Line({18.0f, 26.0f}, {34.0f, 26.0f}, 2.0f, true);
      return;
    case Glyph::Pendant:
      // Both cords end at (32, 26), just below the stone's top corner at y = 22, so the stone
      // covers where they meet.
      b.Line({14.0f, 6.0f}, {32.0f, 26.0f}, 2.5f);
      b.Line({50.0f, 6.0f}, {32.0f, 26.0f}, 2.5f);
      b.Poly({{32, 22}, {48, 38}, {32, 60}, {16, 38}});
      b.Ink();
      b.Dot({32.0f, 39.0f}, 5.0f, true);
      return;
    case Glyph::Gem:
      b.Poly({{18, 10}, {46, 10}, {58, 24}, {32, 58}, {6, 24}});
      b.Ink();
      b.Line({6.0f, 24.0f}, {58.0f, 24.0f}, 2.0f, true);
      b.Line({24.0f, 24.0f}, {32.0f, 50.0f}, 1.5f, true);
      b.Line({40.0f, 24.0f}, {32.0f, 50.0f}, 1.5f, true);
      return;
    case Glyph::Locket:
      b.Ring({32.0f, 12.0f}, 6.0f, 3.0f);
      b.Circle({32.0f, 38.0f}, 20.0f);
      b.Ink();
      b.Poly({{32, 50}, {24, 40}, {24, 33}, {28, 30}, {32, 33}, {36, 30}, {40, 33}, {40, 40}});
      b.Ink(0.0f);
      return;
    case Glyph::Crack:
      b.Poly({{32, 4}, {56, 32}, {32, 60}, {8, 32}});
      b.Ink();
      // The three lines share their end points and read as one jagged crack.
      b.Line({32.0f, 10.0f}, {28.0f, 28.0f}, 2.0f, true);
      b.Line({28.0f, 28.0f}, {38.0f, 38.0f}, 2.0f, true);
      b.Line({38.0f, 38.0f}, {32.0f, 54.0f}, 2.0f, true);
      return;
  }
}

// A plain scan of Table, null for an unknown name. The result points into Table, so it never goes
// stale.
const Art* Find(std::string_view name) {
  for (const Art& art : Table)
    if (art.Name == name) return &art;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> Names() { return NameList(); }

// Only builds the path and does not check that Table has the name: "Gold" gives "Icons/Gold", and
// a misspelt name gives a path that Register never entered.
std::string Image(std::string_view name) { return "Icons/" + std::string(name); }

// For an unknown name this returns false and leaves the mesh untouched.
bool Paint(std::string_view name, platform::ui::MeshWriter& out) {
  const Art* art = Find(name);
  if (art == nullptr) return false;
  Painter painter(out);
  Brush brush(painter, art->Colours);
  Draw(art->Shape, brush);
  return true;
}

// Calls after the first do nothing, so several screens may each ask for it.
void Register() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const Art& art : Table) {
    const std::string_view name = art.Name;
    // The maker keeps the view by value, which is sound because it refers to a literal in Table.
    // Paint's result can be ignored here since the name comes from a row of that same table.
    platform::Assets::Register<platform::Texture>(Image(name), [name] {
      platform::ui::MeshWriter mesh;
      Paint(name, mesh);
      platform::Rasteriser canvas(Size, Size);
      mesh.Bake(canvas);
      return std::static_pointer_cast<platform::Texture>(canvas.ToTexture(Image(name)));
    });
  }
}

std::function<platform::TexturePtr(std::string_view)> ImageSource() {
  return [](std::string_view name) -> platform::TexturePtr {
    if (name.empty()) return nullptr;
    // Looks the name up as given, without adding Image's folder, so callers pass "Icons/Gold" and
    // not "Gold".
    return platform::Assets::Find<platform::Texture>(name);
  };
}

const AbilityIcons& Abilities() {
  static const AbilityIcons icons = [] {
    using sim::AbilityId;
    AbilityIcons out;
    std::vector<AbilityIcons::Entry> entries;
    // Runs from 1 up to and including Bolt, so an ability numbered after Bolt gets no icon until
    // this bound moves.
    for (int id = 1; id <= static_cast<int>(AbilityId::Bolt); ++id) {
      const auto ability = static_cast<AbilityId>(id);
      // Abilities without their own art share their element's nearest.
      std::string_view name = sim::NameOf(ability);
      if (ability == AbilityId::StormTrail) name = "StormTreads";
      // An ability with no row is left out of the entries instead of being given a path that leads
      // nowhere.
      if (Find(name) == nullptr) continue;
      entries.push_back({ability, Image(name), Image(name)});
    }
    out.Configure(std::move(entries), {}, {}, {});
    return out;
  }();
  return icons;
}

const RunIcons& Run() {
  static const RunIcons icons = [] {
    RunIcons out;
    RunIcons::Tables t;
    t.Dash = Image("Dash");
    t.Gold = Image("Gold");
    t.Lock = Image("Lock");
    // These carry no key, unlike the pairs below, so their order must be kept.
    t.ClassIcons = {Image("Inferno"), Image("GlacialField"), Image("ArcLightning")};
    using sim::RoomModifier;
    // Modifiers borrow art made for statuses and pools, so a change to such a row in Table shows
    // here too.
    t.Modifiers = {{RoomModifier::VolatileDead, Image("Volatile")},
                   {RoomModifier::Shrouded, Image("Blind")},
                   {RoomModifier::LavaFloor, Image("EmberPool")},
                   {RoomModifier::Stormfront, Image("Shocked")},
                   {RoomModifier::Permafrost, Image("FrostPool")}};
    t.Rewards = {{sim::RoomReward::Gold, Image("Gold")}};
    for (int id = 1; id <= static_cast<int>(sim::RelicId::PhantomVeil); ++id) {
      const auto relic = static_cast<sim::RelicId>(id);
      // A relic named EmberHeart looks for the row "RelicEmberHeart". PhantomVeil must stay the
      // last id for the loop to reach every relic, and those without a row are skipped.
      const std::string name = "Relic" + std::string(sim::NameOf(relic));
      if (Find(name) != nullptr) t.Relics.push_back({relic, Image(name), Image(name)});
    }
    // Slots count from 0, unlike relics and abilities, and are not checked against Table: a new
    // slot needs its "Slot" row added there.
    for (int slot = 0; slot <= static_cast<int>(sim::EquipSlot::Amulet); ++slot) {
      const auto equip = static_cast<sim::EquipSlot>(slot);
      t.Slots.push_back({equip, Image("Slot" + std::string(sim::NameOf(equip)))});
    }
    out.Configure(std::move(t));
    return out;
  }();
  return icons;
}

const StatusIcons& Statuses() {
  static const StatusIcons icons = [] {
    using presentation::StatusVisual;
    StatusIcons out;
    // Pairs are written out by hand, so a new status needs a line here as well as a row in Table.
    // The revive image is passed apart because it belongs to no StatusVisual in the list.
    out.Configure({{StatusVisual::Burning, Image("Burning")},
                   {StatusVisual::Chilled, Image("Chilled")},
                   {StatusVisual::Shocked, Image("Shocked")},
                   {StatusVisual::Volatile, Image("Volatile")},
                   {StatusVisual::Blind, Image("Blind")},
                   {StatusVisual::Brittle, Image("Brittle")},
                   {StatusVisual::Frozen, Image("Frozen")},
                   {StatusVisual::Stunned, Image("Stunned")},
                   {StatusVisual::Marked, Image("Marked")}},
                  Image("Revive"));
    return out;
  }();
  return icons;
}

}  // namespace ui::KitIcons
