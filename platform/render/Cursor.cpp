/*
 * Holds the cursor's state in one static: what was asked for, and apart from it what the backend
 * reports, so the two can differ until a report comes in.
 */
#include "platform/render/Cursor.h"

namespace platform::Cursor {

namespace {

struct State {
  std::shared_ptr<const Texture2D> Texture;
  Vector2 Hotspot{0.0f};
  bool Visible = true;
  std::uint64_t Revision = 0;
  std::optional<Installed> Backend;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

void Install(std::shared_ptr<const Texture2D> texture, Vector2 hotspot) {
  State& s = Current();
  s.Texture = std::move(texture);
  s.Hotspot = hotspot;
  // Rises even when the same texture is installed again; SetVisible leaves it alone, so visibility
  // has to be read separately.
  ++s.Revision;
}

const std::shared_ptr<const Texture2D>& Texture() noexcept { return Current().Texture; }
Vector2 Hotspot() noexcept { return Current().Hotspot; }
void SetVisible(bool visible) noexcept { Current().Visible = visible; }
bool Visible() noexcept { return Current().Visible; }
std::uint64_t Revision() noexcept { return Current().Revision; }
void ReportInstalled(std::optional<Installed> installed) noexcept { Current().Backend = installed; }
std::optional<Installed> BackendInstalled() noexcept { return Current().Backend; }

void Reset() noexcept {
  State& s = Current();
  s.Texture.reset();
  s.Hotspot = Vector2(0.0f);
  s.Visible = true;
  // Counts on rather than returning to 0, so a reader comparing with the number it last saw
  // notices the reset.
  ++s.Revision;
  s.Backend.reset();
}

}  // namespace platform::Cursor
