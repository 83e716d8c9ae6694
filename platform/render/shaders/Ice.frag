#version 330 core
// Clear ice: _Color lit softly by the key light, a cold inner glow where the
// surface faces the eye, a bright _RimColor at the silhouette, faint facet
// streaks, heated toward white by _Flash; alpha times _Fade.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform vec4 _RimColor;
uniform float _Flash;
uniform float _Fade;
uniform vec3 uEye;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float facing = clamp(dot(n, toEye), 0.0, 1.0);
  float wrap = clamp(dot(n, -uKeyDirection) * 0.5 + 0.5, 0.0, 1.0);
  float rim = pow(1.0 - facing, 2.4);
  float streak = 0.5 + 0.5 * sin(vUv.x * 37.7 + vUv.y * 11.0);
  vec3 light = uKeyColor * (0.25 + 0.55 * wrap) + vec3(0.16, 0.22, 0.3);
  vec3 color = _Color.rgb * vColor.rgb * light * (0.8 + 0.2 * streak);
  color += _RimColor.rgb * rim * 0.9;
  float flash = clamp(_Flash, 0.0, 1.0);
  color = mix(color, vec3(1.6, 1.75, 1.8), flash * 0.7);
  float alpha = clamp(_Color.a * (0.7 + 0.3 * rim) + 0.3 * flash, 0.0, 1.0);
  fragColor = vec4(color, alpha * clamp(_Fade, 0.0, 1.0));
}
