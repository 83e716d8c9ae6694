#version 330 core
// One shadowed directional key light (3x3 PCF), up to eight point lights,
// an ambient fill and emission, and the character terms (rim, status tint,
// flash, cracks), which are off unless set; output is linear HDR.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Cutoff;
uniform vec4 _RoomAmbientFill;
uniform vec4 _BaseColor;
uniform int uAlphaTest;
uniform int uEmission;
uniform vec4 _RimColor;
uniform float _RimStrength;
uniform float _RimPower;
uniform vec4 _TintColor;
uniform float _TintStrength;
uniform vec4 _FlashColor;
uniform float _FlashAmount;
uniform float _Crack;
uniform vec4 _CrackColor;
uniform float _ShieldDetail;
uniform float _CrackNet;
uniform float _CrackNetGlow;
uniform vec4 _CrackNetColor;
uniform vec4 _CrackNetEdge;
uniform float _Heat;
uniform float _Cold;

uniform vec3 uEye;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec3 uPointColor[8];

out vec4 fragColor;

#ifdef CEREMONY
// The ceremonial floor: a brass inlay laid out in metres round the room's
// frame, so its lines keep one width whatever the room's size.
uniform float _CeremonialFloor;
uniform vec4 _CeremonyOrigin;
uniform vec4 _CeremonyData;  // radius, pattern, axis x, axis z

float InlayLine(float distance, float halfWidth) {
  float w = max(fwidth(distance), 1e-4);
  return 1.0 - smoothstep(halfWidth - w, halfWidth + w, abs(distance));
}

float Inlay() {
  float radius = _CeremonyData.x;
  if (radius <= 0.5 || _CeremonialFloor <= 0.0) return 0.0;
  vec2 d = vWorld.xz - _CeremonyOrigin.xz;
  vec2 forward = _CeremonyData.zw;
  vec2 q = vec2(dot(d, vec2(forward.y, -forward.x)), dot(d, forward));
  float r = length(q);
  if (r > radius + 0.2) return 0.0;
  float band = radius - 0.28;
  float inner = radius * 0.3;
  float lines = InlayLine(r - radius, 0.08) + InlayLine(r - band, 0.03) +
                InlayLine(r - inner, 0.045) + step(r, radius * 0.07);
  int pattern = int(_CeremonyData.y + 0.5);
  float between = step(inner, r) * step(r, band);
  float angle = atan(q.x, q.y);
  if (pattern == 0) {
    // Eight spokes from the medallion to the band.
    float sector = 3.14159265 / 4.0;
    float off = abs(mod(angle + sector * 0.5, sector) - sector * 0.5);
    lines += InlayLine(r * sin(off), 0.04) * between;
  } else if (pattern == 1) {
    // A diamond on the axis, crossed by the axis and its normal.
    float k = 0.7 * radius;
    lines += InlayLine((abs(q.x) + abs(q.y) - k) * 0.70710678, 0.04) * step(r, band);
    lines += (InlayLine(q.x, 0.025) + InlayLine(q.y, 0.025)) * between;
  } else if (pattern == 2) {
    // A six-pointed star whose points touch the band: each edge is the
    // chord of its triangle's circumcircle.
    float ri = band * 0.5;
    for (int k = 0; k < 6; ++k) {
      float a = 1.5707963 + 1.0471976 * float(k);
      lines += InlayLine(dot(q, vec2(cos(a), sin(a))) - ri, 0.04) * step(r, band);
    }
  } else {
    // A round room: two more rings and sixteen ticks under the band.
    lines += InlayLine(r - radius * 0.5, 0.025) + InlayLine(r - radius * 0.62, 0.025);
    float sector = 3.14159265 / 8.0;
    float off = abs(mod(angle + sector * 0.5, sector) - sector * 0.5);
    lines += InlayLine(r * sin(off), 0.025) * step(band - 0.45, r) * step(r, band);
  }
  return clamp(lines, 0.0, 1.0) * clamp(_CeremonialFloor, 0.0, 1.0);
}
#endif

// Distance to the nearest edge between cells of a jittered 3D grid, and a
// per-cell value that decides in which order the cells split open.
vec2 CellEdge(vec3 p) {
  vec3 cell = floor(p);
  float nearest = 8.0;
  float second = 8.0;
  float order = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) {
        vec3 c = cell + vec3(x, y, z);
        vec3 h = fract(sin(vec3(dot(c, vec3(127.1, 311.7, 74.7)), dot(c, vec3(269.5, 183.3, 246.1)),
                                dot(c, vec3(113.5, 271.9, 124.6)))) * 43758.5453);
        float d = length(c + h - p);
        if (d < nearest) {
          second = nearest;
          nearest = d;
          order = h.x;
        } else if (d < second) {
          second = d;
        }
      }
  return vec2(second - nearest, order);
}

float Shadow(vec3 normal) {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.004 * (1.0 - dot(normal, -uKeyDirection)), 0.0015);
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return mix(1.0, lit / 9.0, uShadowStrength);
}

void main() {
  vec4 albedo = _Color * _BaseColor * texture(_MainTex, vUv) * vColor;
  if (uAlphaTest != 0 && albedo.a < _Cutoff) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float gloss = _Glossiness;
#ifdef CEREMONY
  float inlay = Inlay();
  albedo.rgb = mix(albedo.rgb, vec3(0.72, 0.5, 0.2), inlay * 0.92);
  gloss = mix(gloss, 0.75, inlay);
#endif
  float shininess = mix(4.0, 128.0, gloss);

  vec3 l = -uKeyDirection;
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(n, normalize(l + toEye)), 0.0), shininess) * gloss;
  vec3 light = uKeyColor * (diffuse + specular) * Shadow(n);

  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float distance = length(d);
    float range = uPointPosition[i].w;
    float fade = clamp(1.0 - distance / range, 0.0, 1.0);
    fade *= fade;
    vec3 pl = d / max(distance, 1e-4);
    float pd = max(dot(n, pl), 0.0);
    float ps = pow(max(dot(n, normalize(pl + toEye)), 0.0), shininess) * gloss;
    light += uPointColor[i] * (pd + ps) * fade;
  }

  vec3 base = mix(albedo.rgb, albedo.rgb * _TintColor.rgb * 1.2, clamp(_TintStrength, 0.0, 1.0));
  vec3 color = base * (light + _RoomAmbientFill.rgb);
  if (uEmission != 0) color += _EmissionColor.rgb;
#ifdef CEREMONY
  color += vec3(0.72, 0.5, 0.2) * 0.06 * inlay;
#endif
  if (_RimStrength > 0.0) {
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), max(_RimPower, 0.01));
    color += _RimColor.rgb * rim * _RimStrength;
  }
  if (_Crack > 0.0) {
    // Thin bright seams along the cells of a folded world-space pattern.
    vec3 q = vWorld * 7.0;
    float seam = abs(sin(q.x + 2.1 * sin(q.y * 1.3)) * sin(q.y * 0.9 + 1.7 * sin(q.z * 1.1)) *
                     sin(q.z + 1.9 * sin(q.x * 0.7)));
    color = mix(color, _CrackColor.rgb, (1.0 - smoothstep(0.0, 0.06, seam)) * _Crack);
  }
  if (_ShieldDetail > 0.0) {
    // Rings embossed round the face's centre read as a worked metal shield.
    float r = length(vUv - 0.5) * 2.0;
    float ring = smoothstep(0.04, 0.0, abs(fract(r * 3.0) - 0.5) - 0.42);
    color *= 1.0 - 0.22 * ring * _ShieldDetail;
  }
  if (_Heat > 0.0) color += _CrackNetEdge.rgb * 0.35 * _Heat;
  if (_Cold > 0.0) color *= mix(vec3(1.0), vec3(0.82, 0.86, 0.95), clamp(_Cold, 0.0, 1.0));
  if (_CrackNet > 0.0) {
    // Cells open one by one as the amount grows; an opened seam is a hot
    // core inside a darker ember edge.
    vec2 edge = CellEdge(vWorld * 3.2);
    float open = step(edge.y, _CrackNet * 1.15);
    float width = 0.05 + 0.08 * _CrackNet;
    float core = 1.0 - smoothstep(0.0, width * 0.45, edge.x);
    float rim = 1.0 - smoothstep(width * 0.45, width, edge.x);
    vec3 seam = mix(_CrackNetEdge.rgb, _CrackNetColor.rgb, core) * _CrackNetGlow;
    color = mix(color, seam, max(core, rim * 0.8) * open);
  }
  color = mix(color, _FlashColor.rgb * 1.5, clamp(_FlashAmount, 0.0, 1.0));
  fragColor = vec4(color, albedo.a);
}
