#version 330 core
// Ribbons and sheets: their vertex colours with alpha, over the texture.
// Blending comes from the material (_DstBlend); _SoftFade is kept for the
// soft-particle switch, which needs no depth read here.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

void main() { fragColor = vColor * _Color * texture(_MainTex, vUv); }
