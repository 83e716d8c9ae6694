#pragma once
// The card previews of the run screens: three sandboxes under an object
// named "Card previews", one per card slot, built from the member's own kit
// and learned nodes. Slots out of range are ignored.
#include <array>
#include <memory>

#include "platform/core/Ref.h"
#include "presentation/kit/CardPreviews.h"
#include "presentation/preview/PreviewSandbox.h"

namespace platform {
class GameObject;
}

namespace presentation {

class CardPreviewSet final : public CardPreviews {
 public:
  // Assets as PreviewAssets::FromScene finds them when none are given.
  CardPreviewSet();
  explicit CardPreviewSet(PreviewAssets assets);
  ~CardPreviewSet() override;
  CardPreviewSet(const CardPreviewSet&) = delete;
  CardPreviewSet& operator=(const CardPreviewSet&) = delete;

  std::shared_ptr<platform::RenderTexture> BeginCard(int slot, const sim::RunPlayer* member,
                                                     const sim::Card& card) override;
  std::shared_ptr<platform::RenderTexture> BeginUltimate(int slot, const sim::RunPlayer* member,
                                                         sim::AbilityId ultimate, int option,
                                                         int tier) override;
  void End(int slot) override;
  void EndAll() override;
  void Restart(int slot) override;
  void SetLive(int slot, bool live) override;
  void SetAudible(int slot, bool audible) override;
  std::shared_ptr<platform::RenderTexture> Texture(int slot) const override;

  PreviewSandbox* Sandbox(int slot) const;

 private:
  std::shared_ptr<platform::RenderTexture> BeginStage(int slot, const PreviewStage& stage);

  PreviewAssets _assets;
  bool _fromScene = false;
  platform::Ref<platform::GameObject> _root;
  // Owned by the root object; forgotten when it is gone.
  std::array<PreviewSandbox*, Slots> _sandboxes{};
};

}  // namespace presentation
