#version 330 core
// A small FXAA: blends along the local edge where luma contrast is high.
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 px = 1.0 / vec2(textureSize(uSource, 0));
  vec3 m = texture(uSource, vUv).rgb;
  float lm = Luma(m);
  float ln = Luma(texture(uSource, vUv + vec2(0, px.y)).rgb);
  float ls = Luma(texture(uSource, vUv - vec2(0, px.y)).rgb);
  float le = Luma(texture(uSource, vUv + vec2(px.x, 0)).rgb);
  float lw = Luma(texture(uSource, vUv - vec2(px.x, 0)).rgb);
  float lo = min(lm, min(min(ln, ls), min(le, lw)));
  float hi = max(lm, max(max(ln, ls), max(le, lw)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-(ln - ls), le - lw);
  dir = normalize(dir + 1e-6) * px;
  vec3 a = 0.5 * (texture(uSource, vUv - dir * 0.5).rgb + texture(uSource, vUv + dir * 0.5).rgb);
  fragColor = vec4(mix(m, a, 0.5), 1.0);
}
