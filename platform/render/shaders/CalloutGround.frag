#version 330 core
// The ground pings: ring, stem and foot share one band across the mesh's
// second texture coordinate (0 at one edge, 1 at the other). A dark crust
// edges a bright core line of _LineWidth metres in the middle of the band,
// over the band's colour, with a soft glow fading to the band's edges.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Core;
uniform vec4 _Color;
uniform vec4 _Crust;
uniform vec4 _Glow;
uniform float _BandWidth;
uniform float _LineWidth;
uniform float _Flicker;

out vec4 fragColor;

void main() {
  float band = max(_BandWidth, 1e-4);
  // Metres from the middle of the band.
  float d = abs(vUv.y - 0.5) * band;
  float halfLine = 0.5 * _LineWidth;
  float aa = max(fwidth(d), 1e-4);
  float core = 1.0 - smoothstep(halfLine * 0.45, halfLine * 0.45 + aa, d);
  float line = 1.0 - smoothstep(halfLine, halfLine + aa, d);
  float crust = 1.0 - smoothstep(halfLine + 0.025, halfLine + 0.025 + aa, d);
  float glow = pow(clamp(1.0 - d / (0.5 * band), 0.0, 1.0), 2.0);
  vec4 c = _Glow * glow;
  c = mix(c, _Crust, crust * (1.0 - line));
  c = mix(c, _Color, line);
  c = mix(c, _Core, core);
  c *= 1.0 - clamp(_Flicker, 0.0, 1.0);
  fragColor = c;
}
