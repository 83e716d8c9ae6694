#pragma once
// The expedition ledger as the hub opens it: the run archive's screen, made
// hidden in the hub's screen layer and shown over the hub by the name panel.
#include "ui/hub/HubLedger.h"
#include "ui/kit/IconCatalogs.h"

namespace platform::ui {
class Element;
}

namespace ui {

class RunArchiveView;

class HubArchiveLedger final : public IHubLedger {
 public:
  // The screen becomes a child of `parent`, which owns it from then on.
  HubArchiveLedger(platform::ui::Element& parent, const AbilityIcons* abilities,
                   const RunIcons* icons, const StatusIcons* statuses);

  void Open() override;
  void Hide() override;
  RunArchiveView& View() const noexcept { return *_view; }

 private:
  RunArchiveView* _view;
};

}  // namespace ui
