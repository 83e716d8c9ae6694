#version 330 core
// Cel shading in two bands: the key-lit side shows _BaseMap times
// _BaseColor, the far side the same times _ShadeColor; point lights and the
// ambient fill add on top, and a fresnel rim of _RimColor edges the shape.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;
uniform vec4 _ShadeColor;
uniform vec4 _RimColor;
uniform float _RimStrength;
uniform float _RimPower;
uniform vec4 _RoomAmbientFill;

uniform vec3 uEye;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec3 uPointColor[8];

out vec4 fragColor;

void main() {
  vec4 albedo = _Color * _BaseColor * texture(_BaseMap, vUv) * vColor;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uEye - vWorld);
  float lit = smoothstep(0.0, 0.08, dot(n, -uKeyDirection));
  vec3 band = mix(albedo.rgb * _ShadeColor.rgb, albedo.rgb, lit);
  vec3 light = uKeyColor * mix(0.55, 1.0, lit);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float fade = clamp(1.0 - length(d) / uPointPosition[i].w, 0.0, 1.0);
    light += uPointColor[i] * step(0.0, dot(n, normalize(d))) * fade * fade;
  }
  vec3 color = band * (light + _RoomAmbientFill.rgb);
  if (_RimStrength > 0.0) {
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), max(_RimPower, 0.01));
    color += _RimColor.rgb * rim * _RimStrength;
  }
  fragColor = vec4(color, albedo.a);
}
