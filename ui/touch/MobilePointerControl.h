#pragma once
// An on-screen control that follows one finger from the moment it lands
// until it lifts, even once it slides off; several controls follow
// different fingers at once. Round controls ("mobile-control",
// "mobile-ping") hit only inside their circle.
#include <functional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/Element.h"

namespace ui {

class MobilePointerControl : public platform::ui::Element {
 public:
  using Handler = std::function<void(int pointer, platform::Vector2 position)>;

  explicit MobilePointerControl(std::string name = {});

  std::string_view TypeName() const noexcept override { return "MobilePointerControl"; }

  // Handlers run in the order subscribed; the id unsubscribes.
  int OnBegan(Handler handler) { return Subscribe(_began, std::move(handler)); }
  int OnMoved(Handler handler) { return Subscribe(_moved, std::move(handler)); }
  int OnEnded(Handler handler) { return Subscribe(_ended, std::move(handler)); }
  int OnCancelled(Handler handler) { return Subscribe(_cancelled, std::move(handler)); }
  void Unsubscribe(int id);

  // Narrows the hit test; a point it refuses misses.
  std::function<bool(platform::Vector2 local)> Hit;

  bool Captured() const noexcept { return _pointer >= 0; }
  int Pointer() const noexcept { return _pointer; }
  platform::Vector2 Position() const noexcept { return _position; }

  bool ContainsPoint(platform::Vector2 local) const noexcept override;

  bool BeginPointer(int pointer, platform::Vector2 position);
  bool MovePointer(int pointer, platform::Vector2 position);
  bool EndPointer(int pointer, platform::Vector2 position);
  bool CancelPointer();

 private:
  struct Subscriber {
    int Id = 0;
    Handler Run;
  };
  int Subscribe(std::vector<Subscriber>& list, Handler handler);
  static void Raise(const std::vector<Subscriber>& list, int pointer, platform::Vector2 at);
  void Free();

  int _pointer = -1;
  platform::Vector2 _position{0.0f};
  std::vector<Subscriber> _began, _moved, _ended, _cancelled;
  int _nextId = 1;
};

}  // namespace ui
