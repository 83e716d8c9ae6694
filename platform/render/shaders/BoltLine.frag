#version 330 core
// An electric arc line: vertex colours times _Color, fading softly to the
// line's sides, with a white-hot centre over the middle _Core share of its
// width, all times _Intensity so the bloom makes it glow. The strip's v runs
// 0 to 1 across the line.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _Intensity;
uniform float _Core;

out vec4 fragColor;

void main() {
  float across = abs(vUv.y * 2.0 - 1.0);
  float soft = max(fwidth(across), 0.02);
  float body = 1.0 - smoothstep(0.35, 1.0 + soft, across);
  float core = 0.0;
  if (_Core > 0.0) core = 1.0 - smoothstep(_Core * 0.5, _Core + soft, across);
  vec4 colour = _Color * vColor;
  vec3 rgb = mix(colour.rgb, vec3(1.0), core * 0.7) * _Intensity * (1.0 + 0.5 * core);
  fragColor = vec4(rgb, colour.a * max(body * body, core));
}
