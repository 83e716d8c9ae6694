#version 330 core
// Flat colour times texture times vertex colour (lines, trails, markers).
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

void main() { fragColor = _Color * texture(_MainTex, vUv) * vColor; }
