#version 330 core
// An electric arc line: vertex colours times _Color, fading softly to the
// line's sides, with a white-hot centre over the middle _Core share of its
// width, all times _Intensity so the bloom makes it glow. The strip's v runs
// 0 to 1 across the line and u in metres along it. With _Frequency above 0
// the line is banded, _Frequency bands a metre counted up from its far end
// (_Length metres along), so bands ride with a moving end; _Tightness above 1
// narrows the body toward the centre. _Speed is kept for a clocked flow.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _Intensity;
uniform float _Core;
uniform float _Length;
uniform float _Speed;
uniform float _Frequency;
uniform float _Tightness;

out vec4 fragColor;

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
  float across = abs(vUv.y * 2.0 - 1.0);
  float soft = max(fwidth(across), 0.02);
  float body = 1.0 - smoothstep(0.35, 1.0 + soft, across);
  float core = 0.0;
  if (_Core > 0.0) core = 1.0 - smoothstep(_Core * 0.5, _Core + soft, across);
  if (_Tightness > 1.0) body = pow(body, _Tightness);
  vec4 colour = _Color * vColor;
  if (_Frequency > 0.0)
    colour.rgb *= 0.75 + 0.25 * sin(6.2831853 * (_Length - vUv.x) * _Frequency);
  vec3 rgb = mix(colour.rgb, vec3(1.0), core * 0.7) * _Intensity * (1.0 + 0.5 * core);
  fragColor = vec4(rgb, colour.a * max(body * body, core));
}
