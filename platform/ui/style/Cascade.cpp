#include "platform/ui/style/Cascade.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Element.h"
#include "platform/ui/style/StyleProperties.h"

namespace platform::ui {

namespace {

struct Match {
  std::uint32_t Specificity = 0;
  std::uint32_t Order = 0;
  const StyleRule* Rule = nullptr;
};

void Inherit(ResolvedStyle& style, const ResolvedStyle* parent) {
  if (parent == nullptr) return;
  style.TextColor = parent->TextColor;
  style.FontSize = parent->FontSize;
  style.LetterSpacing = parent->LetterSpacing;
  style.Bold = parent->Bold;
  style.TextAlignment = parent->TextAlignment;
  style.WhiteSpaceMode = parent->WhiteSpaceMode;
  style.Shadow = parent->Shadow;
  style.Custom = parent->Custom;
}

// One element's declarations applied in cascade order. One applier serves
// every restyle, so its lists and texts keep their storage from one to the
// next.
class Applier {
 public:
  // Sizes the kept maps' room from a sheet the first time it is met (as its
  // panel is built): a spare map for each rule that sets custom properties,
  // with nodes for its properties and a few inherited or joined ones, so a
  // state first shown mid-fight (a status frame's first frost, a slot's
  // first flash) builds its map from that room.
  void Prepare(Cascade::Sheets sheets) {
    for (const auto& sheet : sheets) {
      if (std::find(_prepared.begin(), _prepared.end(), sheet.get()) != _prepared.end()) continue;
      _prepared.push_back(sheet.get());
      if (_built.capacity() < KeptMaps) _built.reserve(KeptMaps);
      for (const StyleRule& rule : sheet->Rules()) {
        const auto customs = static_cast<std::size_t>(
            std::count_if(rule.Declarations.begin(), rule.Declarations.end(),
                          [](const StyleDeclaration& d) { return d.Property.starts_with("--"); }));
        if (customs == 0) continue;
        if (_built.size() < KeptMaps) {
          Built& b = _built.emplace_back();
          CustomPropertiesMemo::Reserve(b.Sheets, b.Declarations, 1, 1);
        }
        _spareMaps.push_back(std::make_shared<CustomProperties>());
        for (std::size_t i = 0; i < customs + JoinedNodes; ++i) SpareNode();
      }
    }
  }

  void Begin(ResolvedStyle& style, const Element& element, CustomPropertiesMemo& memo,
             std::uint64_t inlineVersion) {
    _style = &style;
    _element = &element;
    _memo = &memo;
    _inlineVersion = inlineVersion;
    _own.reset();
    _customs.clear();
    _pending.clear();
    _warned = false;
    _inlineCustom = false;
  }

  // Custom properties are collected first, every rule's, then their var()s
  // are substituted, so one may read another set by a later rule.
  void Custom(const StyleDeclaration& d, bool inlined = false) {
    if (!d.Property.starts_with("--")) return;
    _customs.push_back(&d);
    _inlineCustom = _inlineCustom || inlined;
  }

  void ResolveCustom(Cascade::Sheets sheets) {
    if (_customs.empty()) return;
    CustomPropertiesMemo& memo = *_memo;
    // An inherited map equal to the one built from is as good as it: an
    // element moved under a parent with its own but equal map (a kept frame
    // given to another panel) keeps its map too.
    const bool sameBase = memo.Base == _style->Custom ||
                          (memo.Base && _style->Custom && *memo.Base == *_style->Custom);
    if (memo.Valid && sameBase && memo.InlineVersion == _inlineVersion &&
        std::equal(memo.Declarations.begin(), memo.Declarations.end(), _customs.begin(),
                   _customs.end()) &&
        std::equal(memo.Sheets.begin(), memo.Sheets.end(), sheets.begin(), sheets.end(),
                   [](const auto& a, const auto& b) { return a.get() == b.get(); })) {
      memo.Base = _style->Custom;
      _style->Custom = memo.Built;
      return;
    }
    const std::shared_ptr<const CustomProperties> base = _style->Custom;
    // An element that moves between a few states (a slot going on cooldown
    // and back) finds the map of a state it had before, or another element's
    // built from the same rules over the same inherited map.
    const Built* kept = _inlineCustom ? nullptr : FindBuilt(base, sheets);
    if (kept != nullptr) {
      _style->Custom = kept->Map;
      Remember(memo, base, sheets, kept->Map);
      return;
    }
    _own = TakeMap();
    if (base)
      for (const auto& [name, value] : *base) Put(name, value);
    _style->Custom = _own;
    for (const StyleDeclaration* d : _customs) {
      Put(d->Property, d->Value);
      if (d->HasVar) _pending.push_back(d);
    }
    SubstituteCustom();
    // A map whose var()s failed is built again each time, so its faults are
    // reported each time, as they would be without the memo.
    Remember(memo, base, sheets, _own);
    memo.Valid = !_warned;
    if (!_warned && !_inlineCustom) Keep(base, sheets);
  }

  void Regular(const StyleDeclaration& d) {
    const PropertyDef* def = d.Def;
    if (def == nullptr) return;
    if (d.HasTyped) {
      StoreValue(*def, *_style, d.Typed);
      return;
    }
    std::string_view value = d.Value;
    if (d.HasVar) {
      if (!SubstituteVars(d.Value, _style->Custom.get(), _scratch, _error)) {
        Warn(d);
        return;
      }
      value = _scratch;
    }
    // Apply into a copy only when a var() made the value unchecked, so a bad
    // substituted value leaves the property as it was.
    if (!d.HasVar) {
      def->Apply(*_style, value, _error);
      return;
    }
    _trial = *_style;
    if (def->Apply(_trial, value, _error))
      std::swap(*_style, _trial);
    else
      Warn(d);
  }

 private:
  void SubstituteCustom() {
    // A few rounds settle chains; a cycle keeps its var() and fails where used.
    for (int round = 0; round < 4 && !_pending.empty(); ++round) {
      std::erase_if(_pending, [this](const StyleDeclaration* d) {
        std::string& value = (*_own)[d->Property];
        if (value.find("var(") == std::string::npos) return true;
        if (!SubstituteVars(value, _own.get(), _scratch, _error)) {
          Warn(*d);
          return true;
        }
        value = _scratch;
        return value.find("var(") == std::string::npos;
      });
    }
  }

  // A built map with what it was built from; the sheets are held so that the
  // declarations' addresses stay theirs, and the base so that its address is
  // no other map's.
  struct Built {
    std::shared_ptr<const CustomProperties> Base;
    std::vector<std::shared_ptr<const StyleSheet>> Sheets;
    std::vector<const StyleDeclaration*> Declarations;
    std::shared_ptr<const CustomProperties> Map;
  };
  // Enough for every state of a fight's interface (its HUD, the enemies'
  // panels and their status frames); past it the oldest goes.
  static constexpr std::size_t KeptMaps = 256;

  void Remember(CustomPropertiesMemo& memo, const std::shared_ptr<const CustomProperties>& base,
                Cascade::Sheets sheets, std::shared_ptr<const CustomProperties> built) const {
    memo.Valid = true;
    memo.Base = base;
    memo.Reserve(sheets.size(), _customs.size());
    memo.Sheets.assign(sheets.begin(), sheets.end());
    memo.Declarations.assign(_customs.begin(), _customs.end());
    memo.InlineVersion = _inlineVersion;
    memo.Built = std::move(built);
  }

  const Built* FindBuilt(const std::shared_ptr<const CustomProperties>& base,
                         Cascade::Sheets sheets) const {
    for (std::size_t i = 0; i < _builtCount; ++i) {
      const Built& b = _built[i];
      if (!std::equal(b.Declarations.begin(), b.Declarations.end(), _customs.begin(),
                      _customs.end()) ||
          !std::equal(b.Sheets.begin(), b.Sheets.end(), sheets.begin(), sheets.end(),
                      [](const auto& x, const auto& y) { return x.get() == y.get(); }))
        continue;
      if (b.Base == base || (b.Base && base && *b.Base == *base)) return &b;
    }
    return nullptr;
  }

  void Keep(const std::shared_ptr<const CustomProperties>& base, Cascade::Sheets sheets) {
    if (_builtCount < KeptMaps) {
      if (_builtCount == _built.size()) _built.emplace_back();
      ++_builtCount;
    }
    Built& b = _built[_nextBuilt];
    _nextBuilt = (_nextBuilt + 1) % KeptMaps;
    Recycle(std::move(b.Map));
    b.Base = base;
    CustomPropertiesMemo::Reserve(b.Sheets, b.Declarations, sheets.size(), _customs.size());
    b.Sheets.assign(sheets.begin(), sheets.end());
    b.Declarations.assign(_customs.begin(), _customs.end());
    b.Map = _own;
  }

  // Nodes whose strings hold a custom property's usual name and value.
  static constexpr std::size_t NodeTextRoom = 32;
  static constexpr std::size_t JoinedNodes = 4;

  void SpareNode() {
    std::string name, value;
    name.reserve(NodeTextRoom);
    value.reserve(NodeTextRoom);
    CustomProperties holder;
    _spareNodes.push_back(holder.extract(holder.emplace(std::move(name), std::move(value)).first));
  }

  std::shared_ptr<CustomProperties> TakeMap() {
    if (_spareMaps.empty()) return std::make_shared<CustomProperties>();
    std::shared_ptr<CustomProperties> map = std::move(_spareMaps.back());
    _spareMaps.pop_back();
    return map;
  }

  // Sets `name` in the map being built, in a spare node when one is left.
  void Put(std::string_view name, std::string_view value) {
    CustomProperties& map = *_own;
    if (auto found = map.find(name); found != map.end()) {
      found->second.assign(value);
      return;
    }
    if (_spareNodes.empty()) {
      map.emplace(name, value);
      return;
    }
    CustomProperties::node_type node = std::move(_spareNodes.back());
    _spareNodes.pop_back();
    node.key().assign(name);
    node.mapped().assign(value);
    map.insert(std::move(node));
  }

  // A kept map given up that no element shows any more goes back to the
  // spares, its nodes with it.
  void Recycle(std::shared_ptr<const CustomProperties> map) {
    if (!map || map.use_count() != 1) return;
    auto own = std::const_pointer_cast<CustomProperties>(std::move(map));
    while (!own->empty()) _spareNodes.push_back(own->extract(own->begin()));
    _spareMaps.push_back(std::move(own));
  }

  void Warn(const StyleDeclaration& d) {
    _warned = true;
    Log::Warning("Ui",
                 _element->Path() + ": '" + d.Property + ": " + d.Value + "' (line " +
                     std::to_string(d.Line) + "): " + _error,
                 nullptr);
  }

  ResolvedStyle* _style = nullptr;
  const Element* _element = nullptr;
  CustomPropertiesMemo* _memo = nullptr;
  std::uint64_t _inlineVersion = 0;
  std::shared_ptr<CustomProperties> _own;
  std::vector<const StyleDeclaration*> _customs;
  std::vector<const StyleDeclaration*> _pending;
  ResolvedStyle _trial;
  std::string _scratch;
  std::string _error;
  bool _warned = false;
  bool _inlineCustom = false;
  std::vector<Built> _built;  // the first _builtCount kept, the rest made ahead
  std::size_t _builtCount = 0;
  std::size_t _nextBuilt = 0;
  std::vector<const StyleSheet*> _prepared;
  std::vector<std::shared_ptr<CustomProperties>> _spareMaps;
  std::vector<CustomProperties::node_type> _spareNodes;
};

// Which transition, if any, property `def` takes under `style`.
bool TransitionFor(const ResolvedStyle& style, const PropertyDef& def, float& duration,
                   float& delay, Ease& ease) {
  bool found = false;
  for (std::size_t i = 0; i < style.TransitionProperty.size(); ++i) {
    const std::string& name = style.TransitionProperty[i];
    if (name == "none") return false;
    if (name != "all" && name != def.Name) continue;
    auto at = [i](const auto& list, auto otherwise) {
      return list.empty() ? otherwise : list[i % list.size()];
    };
    duration = at(style.TransitionDuration, 0.0f);
    delay = at(style.TransitionDelay, 0.0f);
    ease = at(style.TransitionEase, Ease::Ease);
    found = true;
  }
  return found && duration > 0.0f;
}

}  // namespace

bool Cascade::Transitions(const ResolvedStyle& style, const PropertyDef& property) {
  float duration = 0.0f, delay = 0.0f;
  Ease ease{};
  return property.Animated != AnimatedKind::None &&
         TransitionFor(style, property, duration, delay, ease);
}

namespace {

void StartTransitions(const ResolvedStyle& before, const ResolvedStyle& shown,
                      const ResolvedStyle& after, std::vector<ActiveTransition>& running) {
  // Transitions that the new style no longer asks for end at once.
  std::erase_if(running, [&](const ActiveTransition& t) {
    float d = 0.0f, delay = 0.0f;
    Ease e{};
    return !TransitionFor(after, *t.Property, d, delay, e);
  });
  auto consider = [&](const PropertyDef& def) {
    float duration = 0.0f, delay = 0.0f;
    Ease ease = Ease::Ease;
    if (def.Animated == AnimatedKind::None || !TransitionFor(after, def, duration, delay, ease))
      return;
    std::array<float, 4> from{}, to{}, old{};
    Length::Unit fromUnit = Length::Unit::Px, toUnit = Length::Unit::Px, oldUnit = Length::Unit::Px;
    auto existing = std::find_if(running.begin(), running.end(),
                                 [&](const ActiveTransition& t) { return t.Property == &def; });
    const bool readNew = ReadAnimated(def, after, to, toUnit);
    const bool readOld = ReadAnimated(def, before, old, oldUnit);
    if (readNew && readOld && old == to && oldUnit == toUnit) return;  // target unchanged
    if (!readNew || !ReadAnimated(def, shown, from, fromUnit) || fromUnit != toUnit) {
      if (existing != running.end()) running.erase(existing);
      return;
    }
    ActiveTransition t{.Property = &def,
                       .From = from,
                       .To = to,
                       .Unit = toUnit,
                       .Elapsed = 0.0f,
                       .Duration = duration,
                       .Delay = delay,
                       .Curve = ease};
    if (existing != running.end())
      *existing = t;
    else
      running.push_back(t);
  };
  for (const std::string& name : after.TransitionProperty) {
    if (name == "all") {
      for (const char* n :
           {"opacity", "background-color", "color", "border-color", "width", "height", "left",
            "top", "right", "bottom", "border-radius", "font-size", "flex-grow", "margin-left",
            "margin-top", "padding-left", "padding-top", "background-image-tint"})
        consider(*FindProperty(n));
    } else if (const PropertyDef* def = FindProperty(name)) {
      consider(*def);
    }
  }
}

void Overlay(ResolvedStyle& style, const std::vector<ActiveTransition>& running) {
  for (const ActiveTransition& t : running) WriteAnimated(*t.Property, style, Sample(t), t.Unit);
}

thread_local Applier apply;

}  // namespace

void Cascade::Restyle(Element& element, Sheets sheets, bool force, std::vector<Element*>& restyled,
                      std::vector<Element*>& animating) {
  apply.Prepare(sheets);
  RestyleTree(element, sheets, force, restyled, animating);
}

void Cascade::RestyleTree(Element& element, Sheets sheets, bool force,
                          std::vector<Element*>& restyled, std::vector<Element*>& animating) {
  force = force || element._styleDirty;
  if (!force && !element._styleBelow) return;
  if (force) {
    static thread_local std::vector<Match> matches;
    matches.clear();
    std::uint32_t order = 0;
    for (const auto& sheet : sheets)
      for (const StyleRule& rule : sheet->Rules()) {
        ++order;
        std::uint32_t best = 0;
        bool any = false;
        for (const Selector& selector : rule.Selectors)
          if (selector.Matches(element)) {
            best = std::max(best, selector.Specificity);
            any = true;
          }
        if (any) matches.push_back({best, order, &rule});
      }
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
      return a.Specificity != b.Specificity ? a.Specificity < b.Specificity : a.Order < b.Order;
    });
    // The answer is built in kept storage and copied into the element's own,
    // whose strings and lists keep theirs: a restyle of an unchanged element
    // allocates nothing.
    static const ResolvedStyle fresh;
    static thread_local ResolvedStyle target;
    target = fresh;
    Inherit(target, element._parent != nullptr ? &element._parent->_resolved : nullptr);
    apply.Begin(target, element, element._custom, element._inlineVersion);
    for (const Match& m : matches)
      for (const StyleDeclaration& d : m.Rule->Declarations) apply.Custom(d);
    for (const StyleDeclaration& d : element._inline) apply.Custom(d, true);
    apply.ResolveCustom(sheets);
    for (const Match& m : matches)
      for (const StyleDeclaration& d : m.Rule->Declarations) apply.Regular(d);
    for (const StyleDeclaration& d : element._inline) apply.Regular(d);

    if (element._styled) {
      StartTransitions(element._target, element._resolved, target, element._transitions);
    } else {
      element._transitions.clear();
    }
    element._target = target;
    element._resolved = element._target;
    Overlay(element._resolved, element._transitions);
    element._styled = true;
    element._styleDirty = false;
    element.MarkLayoutStale();
    restyled.push_back(&element);
    if (!element._transitions.empty()) animating.push_back(&element);
  }
  element._styleBelow = false;
  for (auto& child : element._children) RestyleTree(*child, sheets, force, restyled, animating);
}

bool Cascade::Advance(Element& element, float dt) {
  if (element._transitions.empty()) return false;
  bool inherited = false;
  for (ActiveTransition& t : element._transitions) {
    t.Elapsed += dt;
    inherited = inherited || t.Property->Name == "color" || t.Property->Name == "font-size";
  }
  Overlay(element._resolved, element._transitions);
  element.MarkLayoutStale();
  if (inherited)
    for (auto& child : element._children) child->WaitRestyle();
  std::erase_if(element._transitions, [](const ActiveTransition& t) { return t.Done(); });
  return !element._transitions.empty();
}

}  // namespace platform::ui
