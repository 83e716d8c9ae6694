/*
 * Keeps one preview sandbox per card slot under a shared root object and forwards slot commands to
 * it. The begin calls work out a stage from the member and the choice, and BeginStage creates the
 * root and the sandbox on demand and starts it. The other calls go through Sandbox, which yields
 * nothing for a bad slot, a slot not begun yet or a lost root, so they are then ignored.
 */
#include "presentation/preview/CardPreviewSet.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"

namespace presentation {

CardPreviewSet::CardPreviewSet() : _fromScene(true) {}

CardPreviewSet::CardPreviewSet(PreviewAssets assets) : _assets(std::move(assets)) {}

// The root may already have been destroyed from outside, so it is only destroyed here if it is
// still alive.
CardPreviewSet::~CardPreviewSet() {
  EndAll();
  if (platform::GameObject* root = _root.Get(); root != nullptr && !root->Destroying())
    platform::Destroy(*root);
}

PreviewSandbox* CardPreviewSet::Sandbox(int slot) const {
  if (slot < 0 || slot >= Slots) return nullptr;
  // The root is checked before the array is read: the sandboxes go with it, and their raw pointers
  // would then dangle.
  const platform::GameObject* root = _root.Get();
  if (root == nullptr || root->Destroying()) return nullptr;
  return _sandboxes[static_cast<std::size_t>(slot)];
}

std::shared_ptr<platform::RenderTexture> CardPreviewSet::BeginStage(int slot,
                                                                    const PreviewStage& stage) {
  if (slot < 0 || slot >= Slots) return nullptr;
  // A root on its way out counts as gone. The old pointers are cleared with it, so that each slot
  // builds a fresh sandbox under the new root.
  if (!_root || _root->Destroying()) {
    _root = platform::GameObject::Create("Card previews");
    _sandboxes.fill(nullptr);
  }
  auto& held = _sandboxes[static_cast<std::size_t>(slot)];
  // Later stages in the same slot reuse this sandbox.
  if (held == nullptr)
    held =
        &platform::GameObject::Create("Card preview " + std::to_string(slot), &_root->Transform())
             .AddComponent<PreviewSandbox>();
  return _fromScene ? held->Begin(&stage) : held->Begin(&stage, _assets);
}

std::shared_ptr<platform::RenderTexture> CardPreviewSet::BeginCard(int slot,
                                                                   const sim::RunPlayer* member,
                                                                   const sim::Card& card) {
  std::optional<PreviewStage> stage;
  // Without a stage the slot is ended, so the previous card's preview does not run on under a new
  // card.
  if (!PreviewStage::TryFor(member, card, stage)) {
    End(slot);
    return nullptr;
  }
  return BeginStage(slot, *stage);
}

std::shared_ptr<platform::RenderTexture> CardPreviewSet::BeginUltimate(int slot,
                                                                       const sim::RunPlayer* member,
                                                                       sim::AbilityId ultimate,
                                                                       int option, int tier) {
  std::optional<PreviewStage> stage;
  if (!PreviewStage::TryForUltimate(member, ultimate, option, stage, tier)) {
    End(slot);
    return nullptr;
  }
  return BeginStage(slot, *stage);
}

void CardPreviewSet::End(int slot) {
  if (PreviewSandbox* sandbox = Sandbox(slot)) sandbox->End();
}

void CardPreviewSet::EndAll() {
  for (int slot = 0; slot < Slots; ++slot) End(slot);
}

void CardPreviewSet::Restart(int slot) {
  if (PreviewSandbox* sandbox = Sandbox(slot)) sandbox->Restart();
}

// A slot without a sandbox drops the value instead of remembering it, so call this after the slot
// has begun.
void CardPreviewSet::SetLive(int slot, bool live) {
  if (PreviewSandbox* sandbox = Sandbox(slot)) sandbox->Live = live;
}

void CardPreviewSet::SetAudible(int slot, bool audible) {
  PreviewSandbox* sandbox = Sandbox(slot);
  if (sandbox == nullptr || sandbox->Texture() == nullptr) return;
  // Audio is made on the first call after the slot has a texture. Create returns null without an
  // audio host, and the next call then tries again.
  if (sandbox->Audio() == nullptr)
    sandbox->SetAudio(PreviewAudio::Create(*sandbox, PreviewAudio::Heard::Card));
  PreviewAudio* audio = sandbox->Audio();
  if (audio == nullptr) return;
  // Turning sound on replays the preview, so that picture and sound start together; repeating the
  // same value does not restart it.
  if (audible && !audio->Audible()) sandbox->Restart();
  audio->SetAudible(audible);
}

std::shared_ptr<platform::RenderTexture> CardPreviewSet::Texture(int slot) const {
  const PreviewSandbox* sandbox = Sandbox(slot);
  return sandbox != nullptr ? sandbox->Texture() : nullptr;
}

}  // namespace presentation
