#version 330 core
// The Warden's stone: two-band shading, glowing seams along the edges of a
// cell pattern fixed to the body (one colour, or up to three chasing up the
// body), a fresnel rim, and a dissolve that eats the body from
// _DissolveBase upward over _DissolveHeight metres with a burning edge.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform mat4 uModel;
uniform vec4 _Color;
uniform vec4 _GlowColor;
uniform vec4 _GlowColorB;
uniform vec4 _GlowColorC;
uniform float _GlowChase;
uniform float _GlowCount;
uniform float _GlowAmount;
uniform float _GlowWidth;
uniform vec4 _RimColor;
uniform float _RimStrength;
uniform float _DissolveAmount;
uniform float _DissolveBase;
uniform float _DissolveHeight;
uniform vec4 _RoomAmbientFill;

uniform vec3 uEye;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec3 uPointColor[8];

out vec4 fragColor;

vec3 hash3(vec3 p) {
  p = vec3(dot(p, vec3(127.1, 311.7, 74.7)), dot(p, vec3(269.5, 183.3, 246.1)),
           dot(p, vec3(113.5, 271.9, 124.6)));
  return fract(sin(p) * 43758.5453);
}

// Distance to the nearest cell wall of a 3-D cell pattern.
float cellEdge(vec3 p) {
  vec3 cell = floor(p);
  vec3 f = fract(p);
  float d1 = 8.0, d2 = 8.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) {
        vec3 o = vec3(x, y, z);
        vec3 r = o + hash3(cell + o) - f;
        float d = dot(r, r);
        if (d < d1) {
          d2 = d1;
          d1 = d;
        } else if (d < d2) {
          d2 = d;
        }
      }
  return sqrt(d2) - sqrt(d1);
}

void main() {
  float height = (vWorld.y - _DissolveBase) / max(_DissolveHeight, 0.001);
  float wobble = hash3(floor(vWorld * 6.0)).x * 0.06;
  float cut = height - _DissolveAmount * 1.1 + wobble;
  if (_DissolveAmount > 0.0001 && cut < 0.0) discard;

  vec3 local = (inverse(uModel) * vec4(vWorld, 1.0)).xyz;
  vec4 albedo = _Color * vColor;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float lit = smoothstep(0.0, 0.1, dot(n, -uKeyDirection));
  vec3 light = uKeyColor * mix(0.45, 1.0, lit);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float fade = clamp(1.0 - length(d) / uPointPosition[i].w, 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, normalize(d)), 0.0) * fade * fade;
  }
  vec3 color = albedo.rgb * (light + _RoomAmbientFill.rgb);

  float edge = cellEdge(local * 2.2 + vec3(0.0, 0.0, 3.1));
  float width = 0.05 * max(_GlowWidth, 0.0);
  float seam = 1.0 - smoothstep(width * 0.4, width, edge);
  vec3 glow = _GlowColor.rgb;
  if (_GlowCount > 2.5) {
    float t = fract(local.y * 0.35 - _GlowChase) * 3.0;
    vec3 a = t < 1.0 ? _GlowColor.rgb : (t < 2.0 ? _GlowColorB.rgb : _GlowColorC.rgb);
    vec3 b = t < 1.0 ? _GlowColorB.rgb : (t < 2.0 ? _GlowColorC.rgb : _GlowColor.rgb);
    glow = mix(a, b, smoothstep(0.6, 1.0, fract(t)));
  }
  color += glow * seam * _GlowAmount;

  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.5);
  color += _RimColor.rgb * rim * 0.2 * _RimStrength;

  if (_DissolveAmount > 0.0001) color += glow * 3.0 * (1.0 - smoothstep(0.0, 0.05, cut));
  fragColor = vec4(color, albedo.a);
}
