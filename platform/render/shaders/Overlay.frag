#version 330 core
// Interface boxes (fill, image, border, rounded corners by a signed distance),
// glyph runs and painted meshes; out premultiplied.
in vec2 vPixel;
in vec2 vUv;
in vec4 vColor;

uniform int uMode;       // 0 box, 1 glyphs, 2 meshes (vertex colour x texture)
uniform vec4 uRect;      // x, y, width, height
uniform vec4 uBorder;    // left, top, right, bottom
uniform float uRadius;
uniform vec4 uFill;
uniform vec4 uEdge;
uniform int uHasImage;
uniform vec4 uTint;
uniform sampler2D uTexture;

out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

#include "GlyphCoverage.glsl"

vec4 Premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
  if (uMode == 2) {
    fragColor = Premultiplied(vColor * texture(uTexture, vUv));
    return;
  }
  if (uMode == 1) {
    fragColor = Premultiplied(vec4(vColor.rgb, vColor.a * GlyphCoverage(uTexture, vUv)));
    return;
  }
  vec2 halfSize = uRect.zw * 0.5;
  float radius = min(uRadius, min(halfSize.x, halfSize.y));
  float outer = RoundedBox(vPixel - (uRect.xy + halfSize), halfSize, radius);
  vec2 innerMin = uRect.xy + uBorder.xy;
  vec2 innerMax = uRect.xy + uRect.zw - uBorder.zw;
  vec2 innerHalf = max((innerMax - innerMin) * 0.5, vec2(0.0));
  float innerRadius = max(radius - max(max(uBorder.x, uBorder.y), max(uBorder.z, uBorder.w)), 0.0);
  float inner = innerHalf.x > 0.0 && innerHalf.y > 0.0
                    ? RoundedBox(vPixel - (innerMin + innerHalf), innerHalf, innerRadius)
                    : 1e6;
  float outerCover = clamp(0.5 - outer, 0.0, 1.0);
  float innerCover = min(clamp(0.5 - inner, 0.0, 1.0), outerCover);
  vec4 inside = Premultiplied(uFill);
  if (uHasImage == 1) {
    vec2 uv = vec2((vPixel.x - uRect.x) / uRect.z, 1.0 - (vPixel.y - uRect.y) / uRect.w);
    vec4 image = Premultiplied(texture(uTexture, uv) * uTint);
    inside = image + inside * (1.0 - image.a);
  }
  fragColor = inside * innerCover + Premultiplied(uEdge) * (outerCover - innerCover);
}
