#version 330 core
// Glyph coverage from the atlas's single channel.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

#include "GlyphCoverage.glsl"

void main() {
  fragColor = vec4(_Color.rgb * vColor.rgb, _Color.a * vColor.a * GlyphCoverage(_MainTex, vUv));
}
