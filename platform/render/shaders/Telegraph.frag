#version 330 core
// A ground warning on a quad of _Size metres, in the quad's own frame (x the
// length axis, y its left), every offset relative to the quad's centre:
//   0 capsule, 1 box, 2 bevelled square (_Corner), 3 sector (_ArcCos of the
//   half angle about +x), 4 ring (_Corner thick; _WallClip keeps it inside a
//   circle), 5 arena disc, 6 band (a box), 7 ring with up to three holes of
//   radius _Radii.x..z at _CapsuleA..C.xy,
//   8 lane clipped to the wall circle (_CapsuleA.xy, radius _Radii.x),
//   9 arena disc less the pillars' shadows (pillars in _CapsuleA..C, the light
//   _Radii.xy, length _Radii.z, half width _Radii.w), 10 path of
//   _PolyPts[i] = (x, y, distance along) with half width _Corner and
//   _PolyInfo = (count, origin, reach), 11 sector cut at the seat's circle
//   (_CapsuleA.xy, radius _Radii.x, lane half width _Corner), 12 polygon
//   (_PolyPts[0..34] the closed outline, _PolyInfo = (count, origin x, reach,
//   origin z)).
// The fill fills with _Progress by _FillMode (0 outward, 1 along, 2 inward,
// 3 rim only) behind a bright front (_Front); a body wash (_Body) heats with
// _Flash; a crisp rim (_Ring, _RimLevel) carries beads (_Bead) and stripes
// (_Stripe). _Part 1 draws the fill alone, 2 the rim alone. _Tri tints the
// colour with _ColorA..C turning about the centre by _TriSpin.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform vec4 _Size;
uniform float _Progress;
uniform float _Fill;
uniform float _Body;
uniform float _Flash;
uniform float _FillMode;
uniform float _Bead;
uniform float _Stripe;
uniform float _SoftEdge;
uniform float _Ring;
uniform float _Part;
uniform float _Shape;
uniform float _Corner;
uniform float _WorldStripes;
uniform float _StripeDepth;
uniform float _BodyLevel;
uniform float _RimLevel;
uniform float _Front;
uniform vec4 _PolyPts[36];
uniform vec4 _PolyInfo;
uniform float _ArcCos;
uniform vec4 _Radii;
uniform vec4 _WallClip;
uniform vec4 _CapsuleA;
uniform vec4 _CapsuleB;
uniform vec4 _CapsuleC;
uniform float _Tri;
uniform float _TriSpin;
uniform vec4 _ColorA;
uniform vec4 _ColorB;
uniform vec4 _ColorC;
uniform float _NovaClear;
uniform float _NovaClearCount;
uniform vec4 _NovaClearCircles[4];

// The Warden's safe circles: a flagged floor leaves them clear.
bool InNovaCircle(vec3 world) {
  if (_NovaClear < 0.5) return false;
  for (int i = 0; i < 4; ++i) {
    if (float(i) >= _NovaClearCount) break;
    vec2 d = world.xz - _NovaClearCircles[i].xy;
    if (dot(d, d) < _NovaClearCircles[i].z * _NovaClearCircles[i].z) return true;
  }
  return false;
}

out vec4 fragColor;

float Capsule(vec2 p, vec2 size) {
  float radius = 0.5 * min(size.x, size.y);
  vec2 spineHalf = max(0.5 * size - radius, 0.0);
  return length(p - clamp(p, -spineHalf, spineHalf)) - radius;
}

float Bevelled(vec2 p, vec2 size, float corner) {
  vec2 h = 0.5 * size;
  vec2 q = abs(p);
  vec2 d = q - h;
  float box = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
  float b = clamp(corner, 0.0, min(h.x, h.y));
  return max(box, (q.x + q.y - (h.x + h.y - b)) * 0.70710678);
}

float Box(vec2 p, vec2 size) {
  vec2 d = abs(p) - 0.5 * size;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

float Segment(vec2 p, vec2 a, vec2 b, out float h) {
  vec2 e = b - a;
  h = clamp(dot(p - a, e) / max(dot(e, e), 1e-8), 0.0, 1.0);
  return length(p - a - e * h);
}

// A pie of radius r about +x whose half angle has cosine c.
float Sector(vec2 p, float r, float c) {
  vec2 q = vec2(abs(p.y), p.x);
  vec2 cs = vec2(sqrt(max(1.0 - c * c, 0.0)), c);
  float l = length(q) - r;
  float m = length(q - cs * clamp(dot(q, cs), 0.0, r));
  return max(l, m * sign(cs.y * q.x - cs.x * q.y));
}

// The rectangle a pillar shelters: from its centre away from the light, with
// square ends, as the simulation tests it.
float Shadow(vec2 p, vec2 pillar, vec2 light, float len, float halfWidth) {
  vec2 d = pillar - light;
  d = dot(d, d) > 1e-8 ? normalize(d) : vec2(1.0, 0.0);
  vec2 q = p - pillar;
  vec2 local = vec2(dot(q, d) - 0.5 * len, d.x * q.y - d.y * q.x);
  return Box(local, vec2(len, 2.0 * halfWidth));
}

// The path's distance and how far along it the nearest point lies.
float Path(vec2 p, int count, float halfWidth, out float at) {
  float d = 1e9;
  at = 0.0;
  if (count == 1) {
    at = _PolyPts[0].z;
    return length(p - _PolyPts[0].xy) - halfWidth;
  }
  for (int i = 0; i < 31; ++i) {
    if (i + 1 >= count) break;
    float h;
    float s = Segment(p, _PolyPts[i].xy, _PolyPts[i + 1].xy, h);
    if (s < d) {
      d = s;
      at = mix(_PolyPts[i].z, _PolyPts[i + 1].z, h);
    }
  }
  return d - halfWidth;
}

float Polygon(vec2 p, int count) {
  float d = 1e9;
  float s = 1.0;
  vec2 previous = _PolyPts[count - 1].xy;
  for (int i = 0; i < 35; ++i) {
    if (i >= count) break;
    vec2 a = previous;
    vec2 b = _PolyPts[i].xy;
    previous = b;
    vec2 e = b - a;
    vec2 w = p - a;
    vec2 k = w - e * clamp(dot(w, e) / max(dot(e, e), 1e-8), 0.0, 1.0);
    d = min(d, dot(k, k));
    bvec3 c = bvec3(p.y >= a.y, p.y < b.y, e.x * w.y > e.y * w.x);
    if (all(c) || all(not(c))) s = -s;
  }
  return s * sqrt(d);
}

void main() {
  if (InNovaCircle(vWorld)) discard;
  vec2 size = max(_Size.xy, vec2(1e-3));
  vec2 p = (vUv - 0.5) * size;
  int shape = int(_Shape + 0.5);
  float edge;
  float reach;
  float outer = 0.5 * min(size.x, size.y);
  if (shape == 12) {
    int count = clamp(int(_PolyInfo.x + 0.5) - 1, 3, 35);
    edge = Polygon(p, count);
    vec2 origin = vec2(_PolyInfo.y, _PolyInfo.w);
    reach = clamp(length(p - origin) / max(_PolyInfo.z, 1e-3), 0.0, 1.0);
  } else if (shape == 2) {
    edge = Bevelled(p, size, _Corner);
    vec2 q = abs(p) / max(0.5 * size, vec2(1e-3));
    reach = clamp(max(q.x, q.y), 0.0, 1.0);
  } else if (shape == 1 || shape == 6) {
    edge = Box(p, size);
    vec2 q = abs(p) / max(0.5 * size, vec2(1e-3));
    reach = clamp(max(q.x, q.y), 0.0, 1.0);
  } else if (shape == 3 || shape == 11) {
    edge = Sector(p, 0.5 * size.x, clamp(_ArcCos, -1.0, 1.0));
    if (shape == 11) edge = max(edge, length(p - _CapsuleA.xy) - (_Radii.x + _Corner));
    reach = clamp(length(p) / max(0.5 * size.x, 1e-3), 0.0, 1.0);
  } else if (shape == 4 || shape == 7) {
    float thick = clamp(_Corner, 1e-3, outer);
    float mid = outer - 0.5 * thick;
    edge = abs(length(p) - mid) - 0.5 * thick;
    if (_WallClip.z > 0.0) edge = max(edge, length(p - _WallClip.xy) - _WallClip.z);
    // An arc: the gap of half angle acos(_ArcCos) about +x is cut away.
    if (_ArcCos < 0.9999) edge = max(edge, (p.x / max(length(p), 1e-4) - _ArcCos) * outer);
    if (shape == 7) {
      if (_Radii.x > 0.0) edge = max(edge, _Radii.x - length(p - _CapsuleA.xy));
      if (_Radii.y > 0.0) edge = max(edge, _Radii.y - length(p - _CapsuleB.xy));
      if (_Radii.z > 0.0) edge = max(edge, _Radii.z - length(p - _CapsuleC.xy));
    }
    reach = clamp((length(p) - (outer - thick)) / thick, 0.0, 1.0);
  } else if (shape == 5) {
    edge = length(p) - outer;
    reach = clamp(length(p) / max(outer, 1e-3), 0.0, 1.0);
  } else if (shape == 9) {
    vec2 light = _Radii.xy;
    float len = _Radii.z;
    float w = _Radii.w;
    float s = Shadow(p, _CapsuleA.xy, light, len, w);
    s = min(s, Shadow(p, _CapsuleA.zw, light, len, w));
    s = min(s, Shadow(p, _CapsuleB.xy, light, len, w));
    s = min(s, Shadow(p, _CapsuleB.zw, light, len, w));
    s = min(s, Shadow(p, _CapsuleC.xy, light, len, w));
    s = min(s, Shadow(p, _CapsuleC.zw, light, len, w));
    // The arena with the shadows cut out, filling outward from the centre.
    edge = max(-s, length(p) - outer);
    reach = clamp(length(p) / max(outer, 1e-3), 0.0, 1.0);
  } else if (shape == 10) {
    int count = clamp(int(_PolyInfo.x + 0.5), 1, 32);
    float at;
    edge = Path(p, count, max(_Corner, 1e-3), at);
    reach = clamp((at - _PolyInfo.y) / max(_PolyInfo.z, 1e-3), 0.0, 1.0);
  } else {
    edge = Capsule(p, size);
    if (shape == 8) edge = max(edge, length(p - _CapsuleA.xy) - _Radii.x);
    reach = clamp((edge + outer) / max(outer, 1e-3), 0.0, 1.0);
  }
  int mode = int(_FillMode + 0.5);
  if (mode == 1 && shape != 12 && shape != 10) {
    float along = size.x >= size.y ? p.x + 0.5 * size.x : p.y + 0.5 * size.y;
    reach = clamp(along / max(max(size.x, size.y), 1e-3), 0.0, 1.0);
  } else if (mode == 2) {
    reach = 1.0 - reach;
  }

  float depth = -edge;
  float aa = max(fwidth(edge), 1e-4);
  float inside = clamp(depth / mix(aa, 0.12, clamp(_SoftEdge, 0.0, 1.0)), 0.0, 1.0) *
                 step(0.0, depth + aa);

  // Rim: crisp band at the outline, with beads running along it and stripes
  // cut across it.
  float ring = 0.0;
  if (_Ring > 0.0) {
    ring = smoothstep(-aa, aa, depth) * (1.0 - smoothstep(_Ring - aa, _Ring + aa, depth));
    vec2 stripeAt = _WorldStripes > 0.5 ? vWorld.xz : p;
    if (_Stripe > 0.0) {
      float band = fract((stripeAt.x + stripeAt.y) * _Stripe);
      float cut = step(0.5, band);
      ring *= mix(1.0, cut, clamp(_StripeDepth, 0.0, 1.0));
    }
    ring *= _RimLevel;
  }

  float progress = clamp(_Progress, 0.0, 1.0);
  float band = max(fwidth(reach), 0.006);
  float revealed = 1.0 - smoothstep(progress - band, progress + band, reach);
  if (progress >= 1.0) revealed = 1.0;
  if (progress <= 0.0 || mode == 3) revealed = 0.0;
  bool running = progress > 0.0 && progress < 1.0 && mode != 3;
  float front = running ? exp(-abs(reach - progress) / (band * 3.0)) : 0.0;
  // A bead (_Bead 0..1, none below 0) runs ahead of the fill.
  float bead = _Bead >= 0.0 ? exp(-abs(reach - _Bead) / 0.025) : 0.0;
  float fill = _Fill * _BodyLevel * inside *
               (revealed * (0.6 + 0.4 * reach) + front * _Front + bead * 1.5);

  float flash = clamp(_Flash, 0.0, 1.5);
  float body = _Body * inside * (1.0 + 2.0 * flash);

  int part = int(_Part + 0.5);
  if (part == 1) ring = 0.0;
  if (part == 2) {
    fill = 0.0;
    body = 0.0;
  }
  float strength = ring + fill + body;
  vec3 tone = _Color.rgb;
  if (_Tri > 0.5) {
    // Three lobes of colour blended around the centre, turning with spin.
    float a = atan(p.y, p.x) + _TriSpin;
    vec3 w = max(vec3(cos(a), cos(a - 2.0943951), cos(a + 2.0943951)), 0.0);
    w /= max(w.x + w.y + w.z, 1e-4);
    tone *= w.x * _ColorA.rgb + w.y * _ColorB.rgb + w.z * _ColorC.rgb;
  }
  vec3 rgb = tone * (1.0 + 0.6 * ring) + vec3(1.0) * (0.45 * flash * inside + 0.04 * ring);
  fragColor = vec4(rgb, clamp(strength, 0.0, 1.0) * _Color.a);
}
