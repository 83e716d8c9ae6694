/*
 * Draws a frame with OpenGL: each camera's items go into a half-float target, through bloom, tone
 * and edge smoothing, and out to its texture or the window, with the screen interface and the
 * developer overlay on top. GlRenderer::State holds the programs, the targets and the uploaded
 * copies of meshes and textures, which are refreshed when a version number changes. GL keeps one
 * global state, so the passes depend on their order: each sets the bindings it needs, and some
 * leave state the next relies on. The GL context must be current throughout.
 */
#include "platform/backend/sdl_gl/GlRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <span>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl_gl/UploadCache.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/devgui/DevGui.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"
#include "platform/render/Pipeline.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/shaders/DangerShaders.h"
#include "platform/render/shaders/EffectShaders.h"
#include "platform/render/shaders/LichShaders.h"
#include "platform/render/shaders/RoomShaders.h"
#include "platform/render/shaders/WardenShaders.h"

namespace platform {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw Error("Cannot read shader source '" + path + "'.");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A shader's source with each of its `#include "NAME"` lines replaced by
// that file from the same folder (GLSL has no includes of its own), so two
// programs can share one function.
std::string ReadSource(const std::string& dir, const std::string& name) {
  std::string source = ReadText(dir + "/" + name);
  constexpr std::string_view directive = "#include \"";
  // The search resumes at the start of the inserted text, not after it, so an #include inside an
  // included file is expanded too.
  for (std::size_t at = source.find(directive); at != std::string::npos;
       at = source.find(directive, at)) {
    const std::size_t first = at + directive.size();
    const std::size_t last = source.find('"', first);
    if (last == std::string::npos) throw Error("Shader '" + name + "' has an unclosed #include.");
    // Replaces from the # to the closing quote; what follows on the line stays.
    source.replace(at, last + 1 - at, ReadText(dir + "/" + source.substr(first, last - first)));
  }
  return source;
}

GLuint Compile(GLenum kind, const std::string& source, const std::string& name) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  // A null length array tells GL that the text ends at its zero byte. GL keeps its own copy, so
  // source may go after the call.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  // Compiling reports nothing by itself; the status has to be asked for, and the log is fetched
  // only on failure.
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw Error("Shader '" + name + "' does not compile: " + log);
  }
  return shader;
}

// Looked up by the text a call site names, with no string made for it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

// A linked program with two caches of uniform locations, one by name and one by property id. A
// uniform the program lacks has location -1, which is cached like any other and which glUniform
// calls ignore, so callers may set uniforms that only some programs have.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;
  // By property id, -2 until asked: each draw sets every property it holds.
  std::vector<GLint> byProperty;
  GLint At(std::string_view name) {
    auto found = locations.find(name);
    if (found != locations.end()) return found->second;
    // GL needs text that ends in a zero byte, which a string_view does not promise. The copy is
    // made only the first time a name is asked for.
    const std::string text(name);
    const GLint location = glGetUniformLocation(id, text.c_str());
    locations.emplace(text, location);
    return location;
  }
  GLint At(PropertyId property) {
    const std::size_t index = property.Index();
    // Property 7 asked of an empty vector grows it to 8 slots, all -2. Only slot 7 is then looked
    // up, and it becomes a location or -1, so a missing uniform is not asked for again.
    if (index >= byProperty.size()) byProperty.resize(index + 1, -2);
    if (byProperty[index] == -2) byProperty[index] = At(property.Name());
    return byProperty[index];
  }
};

// A variant's define goes right after the source's #version line.
Program Link(const std::string& dir, const char* vert, const char* frag,
             const char* define = nullptr) {
  const GLuint v = Compile(GL_VERTEX_SHADER, ReadSource(dir, vert), vert);
  std::string source = ReadSource(dir, frag);
  // GLSL wants #version ahead of everything but comments and blank space, so the define goes in at
  // the start of the second line.
  if (define != nullptr)
    source.insert(source.find('\n') + 1, std::string("#define ") + define + "\n");
  const GLuint f = Compile(GL_FRAGMENT_SHADER, source, frag);
  Program program;
  program.id = glCreateProgram();
  glAttachShader(program.id, v);
  glAttachShader(program.id, f);
  glLinkProgram(program.id);
  // Shaders attached to a program are only marked here; GL frees them when the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
    throw Error(std::string("Program '") + frag + "' does not link: " + log);
  }
  return program;
}

// One mesh on the GPU: all its submeshes share one vertex buffer and one index buffer. A vao of 0
// means nothing was made yet, and version is the mesh version last uploaded.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::uint64_t version = 0;
  // Counted in indices, not bytes; DrawGeometry turns the offset into bytes.
  std::vector<std::pair<std::size_t, std::size_t>> submeshes;  // offset, count
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
};

// GL ignores the name 0 when deleting, so an entry that was never uploaded can be released too.
void ReleaseMesh(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(1, &gpu.vbo);
  glDeleteBuffers(1, &gpu.ebo);
}

void ReleaseTexture(GpuTexture& gpu) { glDeleteTextures(1, &gpu.id); }

// A framebuffer with one colour attachment (a texture, or a multisampled
// renderbuffer) and an optional depth renderbuffer.
struct Target {
  // Only one of color and colorBuffer is made. With more than one sample color stays 0, so the
  // picture has to be resolved into another target before a shader can read it.
  GLuint fbo = 0, color = 0, colorBuffer = 0, depth = 0;
  int width = 0, height = 0, samples = 1;
  GLenum format = GL_RGBA8;
  bool hasDepth = false;

  // Goes back to the default values, so a second Release deletes nothing and the next Ensure
  // builds afresh.
  void Release() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (color != 0) glDeleteTextures(1, &color);
    if (colorBuffer != 0) glDeleteRenderbuffers(1, &colorBuffer);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    *this = Target{};
  }

  // Returns at once when the target already matches. Otherwise it rebuilds everything and leaves
  // the new framebuffer bound and, for a single sample, the new texture bound on the active unit,
  // so call it before binding what a pass reads.
  void Ensure(int w, int h, GLenum f, int s, bool d) {
    if (fbo != 0 && w == width && h == height && f == format && s == samples && d == hasDepth)
      return;
    Release();
    width = w;
    height = h;
    format = f;
    samples = s;
    hasDepth = d;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (s > 1) {
      glGenRenderbuffers(1, &colorBuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, f, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    } else {
      glGenTextures(1, &color);
      glBindTexture(GL_TEXTURE_2D, color);
      // No pixels are given, so the contents are undefined until something clears or draws over
      // them.
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f), w, h, 0, GL_RGBA,
                   f == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
      // Only level 0 exists. GL's default minifying filter expects mipmaps and would leave the
      // texture incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    if (d) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      // 0 samples is ordinary storage. The depth must have as many samples as the colour, or the
      // framebuffer is incomplete.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s > 1 ? s : 0, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw Error("A render target is incomplete.");
  }
};

GLenum BlendOf(BlendFactor factor) {
  // No default label, so a compiler that warns about unhandled enumerators can point out a factor
  // added later. A value outside the enum falls through to GL_ONE.
  switch (factor) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

}  // namespace

// Everything that lives from frame to frame, and the passes that use it. RenderCamera runs once a
// camera and calls ShadowPass, ScenePass and FullScreen; DrawOverlay and then DrawDevGui run once
// a frame after all cameras.
struct GlRenderer::State {
  Program lit, ceremonial, toon, unlit, text, particle, groundFx, boltLine, groundLayer,
      calloutGround, reviveRing, dangerLine, telegraph, particleTex, wardenBody, wardenGem,
      wardenHull, novaDome, untouchable, curtain, ice, lichIce, shadow, post, bloom, fxaa, overlay;
  // Has no attributes. A core profile refuses to draw without a vertex array bound, even when the
  // vertex shader reads no buffer.
  GLuint emptyVao = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  OverlayFrame overlayFrame;
  // Scratch for both overlay passes, 8 floats a vertex: position, texture coordinate, colour. Each
  // pass clears it before filling it and keeps its storage.
  std::vector<float> overlayVertices;
  // One white pixel, bound wherever a texture is missing, so that multiplying by it changes
  // nothing.
  GLuint white = 0;
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;
  UploadCache<Mesh, GpuMesh> meshes;
  UploadCache<Texture, GpuTexture> textures;
  // Filled by RenderCamera for cameras that draw into a texture, and read by TextureOf when a
  // material uses that texture.
  std::map<const RenderTexture*, Target> cameraTargets;
  // Shared by all cameras and remade when the size, format or samples differ. hdr takes the scene,
  // resolved its single-sample copy, bright and blurA the bloom, and ldr the picture that FXAA
  // reads.
  Target hdr, resolved, bright, blurA, blurB, ldr;
  // Kept from frame to frame, each camera's list apart, so the lists reuse
  // their items' storage.
  std::vector<Camera*> cameras;
  std::unordered_map<const Camera*, std::vector<DrawItem>> drawLists;
  std::vector<DrawItem> shadowCasters;

  // Each shader name with a program of its own; any other draws unlit.
  struct Named {
    // A pointer to member rather than a program, so one static table serves any State and
    // HasProgram can read it without one.
    std::string_view Shader;
    Program State::*Target;
  };
  static std::span<const Named> Programs() {
    // Several names may share a program: BoltLine and Beam both draw with boltLine, and Molten,
    // LavaGlow and GroundLayer with groundLayer.
    static const Named table[] = {{"Velmora/Lit", &State::lit},
                                  {RoomShaders::CeremonialFloor, &State::ceremonial},
                                  {"Velmora/Toon", &State::toon},
                                  {"Velmora/Text", &State::text},
                                  {"Velmora/Particle", &State::particle},
                                  {EffectShaders::GroundFx, &State::groundFx},
                                  {EffectShaders::BoltLine, &State::boltLine},
                                  {EffectShaders::Beam, &State::boltLine},
                                  {EffectShaders::CalloutGround, &State::calloutGround},
                                  {EffectShaders::ReviveRing, &State::reviveRing},
                                  {EffectShaders::Untouchable, &State::untouchable},
                                  {EffectShaders::Curtain, &State::curtain},
                                  {EffectShaders::Ice, &State::ice},
                                  {EffectShaders::Molten, &State::groundLayer},
                                  {EffectShaders::LavaGlow, &State::groundLayer},
                                  {EffectShaders::GroundLayer, &State::groundLayer},
                                  {DangerShaders::DangerLine, &State::dangerLine},
                                  {DangerShaders::Telegraph, &State::telegraph},
                                  {DangerShaders::ParticleTex, &State::particleTex},
                                  {WardenShaders::Body, &State::wardenBody},
                                  {WardenShaders::Gem, &State::wardenGem},
                                  {WardenShaders::Hull, &State::wardenHull},
                                  {WardenShaders::NovaDome, &State::novaDome},
                                  {LichShaders::Ice, &State::lichIce}};
    return table;
  }

  // Returns the member itself, not a copy: ScenePass tells the programs apart by address, and At
  // must fill the caches that last.
  Program& ProgramFor(const std::string& shader) {
    for (const Named& named : Programs())
      if (shader == named.Shader) return this->*named.Target;
    return unlit;
  }

  GpuMesh& Upload(const Mesh& mesh) {
    GpuMesh& gpu = meshes.Use(&mesh);
    // An unchanged mesh costs only this compare; any new version uploads all of it again into the
    // same buffers.
    if (gpu.vao != 0 && gpu.version == mesh.Version()) return gpu;
    if (gpu.vao == 0) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vbo);
      glGenBuffers(1, &gpu.ebo);
    }
    const std::size_t n = static_cast<std::size_t>(mesh.VertexCount());
    std::vector<float> data;
    // Twelve floats a vertex: position 3, normal 3, colour 4, texture coordinate 2.
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 p = mesh.Positions()[i];
      // A stream the mesh leaves empty gets a constant (normal up, white, coordinate 0), so one
      // layout fits every mesh and program.
      const Vector3 nn = mesh.Normals().empty() ? Axes::Up : mesh.Normals()[i];
      const Color c = mesh.Colors().empty() ? Colors::White : mesh.Colors()[i];
      const Vector2 uv = mesh.Uv0().empty() ? Vector2(0.0f) : mesh.Uv0()[i];
      data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    std::vector<std::uint32_t> indices;
    gpu.submeshes.clear();
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
      // The submeshes follow each other in one index buffer: parts of 36 and 12 indices are kept
      // as (0, 36) and (36, 12).
      const auto part = mesh.Indices(s);
      gpu.submeshes.emplace_back(indices.size(), part.size());
      indices.insert(indices.end(), part.begin(), part.end());
    }
    // Bound first because the vertex array records the index buffer and the attribute pointers set
    // while it is bound.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 mesh.Dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 mesh.Dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    // Components of each attribute. The offsets come to 0, 12, 24 and 40 bytes in a stride of 48,
    // and the locations 0 to 3 must match the inputs of the mesh vertex shaders.
    const GLint sizes[4] = {3, 3, 4, 2};
    std::uintptr_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset));
      offset += static_cast<std::uintptr_t>(sizes[a]) * sizeof(float);
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    gpu.version = mesh.Version();
    return gpu;
  }

  // Gives the GL name to bind, uploading first if the version changed. An upload binds the texture
  // on the active unit, so callers choose the unit before calling, and bind the result themselves
  // because an unchanged texture is returned without being bound.
  GLuint TextureOf(const TexturePtr& texture) {
    if (!texture) return white;
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture.get())) {
      auto found = cameraTargets.find(rt);
      // A render texture that no camera has drawn into yet has no target, and reads as white.
      return found != cameraTargets.end() ? found->second.color : white;
    }
    // What is not a RenderTexture is taken to be a Texture2D without a check, so a new kind of
    // texture needs a branch of its own above.
    const auto& pixels = static_cast<const Texture2D&>(*texture);
    GpuTexture& gpu = textures.Use(texture.get());
    if (gpu.id != 0 && gpu.version == texture->Version()) return gpu.id;
    if (gpu.id == 0) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    const bool single = texture->Format() == TextureFormat::R8;
    const bool half = texture->Format() == TextureFormat::RgbaHalf;
    // Rows are packed tightly. Under GL's default alignment of 4, a one-byte format 5 pixels wide
    // would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0,
                 single ? GL_R8
                 : half ? GL_RGBA16F
                        : GL_RGBA8,
                 texture->Width(), texture->Height(), 0, single ? GL_RED : GL_RGBA,
                 half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, pixels.Pixels().data());
    const GLint filter = texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->Wrap() == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Neither filter uses mipmaps, as only level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu.version = texture->Version();
    return gpu.id;
  }

  void EnsureShadowMap(int size) {
    // The map is kept between cameras and frames. A new size gives the same texture new storage,
    // so the names stay valid.
    if (shadowSize == size) return;
    if (shadowMap == 0) {
      glGenTextures(1, &shadowMap);
      glGenFramebuffers(1, &shadowFbo);
    }
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of comparing a reference depth with the stored one:
    // lit where the reference is less or equal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // The framebuffer has no colour attachment, so colour writes and reads are turned off for it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }

  // Uploads the mesh if needed, then draws one submesh with whatever program and state are set. It
  // leaves the mesh's vertex array bound.
  void DrawGeometry(const DrawItem& item) {
    GpuMesh& gpu = Upload(*item.Mesh);
    // The mesh may have fewer submeshes than the item names; then nothing is drawn.
    if (item.Submesh >= static_cast<int>(gpu.submeshes.size())) return;
    const auto [offset, count] = gpu.submeshes[static_cast<std::size_t>(item.Submesh)];
    glBindVertexArray(gpu.vao);
    // With a vertex array bound the last argument is a byte offset into its index buffer: index 36
    // is byte 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset * sizeof(std::uint32_t)));
  }

  // The key light's view-projection around what the camera sees.
  Matrix4 ShadowPass(Camera& camera, const Light& key, const PipelineSettings& settings) {
    EnsureShadowMap(settings.ShadowMapSize);
    // With a ShadowDistance of 40, reach is 20: the map covers a square 40 wide centred 20 ahead
    // of the camera, the light's eye sits 40 back from that centre, and the far plane at 80 puts
    // the centre about halfway in depth.
    const float reach = settings.ShadowDistance * 0.5f;
    const Vector3 centre = camera.Transform().Position() + camera.Transform().Forward() * reach;
    const Vector3 dir = key.Direction();
    // A light pointing almost straight up or down is nearly parallel to Up, and lookAt cannot
    // build its sideways axis from two parallel vectors.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Axes::Forward : Axes::Up;
    const Matrix4 view = glm::lookAtLH(centre - dir * reach * 2.0f, centre, up);
    // Left-handed like the view, with depth from -1 to 1, which is GL's default clip range.
    const Matrix4 projection = glm::orthoLH_NO(-reach, reach, -reach, reach, 0.1f, reach * 4.0f);
    const Matrix4 lightViewProjection = projection * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces of a caster write depth, so thin or open meshes cast from either side.
    glDisable(GL_CULL_FACE);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow.At("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    // A list of its own, apart from the camera's draw list, which RenderCamera builds after this
    // pass.
    BuildShadowCasters(camera, shadowCasters);
    for (const DrawItem& item : shadowCasters) {
      glUniformMatrix4fv(shadow.At("uModel"), 1, GL_FALSE, glm::value_ptr(item.Matrix));
      DrawGeometry(item);
    }
    return lightViewProjection;
  }

  // The eye and the key light (none: straight down, dark) of a program that reads them.
  static void KeyLight(Program& program, Vector3 eye, const Light* key) {
    const Vector3 dir = key != nullptr ? key->Direction() : -Axes::Up;
    const Vector3 color =
        key != nullptr ? Vector3(key->LightColor()) * key->Intensity() : Vector3(0.0f);
    // glUniform writes to the program in use, so the caller must have called glUseProgram on this
    // one.
    glUniform3fv(program.At("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(program.At("uKeyDirection"), 1, glm::value_ptr(dir));
    glUniform3fv(program.At("uKeyColor"), 1, glm::value_ptr(color));
  }

  // Each point light as position and range, and colour times intensity.
  static void PointLights(Program& program, std::span<const Light* const> lights) {
    Vector4 positions[Light::MaxPointLights];
    Vector3 colors[Light::MaxPointLights];
    // Lights past the size of the arrays are left out, in the order the list gives them.
    const int count = static_cast<int>(std::min<std::size_t>(lights.size(), Light::MaxPointLights));
    for (int i = 0; i < count; ++i) {
      const Light& light = *lights[static_cast<std::size_t>(i)];
      positions[i] = Vector4(light.Transform().Position(), light.Range());
      colors[i] = Vector3(light.LightColor()) * light.Intensity();
    }
    glUniform1i(program.At("uPointCount"), count);
    // With no lights the arrays are uninitialised and are not sent; uPointCount of 0 has already
    // replaced the count of the draw before.
    if (count > 0) {
      glUniform4fv(program.At("uPointPosition[0]"), count, glm::value_ptr(positions[0]));
      glUniform3fv(program.At("uPointColor[0]"), count, glm::value_ptr(colors[0]));
    }
  }

  // Draws the items in list order into the framebuffer already bound. Each item sets its program,
  // uniforms, blending, depth writing and culling in full, so it depends on nothing the item
  // before it left. The test for which extra uniforms to send goes by program, not by shader name.
  void ScenePass(Camera& camera, const std::vector<DrawItem>& items, const Light* key,
                 bool shadowed, const Matrix4& lightViewProjection,
                 const PipelineSettings& settings) {
    const Matrix4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Vector3 eye = camera.Transform().Position();
    GLint viewport[4] = {0, 0, 1, 1};
    // Read back because the target may be smaller than the window under a render scale, and the
    // text program needs the size actually drawn to.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a later item that lies exactly on an earlier surface still shows.
    glDepthFunc(GL_LEQUAL);
    // The opposite of GL's default: clockwise triangles face the viewer, which decides what the
    // culling below removes.
    glFrontFace(GL_CW);
    for (const DrawItem& item : items) {
      Program& program = ProgramFor(item.Material->Shader().Name());
      glUseProgram(program.id);
      glUniformMatrix4fv(program.At("uModel"), 1, GL_FALSE, glm::value_ptr(item.Matrix));
      glUniformMatrix4fv(program.At("uViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
      glUniformMatrix4fv(program.At("uLightViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(lightViewProjection));
      // Unit 0 is kept for the shadow map, so an item's textures take 1, 2 and so on.
      GLint unit = 1;
      for (const auto& [name, value] : item.Properties) {
        const GLint at = program.At(name);
        // A property this program does not read takes no texture unit and uploads no texture.
        if (at < 0) continue;
        if (const float* f = std::get_if<float>(&value)) glUniform1f(at, *f);
        if (const Vector4* v = std::get_if<Vector4>(&value))
          glUniform4fv(at, 1, glm::value_ptr(*v));
        if (const TexturePtr* t = std::get_if<TexturePtr>(&value)) {
          // Chosen before TextureOf, which may bind on the active unit while it uploads.
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
          glBindTexture(GL_TEXTURE_2D, TextureOf(*t));
          glUniform1i(at, unit++);
        }
      }
      // The time is sent to this program alone; the others get their values from the item's
      // properties.
      if (&program == &curtain) glUniform1f(program.At("uTime"), Time::ScaledTime());
      if (&program == &text)
        glUniform2f(program.At("uViewport"), static_cast<float>(viewport[2]),
                    static_cast<float>(viewport[3]));
      // The effect and boss shaders that read the key light take no point
      // lights; the lit, ceremonial and toon surfaces take those reaching them.
      const bool pointLit = &program == &lit || &program == &ceremonial || &program == &toon;
      if (pointLit || &program == &wardenBody || &program == &wardenGem || &program == &novaDome ||
          &program == &untouchable || &program == &ice || &program == &lichIce) {
        KeyLight(program, eye, key);
        // The empty span is still sent, so that uPointCount is set to 0 for the programs without
        // point lights.
        PointLights(program, pointLit ? std::span<const Light* const>(item.PointLights)
                                      : std::span<const Light* const>{});
      }
      if (&program == &lit || &program == &ceremonial) {
        glUniform1i(program.At("uAlphaTest"), item.Keywords.contains("_ALPHATEST_ON") ? 1 : 0);
        glUniform1i(program.At("uEmission"), item.Keywords.contains("_EMISSION") ? 1 : 0);
        glUniform1f(program.At("uShadowStrength"), key != nullptr ? key->ShadowStrength() : 0.0f);
        // Needs both a shadow pass for this camera and an item that receives shadows. The map may
        // hold an earlier camera's depth, so this flag is what keeps it unused.
        glUniform1i(program.At("uShadows"), shadowed && item.ReceiveShadows ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap != 0 ? shadowMap : white);
        glUniform1i(program.At("uShadowMap"), 0);
      }
      (void)settings;
      const RenderState& s = item.State;
      // Blending is off unless the item asks for it, so its factors matter only here.
      if (s.Blended()) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendOf(s.SrcBlend), BlendOf(s.DstBlend));
      } else {
        glDisable(GL_BLEND);
      }
      glDepthMask(s.ZWrite ? GL_TRUE : GL_FALSE);
      if (s.Cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
      }
      DrawGeometry(item);
    }
    // Clearing depth obeys the depth mask, and ShadowPass clears before it sets the mask, so an
    // item that wrote no depth must not leave it off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Runs a program over the whole of fbo with source on unit 0. Both sampler names are set, and
  // the one a program lacks is ignored. Only unit 0 is rebound, so a texture the caller put on
  // another unit stays. source must not belong to fbo.
  void FullScreen(Program& program, GLuint source, GLuint fbo, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glUseProgram(program.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(program.At("uSource"), 0);
    glUniform1i(program.At("uScene"), 0);
    glBindVertexArray(emptyVao);
    // One triangle of three vertices with no buffer behind them; the vertex shader places them
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // The screen interface, last, over the window: two triangles a box or a
  // glyph, one draw a box and one a glyph run.
  void DrawOverlay(int windowWidth, int windowHeight) {
    // Works in two passes over the same items: the first writes all their vertices into one
    // buffer, the second draws each item's range. Both must count the vertices alike, or every
    // later item would draw the wrong range.
    Overlays::Collect(overlayFrame, windowWidth, windowHeight);
    if (overlayFrame.Items().empty()) return;
    overlayVertices.clear();
    // Two triangles sharing a diagonal. The texture runs the other way vertically: the edge at
    // lo.y takes uvHi.y and the one at hi.y takes uvLo.y.
    auto quad = [this](Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color c) {
      const float corners[6][4] = {{lo.x, lo.y, uvLo.x, uvHi.y}, {hi.x, lo.y, uvHi.x, uvHi.y},
                                   {hi.x, hi.y, uvHi.x, uvLo.y}, {lo.x, lo.y, uvLo.x, uvHi.y},
                                   {hi.x, hi.y, uvHi.x, uvLo.y}, {lo.x, hi.y, uvLo.x, uvLo.y}};
      for (const auto& v : corners)
        overlayVertices.insert(overlayVertices.end(), {v[0], v[1], v[2], v[3], c.r, c.g, c.b, c.a});
    };
    for (const OverlayItem& item : overlayFrame.Items()) {
      if (item.Kind == OverlayKind::Box) {
        const Rect& b = item.Box.Box;
        // The quad only covers the area; the box's fill, border and image tint go out as uniforms
        // when it is drawn.
        quad({b.X, b.Y}, {b.XMax(), b.YMax()}, {0.0f, 0.0f}, {1.0f, 1.0f}, Colors::White);
      } else if (item.Kind == OverlayKind::Mesh) {
        const auto vertices = overlayFrame.VerticesOf(item);
        for (std::uint32_t index : overlayFrame.IndicesOf(item)) {
          // An index past the item's vertices is skipped here and left out of the count below in
          // the same way.
          if (index >= vertices.size()) continue;
          const OverlayVertex& v = vertices[index];
          overlayVertices.insert(overlayVertices.end(), {v.Position.x, v.Position.y, v.Uv.x, v.Uv.y,
                                                         v.Tint.r, v.Tint.g, v.Tint.b, v.Tint.a});
        }
      } else {
        const Vector2 pixel = item.Transform.Pixel();
        for (const OverlayGlyph& glyph : overlayFrame.GlyphsOf(item)) {
          const OverlayGlyph g = glyph.Rastered(pixel);
          quad(g.Min, g.Max, g.UvMin, g.UvMax, g.Tint);
        }
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied colours: the source is added as it is, and the picture behind is dimmed by its
    // alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay.id);
    glUniform2f(overlay.At("uScreen"), static_cast<float>(windowWidth),
                static_cast<float>(windowHeight));
    glUniform1i(overlay.At("uTexture"), 0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    // One upload for all items. The draws below only move along it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(float)),
                 overlayVertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // The first vertex of the item about to be drawn, moved on by what the first pass wrote for
    // it: 6 a box, 6 a glyph, one a valid index of a mesh.
    GLint first = 0;
    for (const OverlayItem& item : overlayFrame.Items()) {
      // A negative width means no clipping, while a width of 0 is a real clip that hides the item.
      if (item.Clip.Width >= 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor boxes count from the bottom of the window and clips from the top: in a window
        // 720 high, a clip from 100 to 150 starts at 720 - 150 = 570.
        glScissor(static_cast<GLint>(item.Clip.X),
                  static_cast<GLint>(static_cast<float>(windowHeight) - item.Clip.YMax()),
                  static_cast<GLsizei>(item.Clip.Width), static_cast<GLsizei>(item.Clip.Height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      const OverlayTransform& t = item.Transform;
      glUniform2f(overlay.At("uAxisX"), t.X.x, t.X.y);
      glUniform2f(overlay.At("uAxisY"), t.Y.x, t.Y.y);
      glUniform2f(overlay.At("uOffset"), t.Offset.x, t.Offset.y);
      if (item.Kind == OverlayKind::Box) {
        const OverlayBox& b = item.Box;
        glUniform1i(overlay.At("uMode"), 0);
        glUniform4f(overlay.At("uRect"), b.Box.X, b.Box.Y, b.Box.Width, b.Box.Height);
        glUniform4f(overlay.At("uBorder"), b.BorderWidths.x, b.BorderWidths.y, b.BorderWidths.z,
                    b.BorderWidths.w);
        glUniform1f(overlay.At("uRadius"), b.Radius);
        glUniform4fv(overlay.At("uFill"), 1, glm::value_ptr(b.Fill));
        glUniform4fv(overlay.At("uEdge"), 1, glm::value_ptr(b.BorderColor));
        glUniform1i(overlay.At("uHasImage"), b.Image ? 1 : 0);
        glUniform4fv(overlay.At("uTint"), 1, glm::value_ptr(b.ImageTint));
        // A box without an image binds the white texture; uHasImage tells the shader which it is.
        glBindTexture(GL_TEXTURE_2D, TextureOf(b.Image));
        glDrawArrays(GL_TRIANGLES, first, 6);
        first += 6;
      } else if (item.Kind == OverlayKind::Mesh) {
        // Vertex colours times the picture, or over the white texture.
        GLint count = 0;
        for (std::uint32_t index : overlayFrame.IndicesOf(item))
          if (index < item.VertexCount) ++count;
        glUniform1i(overlay.At("uMode"), 2);
        glBindTexture(GL_TEXTURE_2D, TextureOf(item.Atlas));
        if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
      } else {
        const auto count = static_cast<GLint>(item.GlyphCount * 6);
        glUniform1i(overlay.At("uMode"), 1);
        glBindTexture(GL_TEXTURE_2D, TextureOf(item.Atlas));
        if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
      }
    }
    // The scissor test also limits clears and blits, so left on it would cut into the next frame's
    // passes.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
  }

  // The developer overlay after the screen interface, under the same state:
  // its triangles with their colours over the font's coverage, one draw a
  // command inside its clip rectangle.
  void DrawDevGui(int windowWidth, int windowHeight) {
    const DevGuiFrame& gui = DevGui::Frame();
    if (gui.Commands.empty()) return;
    overlayVertices.clear();
    // The indices are expanded into plain vertices, so a command's FirstIndex is also its first
    // vertex: one with FirstIndex 12 and 6 indices draws vertices 12 to 17.
    for (const std::uint32_t index : gui.Indices) {
      const DevGuiVertex& v = gui.Vertices[index];
      overlayVertices.insert(overlayVertices.end(), {v.Position.x, v.Position.y, v.Uv.x, v.Uv.y,
                                                     v.Tint.r, v.Tint.g, v.Tint.b, v.Tint.a});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay.id);
    glUniform2f(overlay.At("uScreen"), static_cast<float>(windowWidth),
                static_cast<float>(windowHeight));
    glUniform1i(overlay.At("uTexture"), 0);
    // The identity transform, because the uniforms still hold that of the last interface item
    // drawn with this program.
    glUniform2f(overlay.At("uAxisX"), 1.0f, 0.0f);
    glUniform2f(overlay.At("uAxisY"), 0.0f, 1.0f);
    glUniform2f(overlay.At("uOffset"), 0.0f, 0.0f);
    // The mode glyph runs use, with the font's texture in place of their atlas.
    glUniform1i(overlay.At("uMode"), 1);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(float)),
                 overlayVertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOf(gui.FontTexture));
    glEnable(GL_SCISSOR_TEST);
    for (const DevGuiCommand& command : gui.Commands) {
      const Rect& c = command.Clip;
      // An empty clip would show nothing, and glScissor reports an error for a negative size.
      if (c.Width <= 0.0f || c.Height <= 0.0f) continue;
      glScissor(static_cast<GLint>(c.X),
                static_cast<GLint>(static_cast<float>(windowHeight) - c.YMax()),
                static_cast<GLsizei>(c.Width), static_cast<GLsizei>(c.Height));
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(command.FirstIndex),
                   static_cast<GLsizei>(command.IndexCount));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
  }

  // One camera from shadows to output: the shadow map, the scene into hdr, the resolve, the bloom,
  // then the post pass and FXAA. Each step reads what the one before it wrote, and scene names the
  // texture that holds the picture so far.
  void RenderCamera(Camera& camera, int windowWidth, int windowHeight) {
    const PipelineSettings settings = Pipeline::Effective();
    const auto& targetTexture = camera.TargetTexture();
    GLuint outFbo = 0;
    int outW = windowWidth, outH = windowHeight;
    float scale = settings.RenderScale;
    if (targetTexture) {
      Target& out = cameraTargets[targetTexture.get()];
      // Single sample and no depth, as only the last full-screen pass draws here. A size or format
      // changed since the last frame rebuilds it.
      out.Ensure(targetTexture->Width(), targetTexture->Height(),
                 targetTexture->Format() == TextureFormat::RgbaHalf ? GL_RGBA16F : GL_RGBA8, 1,
                 false);
      outFbo = out.fbo;
      outW = out.width;
      outH = out.height;
      // The render scale is for the window only; a target texture is drawn at its own size.
      scale = 1.0f;
    }
    // At a scale of 0.75 a 1920 wide window is drawn 1440 wide. The floor of 1 keeps a minimised
    // window from asking for an empty target.
    const int w = std::max(1, static_cast<int>(static_cast<float>(outW) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(outH) * scale));
    const int samples = camera.AntiAliasing() ? settings.MsaaSamples : 1;

    const Light* key = Lights::KeyLight();
    const bool shadowed = settings.Shadows && camera.RenderShadows() && key != nullptr &&
                          key->Shadows() != LightShadows::None;
    Matrix4 lightViewProjection(1.0f);
    // Comes before hdr is bound, since it binds its own framebuffer and viewport.
    if (shadowed) lightViewProjection = ShadowPass(camera, *key, settings);
    std::vector<DrawItem>& items = drawLists[&camera];
    BuildDrawList(camera, items);

    hdr.Ensure(w, h, GL_RGBA16F, samples, true);
    glBindFramebuffer(GL_FRAMEBUFFER, hdr.fbo);
    glViewport(0, 0, w, h);
    const Color bg = camera.Background();
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    // A Depth clear keeps the colours already in hdr, which the cameras share, so the order of the
    // cameras matters to it.
    if (camera.Clear() == ClearFlags::SolidColor)
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.Clear() == ClearFlags::Depth) glClear(GL_DEPTH_BUFFER_BIT);
    ScenePass(camera, items, key, shadowed, lightViewProjection, settings);

    GLuint scene = hdr.color;
    // A multisampled buffer cannot be sampled as an ordinary texture. The blit averages it into
    // resolved, and a resolve needs both rectangles to be the same size.
    if (samples > 1) {
      resolved.Ensure(w, h, GL_RGBA16F, 1, false);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, hdr.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.fbo);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      scene = resolved.color;
    }
    // ScenePass leaves the depth test on and culling as its last item had it; either could drop
    // the full-screen triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    const bool postOn = settings.PostProcessing && camera.PostProcessing();
    const bool bloomOn = postOn && settings.Bloom;
    if (bloomOn) {
      // Bloom works at half size, which makes the blur cheaper and wider for the same number of
      // samples.
      const int bw = std::max(1, w / 2), bh = std::max(1, h / 2);
      bright.Ensure(bw, bh, GL_RGBA16F, 1, false);
      blurA.Ensure(bw, bh, GL_RGBA16F, 1, false);
      // In use before its uniforms are set; FullScreen selects the same program again.
      glUseProgram(bloom.id);
      glUniform1f(bloom.At("uThreshold"), settings.BloomThreshold);
      FullScreen(bloom, scene, bright.fbo, bw, bh);
      // The two blur passes run with a negative threshold: across from bright into blurA, then
      // down from blurA back into bright, which ends up holding the result. Two targets are needed
      // because a pass cannot read the texture it writes.
      glUniform1f(bloom.At("uThreshold"), -1.0f);
      glUniform2f(bloom.At("uStep"), 1.0f / static_cast<float>(bw), 0.0f);
      FullScreen(bloom, bright.color, blurA.fbo, bw, bh);
      glUniform2f(bloom.At("uStep"), 0.0f, 1.0f / static_cast<float>(bh));
      FullScreen(bloom, blurA.color, bright.fbo, bw, bh);
    }
    // Needs the camera's AntiAliasing as well as its post-processing, the same switch that allows
    // multisampling above.
    const bool fxaaOn = postOn && settings.Fxaa && camera.AntiAliasing();
    // Made before the bloom is bound: making a target binds its texture on
    // the active unit, which would put the target itself in the bloom's
    // place for the frame that makes it (the first, or one after a resize).
    if (fxaaOn) ldr.Ensure(outW, outH, GL_RGBA8, 1, false);
    glUseProgram(post.id);
    glUniform1i(post.At("uPost"), postOn ? 1 : 0);
    glUniform1f(post.At("uBloomIntensity"), bloomOn ? settings.BloomIntensity : 0.0f);
    glUniform1f(post.At("uExposure"), settings.Exposure);
    glUniform1f(post.At("uContrast"), settings.Contrast);
    glUniform1f(post.At("uSaturation"), settings.Saturation);
    glUniform1f(post.At("uVignette"), settings.Vignette);
    glActiveTexture(GL_TEXTURE1);
    // Bound on unit 1, which FullScreen leaves alone. Without bloom the white texture stands in
    // and the intensity of 0 cancels it.
    glBindTexture(GL_TEXTURE_2D, bloomOn ? bright.color : white);
    glUniform1i(post.At("uBloom"), 1);
    if (fxaaOn) {
      // The post pass also stretches the scaled picture to the output size, so FXAA works on the
      // final pixels.
      FullScreen(post, scene, ldr.fbo, outW, outH);
      FullScreen(fxaa, ldr.color, outFbo, outW, outH);
    } else {
      FullScreen(post, scene, outFbo, outW, outH);
    }
  }
};

// Answers from the table alone: a shader that is not listed gives false, though ProgramFor still
// draws it with unlit.
bool GlRenderer::HasProgram(std::string_view shader) {
  for (const State::Named& named : State::Programs())
    if (shader == named.Shader) return true;
  return false;
}

// Every program is linked here, so a missing file or a shader error throws at the start rather
// than in the middle of a frame.
GlRenderer::GlRenderer(std::string dir) : _state(std::make_unique<State>()) {
  State& s = *_state;
  s.overlayFrame.ReserveGlyphs(OverlayFrame::ScreenGlyphRoom);
  s.lit = Link(dir, "Mesh.vert", "Lit.frag");
  // The same source as lit, compiled again with CEREMONY defined.
  s.ceremonial = Link(dir, "Mesh.vert", "Lit.frag", "CEREMONY");
  s.unlit = Link(dir, "Mesh.vert", "Unlit.frag");
  s.toon = Link(dir, "Mesh.vert", "Toon.frag");
  s.text = Link(dir, "Text.vert", "Text.frag");
  s.particle = Link(dir, "Mesh.vert", "Particle.frag");
  s.groundFx = Link(dir, "Mesh.vert", "GroundFx.frag");
  s.boltLine = Link(dir, "Mesh.vert", "BoltLine.frag");
  s.groundLayer = Link(dir, "Mesh.vert", "GroundLayer.frag");
  s.calloutGround = Link(dir, "Mesh.vert", "CalloutGround.frag");
  s.reviveRing = Link(dir, "Mesh.vert", "ReviveRing.frag");
  s.dangerLine = Link(dir, "Mesh.vert", "DangerLine.frag");
  s.telegraph = Link(dir, "Mesh.vert", "Telegraph.frag");
  s.particleTex = Link(dir, "Mesh.vert", "ParticleTex.frag");
  s.wardenBody = Link(dir, "Mesh.vert", "WardenBody.frag");
  s.wardenGem = Link(dir, "Mesh.vert", "WardenGem.frag");
  s.wardenHull = Link(dir, "Mesh.vert", "WardenHull.frag");
  s.novaDome = Link(dir, "Mesh.vert", "WardenNovaDome.frag");
  s.untouchable = Link(dir, "Mesh.vert", "Untouchable.frag");
  s.curtain = Link(dir, "Mesh.vert", "Curtain.frag");
  s.ice = Link(dir, "Mesh.vert", "Ice.frag");
  s.lichIce = Link(dir, "Mesh.vert", "LichIce.frag");
  s.shadow = Link(dir, "Mesh.vert", "Shadow.frag");
  s.post = Link(dir, "Post.vert", "Post.frag");
  s.bloom = Link(dir, "Post.vert", "Bloom.frag");
  s.fxaa = Link(dir, "Post.vert", "Fxaa.frag");
  s.overlay = Link(dir, "Overlay.vert", "Overlay.frag");
  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.overlayVao);
  glGenBuffers(1, &s.overlayVbo);
  glBindVertexArray(s.overlayVao);
  // Each attribute pointer remembers the buffer bound when it is set, so this comes first.
  // Position, texture coordinate and colour lie at bytes 0, 8 and 16 of a 32-byte vertex, the
  // layout the overlay passes write.
  glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
  // Runs while State still exists, as the GL names in it are plain numbers that no member deletes
  // by itself. The context that made them must still be current.
  State& s = *_state;
  s.meshes.ForEach(ReleaseMesh);
  s.textures.ForEach(ReleaseTexture);
  for (auto& [texture, target] : s.cameraTargets) target.Release();
  for (Target* t : {&s.hdr, &s.resolved, &s.bright, &s.blurA, &s.blurB, &s.ldr}) t->Release();
  for (Program* p : {&s.lit, &s.unlit, &s.text, &s.particle, &s.groundFx, &s.boltLine, &s.shadow,
                     &s.post, &s.bloom, &s.fxaa, &s.overlay})
    glDeleteProgram(p->id);
  glDeleteBuffers(1, &s.overlayVbo);
  glDeleteVertexArrays(1, &s.overlayVao);
  if (s.shadowMap != 0) glDeleteTextures(1, &s.shadowMap);
  if (s.shadowFbo != 0) glDeleteFramebuffers(1, &s.shadowFbo);
  glDeleteTextures(1, &s.white);
  glDeleteVertexArrays(1, &s.emptyVao);
}

void GlRenderer::Render(int windowWidth, int windowHeight) {
  // Cameras with a target texture draw first, so the screen sees this
  // frame's contents of the texture.
  _state->meshes.BeginFrame(ReleaseMesh);
  _state->textures.BeginFrame(ReleaseTexture);
  std::vector<Camera*>& cameras = _state->cameras;
  Cameras::All(cameras);
  auto& lists = _state->drawLists;
  // Draw lists of cameras that are gone are dropped once the lists outnumber the cameras; until
  // then a stale one only holds memory, as lists are looked up by live camera.
  if (lists.size() > cameras.size())
    std::erase_if(lists, [&](const auto& entry) {
      return std::find(cameras.begin(), cameras.end(), entry.first) == cameras.end();
    });
  // Two rounds over the same cameras, each keeping the order Cameras::All gave.
  for (const bool targeted : {true, false})
    for (Camera* camera : cameras) {
      if ((camera->TargetTexture() != nullptr) != targeted) continue;
      Cameras::BeginRender(*camera);
      _state->RenderCamera(*camera, windowWidth, windowHeight);
      Cameras::EndRender(*camera);
    }
  // Drawn straight to the window after every camera, so neither overlay passes through bloom, tone
  // or FXAA.
  _state->DrawOverlay(windowWidth, windowHeight);
  _state->DrawDevGui(windowWidth, windowHeight);
  // Ends the one-off draws, so it waits until every camera has built its list from them.
  Graphics::EndFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
