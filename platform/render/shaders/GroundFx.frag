#version 330 core
// The ground footprint of a spell: a capsule of _Size metres (x along the
// line, y across; a circle when both are equal) laid on the quad. A crisp rim
// _Ring metres wide, a fill of strength _Fill revealed by _Progress from the
// middle outward (_FillMode 0) or along the line from its middle to both ends
// (_FillMode 1) with a bright front, a body wash of strength _Body that glows
// hotter with _Flash, and a feathered outer edge when _SoftEdge is 1.
// With _Intersect 1 the shape is instead where the overlap capsules meet
// (capsules are end a xy, end b xy, relative to the quad's centre).
// _Shape 1 draws a rectangle with corners of radius _Corner instead of the
// capsule; _Part 2 keeps the fill to a glow just inside the rim, so wide
// outlines read as outlines. Nothing here pulses (_Pulse stays 0).
// Blending comes from the material.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _Intensity;
uniform vec4 _Size;
uniform float _Progress;
uniform float _Fill;
uniform float _FillMode;
uniform float _Ring;
uniform float _Body;
uniform float _Flash;
uniform float _SoftEdge;
uniform float _Intersect;
uniform vec4 _CapsuleA;
uniform vec4 _CapsuleB;
uniform vec4 _CapsuleC;
uniform vec4 _Radii;
uniform float _HollowB;
uniform vec4 _BoxA;
uniform vec4 _RimInset;
uniform vec4 _ColorA;
uniform vec4 _ColorB;
uniform vec4 _ColorC;
uniform float _Shape;
uniform float _Corner;
uniform float _Part;
// The viewer's share of the owner's effects (0..1).
uniform float _Fade;

out vec4 fragColor;

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-8), 0.0, 1.0);
  return length(p - a - ab * t);
}

float Capsule(vec2 p, vec4 ends, float radius) {
  return SegmentDistance(p, ends.xy, ends.zw) - radius;
}

float Box(vec2 p, vec2 extent) {
  vec2 d = abs(p) - extent;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// The first area, drawn as its capsule or as one of the three boxes.
float AreaA(vec2 p) {
  int mode = int(_BoxA.w + 0.5);
  vec2 extent = max(_BoxA.xy, vec2(1e-4));
  if (mode == 1) {
    vec2 q = abs(p - _CapsuleA.xy);
    float bevel = min(_BoxA.z, min(extent.x, extent.y));
    return max(Box(q, extent), (q.x + q.y - (extent.x + extent.y - bevel)) * 0.70710678);
  }
  if (mode == 2) return Box(p - (_CapsuleA.xy + _CapsuleA.zw) * 0.5, extent);
  if (mode == 3) {
    vec2 axis = _CapsuleA.zw - _CapsuleA.xy;
    axis = dot(axis, axis) > 1e-10 ? normalize(axis) : vec2(1.0, 0.0);
    vec2 q = p - (_CapsuleA.xy + _CapsuleA.zw) * 0.5;
    return Box(vec2(dot(q, axis), q.x * axis.y - q.y * axis.x), extent);
  }
  return Capsule(p, _CapsuleA, _Radii.x);
}

float AreaB(vec2 p) {
  float spine = SegmentDistance(p, _CapsuleB.xy, _CapsuleB.zw);
  float d = spine - _Radii.y;
  return _HollowB > 0.0 ? max(d, _HollowB - spine) : d;
}

// The Warden's safe circles: a flagged floor leaves them clear.
uniform float _NovaClear;
uniform float _NovaClearCount;
uniform vec4 _NovaClearCircles[4];

bool InNovaCircle(vec3 world) {
  if (_NovaClear < 0.5) return false;
  for (int i = 0; i < 4; ++i) {
    if (float(i) >= _NovaClearCount) break;
    vec2 d = world.xz - _NovaClearCircles[i].xy;
    if (dot(d, d) < _NovaClearCircles[i].z * _NovaClearCircles[i].z) return true;
  }
  return false;
}

void main() {
  if (InNovaCircle(vWorld)) discard;
  vec2 size = max(_Size.xy, vec2(1e-3));
  vec2 p = (vUv - 0.5) * size;
  float radius = 0.5 * min(size.x, size.y);
  vec2 spineHalf = max(0.5 * size - radius, 0.0);
  vec2 onSpine = clamp(p, -spineHalf, spineHalf);
  float spine = length(p - onSpine);

  // Signed distance to the outline (negative inside), and to the rim's own
  // outline, which the overlap rim insets may pull inward.
  float edge = spine - radius;
  if (_Shape > 0.5) {
    float corner = clamp(_Corner, 0.0, radius);
    edge = Box(p, 0.5 * size - vec2(corner)) - corner;
  }
  float rimEdge = edge;
  vec3 tint = _Color.rgb;
  if (_Intersect > 0.5) {
    float a = AreaA(p);
    float b = AreaB(p);
    edge = max(a, b);
    rimEdge = max(a + _RimInset.x, b + _RimInset.y);
    int extra = int(_Radii.w + 0.5);
    if (extra == 1) {
      float c = Capsule(p, _CapsuleC, _Radii.z);
      edge = max(edge, c);
      rimEdge = max(rimEdge, c);
      // Each colour strongest nearest its own area's spine.
      vec3 spines = vec3(a + _Radii.x, b + _Radii.y, c + _Radii.z);
      vec3 w = 1.0 / pow(vec3(0.04) + spines * spines, vec3(2.0));
      tint = (_ColorA.rgb * w.x + _ColorB.rgb * w.y + _ColorC.rgb * w.z) / (w.x + w.y + w.z);
    } else if (extra == 2) {
      float cut = -Capsule(p, _CapsuleC, _Radii.z);
      edge = max(edge, cut);
      rimEdge = max(rimEdge, cut);
    }
  }
  float depth = -edge;  // metres inside the outline
  float rimDepth = -rimEdge;
  float aa = max(fwidth(edge), 1e-4);

  // Crisp rim, with a faint glow just outside and inside it.
  float ring = 0.0;
  if (_Ring > 0.0) {
    ring = smoothstep(-aa, aa, rimDepth) * (1.0 - smoothstep(_Ring - aa, _Ring + aa, rimDepth));
    float halo = exp(-max(-rimDepth, 0.0) / 0.07) * (1.0 - step(0.0, rimDepth)) * 0.35 +
                 exp(-max(rimDepth - _Ring, 0.0) / 0.3) * step(_Ring, rimDepth) * 0.18;
    ring += halo * clamp(_SoftEdge, 0.0, 1.0);
  }

  // The inside fades in over a feather at the outline when soft.
  float feather = mix(aa, max(aa, min(0.3, radius * 0.35)), clamp(_SoftEdge, 0.0, 1.0));
  float inside = clamp(depth / feather, 0.0, 1.0) * step(0.0, depth + aa);

  // Where the fill front stands: 0 in the middle, 1 at the outline.
  float reach = clamp(spine / max(radius, 1e-3), 0.0, 1.0);
  if (_FillMode > 0.5) {
    float along = size.x >= size.y ? abs(p.x) : abs(p.y);
    reach = clamp(along / max(0.5 * max(size.x, size.y), 1e-3), 0.0, 1.0);
  }
  float progress = clamp(_Progress, 0.0, 1.0);
  float band = max(fwidth(reach), 0.004);
  float revealed = 1.0 - smoothstep(progress - band, progress + band, reach);
  if (progress >= 1.0) revealed = 1.0;
  if (progress <= 0.0) revealed = 0.0;
  float front = progress < 1.0 && progress > 0.0 ? exp(-abs(reach - progress) / (band * 2.5)) : 0.0;
  float fill = _Fill * inside * (revealed * (0.7 + 0.3 * reach) + front * 1.6);
  if (_Part > 1.5) fill *= exp(-max(depth, 0.0) / 0.35);

  // The body: a wash strongest in the middle that the flash heats toward white.
  float centre = clamp(spine / max(radius, 1e-3), 0.0, 1.0);
  float flash = clamp(_Flash, 0.0, 1.5);
  float body = _Body * inside * (1.0 - 0.55 * centre * centre) * (1.0 + 1.5 * flash);
  float hot = flash * inside * (1.0 - centre) * (1.0 - centre) * 0.6;

  float strength = ring + fill + body + hot;
  vec3 rgb = tint * (1.0 + 0.8 * ring + 0.6 * flash) + vec3(1.0) * (0.5 * flash * hot + 0.25 * ring);
  rgb *= _Intensity;
  fragColor = vec4(rgb, clamp(strength, 0.0, 1.0) * _Color.a * clamp(_Fade, 0.0, 1.0));
}
