#version 330 core
// Bright-pass (uThreshold >= 0) or a 9-tap blur along uStep.
in vec2 vUv;
uniform sampler2D uSource;
uniform float uThreshold;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  if (uThreshold >= 0.0) {
    vec3 c = texture(uSource, vUv).rgb;
    float bright = max(max(c.r, c.g), c.b);
    fragColor = vec4(c * max(bright - uThreshold, 0.0) / max(bright, 1e-4), 1.0);
    return;
  }
  const float w[5] = float[](0.227, 0.1945, 0.1216, 0.054, 0.0162);
  vec3 sum = texture(uSource, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
    sum += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
  }
  fragColor = vec4(sum, 1.0);
}
