#version 330 core
// Elemental ground layers. _Mode 0: a plain layer (frost sheets, storm glow,
// heat haze), texture times colour times the mesh's feathered vertex alpha;
// with _Edge above 0 only a ring of haze across the quad.
// _Mode 1: lava crust, dark plates parted by the bright cracks of _MainTex
// (drifting by _Drift over _Age), the cracks left open to the molten layer.
// The crust and the glow take the texture's alpha too, so a texture can cut
// its own shape (a ribbon's edge lines, a fissure); a crust without _Glow is
// charred, its colour times _Char.
// _Mode 2: the molten layer (_Flow 1), the char colour breathing (_Breath).
// _Mode 3: the glow over the cracks, additive. Flagged floors leave the
// Warden's safe circles clear.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Char;
uniform float _Age;
uniform vec4 _Drift;
uniform vec4 _Breath;
uniform float _Flow;
uniform float _Glow;
uniform float _Inner;
uniform float _InnerFull;
uniform float _Edge;
uniform float _Strength;
uniform float _Warmth;
uniform float _Mode;
uniform float _NovaClear;
uniform float _NovaClearCount;
uniform vec4 _NovaClearCircles[4];

out vec4 fragColor;

bool InNovaCircle(vec3 world) {
  if (_NovaClear < 0.5) return false;
  for (int i = 0; i < 4; ++i) {
    if (float(i) >= _NovaClearCount) break;
    vec2 d = world.xz - _NovaClearCircles[i].xy;
    if (dot(d, d) < _NovaClearCircles[i].z * _NovaClearCircles[i].z) return true;
  }
  return false;
}

void main() {
  if (InNovaCircle(vWorld)) discard;
  vec2 drift = vec2(_Drift.x, 0.0) * sin(_Age * _Drift.y) * 4.0;
  vec2 uv = vUv * _MainTex_ST.xy + _MainTex_ST.zw + drift;
  vec4 tex = texture(_MainTex, uv);
  float crack = tex.r;
  int mode = int(_Mode + 0.5);
  if (_Flow > 0.5) mode = 2;
  float breath = 1.0 + _Breath.y * sin(_Age * _Breath.x + (vWorld.x + vWorld.z) * _Breath.z);
  if (mode == 1) {
    float plate = 1.0 - smoothstep(0.35, 0.7, crack);
    vec3 plates = mix(_Color.rgb * _Char.rgb, _Color.rgb, clamp(_Glow, 0.0, 1.0));
    fragColor = vec4(plates, _Color.a * vColor.a * plate * tex.a);
  } else if (mode == 2) {
    vec3 hot = _Char.rgb * (1.6 + 0.5 * sin(_Age * 1.7 + vWorld.x * 0.9 + vWorld.z * 1.3)) * breath;
    fragColor = vec4(hot, _Color.a * vColor.a);
  } else if (mode == 3) {
    float glow = smoothstep(0.3, 0.9, crack);
    fragColor =
        vec4(vec3(1.0, 0.55, 0.15) * 2.2 * breath * _Color.rgb, _Color.a * vColor.a * glow * tex.a);
  } else {
    vec4 t = texture(_MainTex, vUv * _MainTex_ST.xy + _MainTex_ST.zw);
    fragColor = _Color * t * vec4(1.0, 1.0, 1.0, vColor.a);
    if (_Edge > 0.0) {
      // A ring of shimmering air: rises over the inner band, thins to the
      // front and ripples with the world position.
      float r = length(vUv * 2.0 - 1.0);
      float ring = smoothstep(_Inner, max(_InnerFull, _Inner + 0.001), r) *
                   (1.0 - smoothstep(_Edge, 1.0, r));
      float ripple = 0.75 + 0.25 * sin(r * 60.0 - _Age * 9.0 + vWorld.x * 1.7 + vWorld.z * 1.3);
      fragColor.a *= ring * ripple * (_Warmth + 20.0 * _Strength);
    }
  }
}
