#version 330 core
// The untouchable shell: a glassy sphere of _Color, clear in the middle and
// bright at its silhouette, breathing with _Pulse, with a band of light that
// climbs the sphere as _Sweep runs from below the bottom (-0.25) to above the
// top (1.25); everything times _Strength.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _Strength;
uniform float _Pulse;
uniform float _Sweep;
uniform vec3 uEye;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float facing = abs(dot(n, toEye));
  float rim = pow(1.0 - facing, 2.2);
  float band = 1.0 - smoothstep(0.0, 0.09, abs(vUv.y - _Sweep));
  float hex = 0.5 + 0.5 * sin(vUv.x * 113.1) * sin(vUv.y * 75.4);
  float body = 0.06 + 0.1 * hex * rim;
  float alpha = (body + 0.85 * rim * _Pulse + 0.55 * band * (0.35 + rim)) * _Strength * _Color.a;
  vec3 color = _Color.rgb * (0.7 + 0.5 * rim + 0.8 * band);
  fragColor = vec4(color, clamp(alpha, 0.0, 1.0));
}
