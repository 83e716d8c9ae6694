#include "ui/hub/HubArchiveLedger.h"

#include "platform/ui/Element.h"
#include "ui/reports/RunArchiveView.h"

namespace ui {

HubArchiveLedger::HubArchiveLedger(platform::ui::Element& parent, const AbilityIcons* abilities,
                                   const RunIcons* icons, const StatusIcons* statuses)
    : _view(&parent.Make<RunArchiveView>(abilities, icons, statuses)) {
  _view->Hide();
  // The hub sets this interface's hook when it opens the ledger.
  _view->Closed = [this] {
    if (Closed) Closed();
  };
}

void HubArchiveLedger::Open() { _view->Open(); }

void HubArchiveLedger::Hide() { _view->Hide(); }

}  // namespace ui
