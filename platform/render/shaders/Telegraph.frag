#version 330 core
// The ground footprint of an enemy wind-up on a quad of _Size metres: a
// capsule (_Shape 0), a bevelled square (_Shape 2, corners cut by _Corner)
// or a polygon (_Shape 12: _PolyPts[0..34] the closed outline as offsets from
// the quad's centre, [35] the attack origin; _PolyInfo = (count, origin x,
// reach, origin z)). The fill fills with _Progress (outward from the middle,
// along the long axis with _FillMode 1, inward from the edge with 2, or
// outward from the origin for a polygon) behind a bright front (_Front); a
// body wash (_Body) heats with _Flash; a crisp rim (_Ring) carries travelling
// beads (_Bead) and stripes (_Stripe). _Part 1 draws the fill alone, 2 the
// rim alone.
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
  vec2 size = max(_Size.xy, vec2(1e-3));
  vec2 p = (vUv - 0.5) * size;
  int shape = int(_Shape + 0.5);
  float edge;
  float reach;
  if (shape == 12) {
    int count = clamp(int(_PolyInfo.x + 0.5) - 1, 3, 35);
    edge = Polygon(p, count);
    vec2 origin = vec2(_PolyInfo.y, _PolyInfo.w);
    reach = clamp(length(p - origin) / max(_PolyInfo.z, 1e-3), 0.0, 1.0);
  } else if (shape == 2) {
    edge = Bevelled(p, size, _Corner);
    vec2 q = abs(p) / max(0.5 * size, vec2(1e-3));
    reach = clamp(max(q.x, q.y), 0.0, 1.0);
  } else {
    edge = Capsule(p, size);
    float radius = 0.5 * min(size.x, size.y);
    reach = clamp((edge + radius) / max(radius, 1e-3), 0.0, 1.0);
  }
  int mode = int(_FillMode + 0.5);
  if (mode == 1 && shape != 12) {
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
    if (_Bead > 0.0) {
      float around = atan(p.y, p.x) / 6.2831853;
      float bead = pow(0.5 + 0.5 * cos(6.2831853 * (around * _Bead - _Progress * 2.0)), 8.0);
      ring += bead * ring * 0.8;
    }
    ring *= _RimLevel;
  }

  float progress = clamp(_Progress, 0.0, 1.0);
  float band = max(fwidth(reach), 0.006);
  float revealed = 1.0 - smoothstep(progress - band, progress + band, reach);
  if (progress >= 1.0) revealed = 1.0;
  if (progress <= 0.0) revealed = 0.0;
  float front = progress > 0.0 && progress < 1.0 ? exp(-abs(reach - progress) / (band * 3.0)) : 0.0;
  float fill = _Fill * _BodyLevel * inside * (revealed * (0.6 + 0.4 * reach) + front * _Front);

  float flash = clamp(_Flash, 0.0, 1.5);
  float body = _Body * inside * (1.0 + 2.0 * flash);

  int part = int(_Part + 0.5);
  if (part == 1) ring = 0.0;
  if (part == 2) {
    fill = 0.0;
    body = 0.0;
  }
  float strength = ring + fill + body;
  vec3 rgb = _Color.rgb * (1.0 + 0.6 * ring) + vec3(1.0) * (0.45 * flash * inside + 0.2 * ring);
  fragColor = vec4(rgb, clamp(strength, 0.0, 1.0) * _Color.a);
}
