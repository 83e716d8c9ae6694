#version 330 core
// A soft round sprite over each particle quad: alpha falls from the middle to
// the rim over _Softness, and the middle burns hotter by _Core. Additive or
// alpha blending comes from the material's blend factors.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Softness;
uniform float _Intensity;
uniform float _Core;

out vec4 fragColor;

void main() {
  float d = length(vUv * 2.0 - 1.0);
  float edge = clamp((1.0 - d) / max(_Softness, 0.001), 0.0, 1.0);
  float core = _Core * (1.0 - smoothstep(0.0, 0.5, d));
  vec4 tex = texture(_MainTex, vUv);
  vec3 rgb = _Color.rgb * vColor.rgb * tex.rgb * _Intensity * (1.0 + core);
  fragColor = vec4(rgb, _Color.a * vColor.a * tex.a * edge);
}
