#pragma once
// Vertex and index data: positions, normals, tangents, colours, two uv sets
// and triangle submeshes. A mesh counts its changes (Version) so a backend
// uploads it again only when it changed. Dynamic meshes are rewritten often
// and carry bounds set by the writer, which skips the scan over positions.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Revision.h"

namespace platform {

class Mesh {
 public:
  explicit Mesh(std::string name = {});

  const std::string& Name() const noexcept { return _name; }
  void SetName(std::string_view name) { _name.assign(name); }

  int VertexCount() const noexcept { return static_cast<int>(_positions.size()); }
  std::span<const Vector3> Positions() const noexcept { return _positions; }
  std::span<const Vector3> Normals() const noexcept { return _normals; }
  std::span<const Vector4> Tangents() const noexcept { return _tangents; }
  std::span<const Color> Colors() const noexcept { return _colors; }
  std::span<const Vector2> Uv0() const noexcept { return _uv0; }
  std::span<const Vector2> Uv1() const noexcept { return _uv1; }

  // Replaces the positions; every other channel whose length no longer
  // matches is cleared. Bounds are recomputed unless the mesh is dynamic.
  void SetPositions(std::vector<Vector3> positions);
  // The channels below throw ArgumentError unless empty or one per vertex.
  void SetNormals(std::vector<Vector3> normals);
  void SetTangents(std::vector<Vector4> tangents);
  void SetColors(std::vector<Color> colors);
  void SetUv0(std::vector<Vector2> uv);
  void SetUv1(std::vector<Vector2> uv);

  int SubmeshCount() const noexcept { return static_cast<int>(_submeshes.size()); }
  // Throws ArgumentError outside 0..SubmeshCount()-1.
  std::span<const std::uint32_t> Indices(int submesh) const;
  // Triangles; throws ArgumentError for a count not a multiple of three, an
  // index past the vertices or a negative submesh. Grows the submesh list.
  void SetIndices(int submesh, std::vector<std::uint32_t> indices);
  void SetSubmeshCount(int count);
  int IndexCount() const noexcept;

  const platform::Bounds& Bounds() const noexcept { return _bounds; }
  void RecalculateBounds();

  bool Dynamic() const noexcept { return _dynamic; }
  void MarkDynamic() noexcept { _dynamic = true; }
  // One rewrite of a dynamic mesh: every channel at once (empty ones
  // cleared), one submesh, and the bounds the writer knows.
  void UploadDynamic(std::vector<Vector3> positions, std::vector<Color> colors,
                     std::vector<Vector2> uv0, std::vector<std::uint32_t> indices,
                     const platform::Bounds& bounds);
  // The same, trading buffers with the writer: the caller gets the previous
  // contents back (to clear and refill), so a mesh rebuilt every frame keeps
  // its storage. Throws ArgumentError as the setters above do.
  void SwapDynamic(std::vector<Vector3>& positions, std::vector<Color>& colors,
                   std::vector<Vector2>& uv0, std::vector<std::uint32_t>& indices,
                   const platform::Bounds& bounds);

  // A dynamic rewrite in place: BeginDynamic empties every channel (their
  // storage kept) and hands over the four a dynamic mesh has; the writer
  // fills them and EndDynamic checks them as SwapDynamic does (a refused
  // rewrite leaves the mesh empty). A mesh rebuilt every frame so
  // allocates only when it outgrows its storage.
  struct DynamicChannels {
    std::vector<Vector3>& Positions;
    std::vector<Color>& Colors;
    std::vector<Vector2>& Uv0;
    std::vector<std::uint32_t>& Indices;
    // Room for this many at least, growing at least twofold, so a mesh
    // that lengthens a little each frame does not allocate each frame.
    void Reserve(std::size_t vertices, std::size_t indices) const;
  };
  DynamicChannels BeginDynamic();
  void EndDynamic(const platform::Bounds& bounds);
  // Room for rewrites of up to this many vertices and indices made now,
  // the contents left as they are, so a mesh given its bound when its owner
  // is made never grows while it draws.
  void ReserveDynamic(std::size_t vertices, std::size_t indices);
  // Empty, its storage kept for the next rewrite.
  void EmptyDynamic() noexcept;

  // A static mesh rebuilt in place: BeginRewrite empties every channel and
  // submesh (their storage kept) and hands over the five a flat mesh has;
  // the writer fills them and EndRewrite checks them as the setters do, in
  // their order (normals, colours, uv0, then submesh 0's indices), and
  // recomputes the bounds unless the mesh is dynamic. A refused rewrite
  // throws ArgumentError and leaves the mesh as a fresh one given the same
  // setters in that order would be: the refused channel and every one after
  // it empty (no submesh when the indices are refused).
  struct StaticChannels {
    std::vector<Vector3>& Positions;
    std::vector<Vector3>& Normals;
    std::vector<Color>& Colors;
    std::vector<Vector2>& Uv0;
    std::vector<std::uint32_t>& Indices;
  };
  StaticChannels BeginRewrite();
  void EndRewrite();
  // The uvs written into the kept channel; throws ArgumentError (the mesh
  // unchanged) unless empty or one per vertex, as SetUv0 does.
  void WriteUv0(std::span<const Vector2> uv);

  // Rewrites positions, normals and tangents in place for a mesh posed every
  // frame (no allocation once sized): each span empty or one per vertex of
  // `positions`; bounds as given.
  void WriteVertices(std::span<const Vector3> positions, std::span<const Vector3> normals,
                     std::span<const Vector4> tangents, const platform::Bounds& bounds);

  // Normals from the triangles, area-weighted; tangents from uv0.
  void RecalculateNormals();
  void RecalculateTangents();

  void Clear();
  std::uint64_t Version() const noexcept { return _version.Value(); }

 private:
  void CheckLength(std::size_t length, const char* channel) const;
  void CheckIndices(std::span<const std::uint32_t> indices) const;
  void CheckDynamic(std::size_t vertices, std::size_t colors, std::size_t uv0,
                    std::span<const std::uint32_t> indices) const;
  void Touch() noexcept { _version.Touch(); }
  // Every vertex channel emptied, its storage kept.
  void EmptyChannels() noexcept;

  std::string _name;
  std::vector<Vector3> _positions;
  std::vector<Vector3> _normals;
  std::vector<Vector4> _tangents;
  std::vector<Color> _colors;
  std::vector<Vector2> _uv0;
  std::vector<Vector2> _uv1;
  std::vector<std::vector<std::uint32_t>> _submeshes;
  platform::Bounds _bounds;
  Revision _version;
  bool _dynamic = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace platform
