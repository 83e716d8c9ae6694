#version 330 core
// HDR to display: bloom added, exposure, ACES tonemap, contrast and
// saturation, vignette, then gamma.
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform int uPost;
uniform float uBloomIntensity;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uVignette;
out vec4 fragColor;

vec3 Aces(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec3 hdr = texture(uScene, vUv).rgb;
  if (uPost == 0) {
    fragColor = vec4(pow(clamp(hdr, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
    return;
  }
  hdr += texture(uBloom, vUv).rgb * uBloomIntensity;
  vec3 c = Aces(hdr * uExposure);
  c = (c - 0.5) * uContrast + 0.5;
  float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(grey), c, uSaturation);
  vec2 d = vUv - 0.5;
  c *= 1.0 - uVignette * smoothstep(0.2, 0.8, length(d) * 1.4142);
  fragColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
