#version 330 core
// The nova's safe domes: a glassy shell of _Color, clearer toward its
// middle by _FresnelPower, with a highlight of _Spec, a brighter cap at the
// top (_Cap), a floor glow (_Base) and a heat of _Flash.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _Flash;
uniform float _Base;
uniform float _Spec;
uniform float _Cap;
uniform float _FresnelPower;
uniform vec3 uEye;
uniform vec3 uKeyDirection;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), max(_FresnelPower, 0.01));
  float spec = pow(max(dot(reflect(uKeyDirection, n), toEye), 0.0), 24.0) * _Spec;
  float cap = smoothstep(0.75, 1.0, n.y) * _Cap;
  float alpha = clamp((_Base + fresnel + cap) * _Color.a, 0.0, 1.0);
  vec3 color = _Color.rgb * (1.0 + _Flash) + vec3(spec);
  fragColor = vec4(color * vColor.rgb, alpha * vColor.a);
}
