#pragma once
// A pool of effect views by template: a view that has finished its effect
// waits here, switched off, until the next effect of the same template
// takes it, restored to what a fresh copy would be. At most 8 busy views of
// one template (or the pool's own figure) are pooled and at most the total
// capacity of pairs held; past that a take answers an ordinary copy that is
// destroyed when its effect ends, unless the pool keeps some past its share
// (KeepPastShare): those wait apart once their effect ends and a later take
// past the share gets one renewed, standing in the draw order where a copy
// made then would, so a peak that comes again copies nothing and draws the
// same. A take never fails. Views made ahead
// (Prepare, PrepareDischarge, PrepareSpares) leave the presentation stream where it was:
// a take draws their seeds as a fresh copy would.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/effects/EffectView.h"

namespace platform {
class Transform;
}

namespace presentation {

class EffectViewPool {
 public:
  static constexpr int Capacity = 8;

  explicit EffectViewPool(int totalCapacity, platform::Transform* parent = nullptr,
                          int perTemplate = Capacity);
  EffectViewPool(const EffectViewPool&) = delete;
  EffectViewPool& operator=(const EffectViewPool&) = delete;

  // Where new views are made.
  void SetParent(platform::Transform* parent) noexcept { _parent = parent; }
  // A view to show the effect with; nullptr only when the template makes none.
  EffectView* Take(const std::string& templateName);
  // Ready views of the template until `count` are held (within both
  // figures), made now so that a fight's takes copy nothing.
  void Prepare(const std::string& templateName, int count);
  void PrepareDischarge(const std::string& templateName, int count);
  // Up to `count` views of the template made now but kept apart: each joins
  // the pool only when a take would otherwise copy one (a new peak), renewed
  // to stand in the draw order where that copy would stand, so a pool whose
  // first views must draw as fresh copies (none made ahead before) copies
  // nothing for them and draws the same. A pool that keeps views past its
  // share makes spares for those too, each kept past the share once taken,
  // as the copy it stands for would be.
  void PrepareSpares(const std::string& templateName, int count);
  // For every template the pool holds, spares made now until `count` wait
  // apart (within its share): a room's build gives the templates a fight
  // has shown room for a higher peak, so reaching it copies nothing.
  void PrepareHeadroom(int count);
  // Up to `perTemplate` views of each template copied past its share are
  // kept once their effect ends (none unless asked): what a peak makes
  // anyway, so keeping it costs no more memory than the peak took.
  void KeepPastShare(int perTemplate) noexcept { _pastShare = perTemplate; }
  // Each template's first copy brings one spare with it (as PrepareSpares
  // makes them), so a second view of it shown while the first is busy, as
  // an effect's loop overlapping its last, copies nothing and draws the same.
  void SpareWithFirstCopy() noexcept { _spareWithFirst = true; }
  // Views made ahead make their area emitters' room for their most
  // particles (EffectView::MakeAreaRoom): for effects whose footprints
  // grow while shown, as the overlap marks' do.
  void AreaRoomAhead() noexcept { _areaRoomAhead = true; }
  void Clear();
  // Destroys the views made ahead that no take has had; the pool's owner
  // holds the rest.
  void DropSpares();

  int Created() const noexcept { return _created; }
  int Reused() const noexcept { return _reused; }
  int Overflow() const noexcept { return _overflow; }
  // Views a take had to copy: none made ahead or kept was left for it.
  int Copied() const noexcept { return _copied; }
  int Count() const noexcept { return static_cast<int>(_views.size()); }
  int TotalCapacity() const noexcept { return _totalCapacity; }
  int PerTemplate() const noexcept { return _perTemplate; }
  // How many pooled views are switched off and ready.
  int ReadyCount() const noexcept;
  // How many views of the template the pool holds (busy or ready).
  int Held(const std::string& templateName) const noexcept;
  // How many views past the share are kept (busy or waiting), in all or of
  // the template.
  int PastShareCount() const noexcept { return static_cast<int>(_past.size()); }
  int PastShareCount(const std::string& templateName) const noexcept;
  // How many views made ahead are still apart, not yet handed out, in all
  // or of the template.
  int SpareCount() const noexcept { return static_cast<int>(_spares.size()); }
  int SpareCount(const std::string& templateName) const noexcept;

 private:
  EffectView* Copy(const std::string& templateName);
  // A kept view past the share, waiting and renewed, or null.
  EffectView* TakePastShare(const std::string& templateName);
  using Entries = std::vector<std::pair<std::string, platform::Ref<EffectView>>>;
  // A spare made ahead, renewed and joined to the pool's views or to those
  // kept past the share, or null.
  EffectView* TakeSpare(const std::string& templateName, Entries& into);
  // Renewed where a copy made now would stand, restored as one.
  static EffectView* Renewed(EffectView& view);

  int _totalCapacity;
  int _perTemplate;
  platform::Transform* _parent;
  Entries _views;
  Entries _past;
  Entries _spares;
  std::vector<const std::string*> _namesScratch;
  int _pastShare = 0;
  bool _spareWithFirst = false;
  bool _areaRoomAhead = false;
  int _created = 0;
  int _reused = 0;
  int _overflow = 0;
  int _copied = 0;
};

}  // namespace presentation
