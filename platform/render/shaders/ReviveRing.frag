#version 330 core
// A revive ring on a flat quad of _Size metres: a thin ring of _Radius and
// _Width in _Color over a darker crust, and a fill sweep clockwise from the
// top of _Fill of a turn, _FillWidth wide in _FillColor, haloed by _Glow and
// brightest at its leading head (_Head); all times _Alpha. _Softness (0..1)
// feathers the sweep's inner edge toward the centre; _RadialFade (0..1) fades
// the sweep out toward the quad's centre.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform vec4 _Crust;
uniform vec4 _FillColor;
uniform float _Size;
uniform float _Radius;
uniform float _Width;
uniform float _FillWidth;
uniform float _Fill;
uniform float _Glow;
uniform float _Head;
uniform float _Alpha;
uniform float _Softness;
uniform float _RadialFade;

out vec4 fragColor;

const float TAU = 6.28318530718;

void main() {
  vec2 p = (vUv - 0.5) * _Size;
  float r = length(p);
  float d = abs(r - _Radius);
  float aa = max(fwidth(r), 1e-4);
  float lineHalf = 0.5 * _Width;
  float line = 1.0 - smoothstep(lineHalf - aa, lineHalf + aa, d);
  float crust = 1.0 - smoothstep(lineHalf + 0.05, lineHalf + 0.05 + aa, d);
  vec4 c = mix(vec4(_Crust.rgb, 0.0), _Crust, crust);
  c = mix(c, _Color, line * _Color.a);

  // Turn fraction clockwise from the ring's top, seen from above.
  float turn = fract(atan(p.x, p.y) / TAU + 1.0);
  float fill = clamp(_Fill, 0.0, 1.0);
  float inSweep = fill >= 1.0 ? 1.0 : step(turn, fill) * step(1e-4, fill);
  float sweepHalf = 0.5 * _FillWidth;
  float feather = r < _Radius ? clamp(_Softness, 0.0, 1.0) * _FillWidth * 1.5 : 0.0;
  float band = 1.0 - smoothstep(sweepHalf - aa - feather, sweepHalf + aa, d);
  float halo = exp(-pow(d / max(_FillWidth * 1.6, 1e-3), 2.0)) * _Glow;
  // The head: metres along the ring behind the sweep's leading edge.
  float behind = (fill - turn) * TAU * max(_Radius, 1e-3);
  float head = fill < 1.0 ? exp(-pow(max(behind, 0.0) / 0.35, 2.0)) * _Head : 0.0;
  float sweep = inSweep * clamp(band + halo, 0.0, 1.0);
  float outer = max(_Radius + sweepHalf, 1e-3);
  sweep *= mix(1.0, smoothstep(0.0, outer, r), clamp(_RadialFade, 0.0, 1.0));
  vec3 lit = _FillColor.rgb * (1.0 + head * band * 2.0);
  c.rgb = mix(c.rgb, lit, sweep);
  c.a = max(c.a, sweep * _FillColor.a);
  c.a *= clamp(_Alpha, 0.0, 1.0);
  fragColor = c;
}
