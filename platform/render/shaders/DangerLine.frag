#version 330 core
// Warning lines: vertex colours times _Color, pushed above white by
// _Intensity so the hostile red glows under bloom; a white-hot middle of
// _Core share across the line's width.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Intensity;
uniform float _Core;

out vec4 fragColor;

void main() {
  vec4 c = _Color * vColor * texture(_MainTex, vUv);
  float across = abs(vUv.y * 2.0 - 1.0);
  float core = _Core * (1.0 - smoothstep(0.0, 0.6, across));
  fragColor = vec4(c.rgb * _Intensity + vec3(core), c.a);
}
