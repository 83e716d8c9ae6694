#version 330 core
// The Lich's crystals and trace spikes: ice in two tones, _Deep where the eye
// looks into its thickness and _Mid toward the edges, a pale _Color rim and
// top catching the key light, heated to white by _Flash when struck.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform vec4 _Mid;
uniform vec4 _Deep;
uniform float _Flash;
uniform vec3 uEye;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = clamp(dot(n, normalize(uEye - vWorld)), 0.0, 1.0);
  float depth = smoothstep(0.15, 0.85, facing);
  vec3 body = mix(_Mid.rgb, _Deep.rgb, depth);
  float wrap = clamp(dot(n, -uKeyDirection) * 0.5 + 0.5, 0.0, 1.0);
  float top = clamp(n.y, 0.0, 1.0);
  vec3 light = vec3(0.55) + uKeyColor * (0.45 * wrap);
  vec3 color = body * light;
  color += _Color.rgb * (0.7 * pow(1.0 - facing, 3.0) + 0.25 * top * top);
  color = mix(color, vec3(1.5, 1.65, 1.8), clamp(_Flash, 0.0, 1.0));
  fragColor = vec4(color * vColor.rgb, 1.0);
}
