#version 330 core
// The Warden's cores, heart facets and crystals: a faceted gem of
// _BaseColor, brighter toward its edges, whose inner light _FlashColor
// takes over by _FlashAmount.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _BaseColor;
uniform vec4 _FlashColor;
uniform float _FlashAmount;
uniform vec3 uEye;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = max(dot(n, normalize(uEye - vWorld)), 0.0);
  vec3 body = _BaseColor.rgb * (0.55 + 0.45 * facing) + _BaseColor.rgb * pow(1.0 - facing, 3.0);
  vec3 color = mix(body, _FlashColor.rgb, clamp(_FlashAmount, 0.0, 1.0));
  fragColor = vec4(color * vColor.rgb, 1.0);
}
