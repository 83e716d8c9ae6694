#version 330 core
// The curtain an ultimate's area stands in. The texture runs _Around metres
// (or tongues) round the ring (u) and from the foot to the top (v).
// _Mode 0: flame tongues, one a texture repeat, scrolling by _Turn repeats a
// second, white-hot at the foot (_Low) and red at their tips (_High).
// _Mode 1: a blizzard wall: snow streaks driven round the ring, thick at the
// foot and thinning to the top, from _Low to _High.
// Everything times _Color; additive or blended by the material's factors.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform vec4 _Low;
uniform vec4 _High;
uniform float _Turn;
uniform float _Around;
uniform float _Mode;
uniform float uTime;

out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// Value noise whose lattice wraps every `period` cells along x, so a
// pattern laid round the ring meets itself without a seam.
float Noise(vec2 p, float period) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 s = f * f * (3.0 - 2.0 * f);
  float x0 = mod(i.x, period);
  float x1 = mod(i.x + 1.0, period);
  return mix(mix(Hash(vec2(x0, i.y)), Hash(vec2(x1, i.y)), s.x),
             mix(Hash(vec2(x0, i.y + 1.0)), Hash(vec2(x1, i.y + 1.0)), s.x), s.y);
}

void main() {
  float v = clamp(vUv.y, 0.0, 1.0);
  vec3 rgb;
  float alpha;
  if (_Mode < 0.5) {
    float u = vUv.x + uTime * _Turn;
    float across = abs(fract(u) - 0.5) * 2.0;
    float lick = Noise(vec2(floor(u) * 3.7, uTime * 2.3), 1.0e6);
    float tip = 0.55 + 0.4 * lick;
    float flicker = 0.08 * sin(uTime * 9.0 + v * 11.0 + floor(u) * 1.7);
    float body = (1.0 - across * across) * tip + flicker - v;
    alpha = smoothstep(0.0, 0.18, body) * (1.0 - smoothstep(0.85, 1.0, v));
    float heat = clamp(1.0 - v / max(tip, 0.05), 0.0, 1.0);
    rgb = mix(_High.rgb, _Low.rgb, heat * heat * heat) * (0.55 + 0.45 * heat);
    alpha *= 0.85;
  } else {
    // A whole number of streak cells round the ring.
    float coarse = max(1.0, floor(_Around * 1.4 + 0.5));
    float dense = max(1.0, floor(_Around * 4.0 + 0.5));
    float u = vUv.x / max(_Around, 0.01);
    float drift = uTime * 0.05;
    float streak = Noise(vec2((u - drift) * coarse, v * 9.0 + uTime * 0.7), coarse);
    float fine = Noise(vec2((u - drift * 1.6) * dense, v * 22.0 - uTime * 1.3), dense);
    float snow = smoothstep(0.35, 0.95, streak * 0.65 + fine * 0.5);
    float fall = 1.0 - smoothstep(0.05, 0.95, v);
    alpha = (0.08 + 0.5 * snow) * fall * fall;
    rgb = mix(_Low.rgb, _High.rgb, v) * (0.7 + 0.3 * snow);
  }
  fragColor = vec4(rgb * vColor.rgb * _Color.rgb, clamp(alpha * _Color.a * vColor.a, 0.0, 1.0));
}
