// The glyph's coverage over this pixel's footprint in the atlas. The atlas
// holds each glyph at one large size with no smaller levels, so a pixel of
// small text spans several texels: one bilinear tap reads only those under
// its centre, and a stroke thinner than the span (the stem of an i or an l)
// falls between neighbouring pixels' taps and vanishes. Taps at most a
// texel apart average the whole footprint instead, so thin ink shows as the
// partial coverage it is; magnified text keeps its single tap.
float GlyphCoverage(sampler2D atlas, vec2 uv) {
  vec2 texels = vec2(textureSize(atlas, 0));
  vec2 dx = dFdx(uv);
  vec2 dy = dFdy(uv);
  int nx = int(clamp(ceil(length(dx * texels)), 1.0, 8.0));
  int ny = int(clamp(ceil(length(dy * texels)), 1.0, 8.0));
  float sum = 0.0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      vec2 at = (vec2(i, j) + 0.5) / vec2(nx, ny) - 0.5;
      sum += textureLod(atlas, uv + dx * at.x + dy * at.y, 0.0).r;
    }
  return sum / float(nx * ny);
}
