#pragma once
// The ice effigy's templates built in code: the figure with its pips, rings,
// rising frost and light ("Effects/Effigy", carrying its EffigyView), and
// the crack and melt one-shots.
#include <string_view>

namespace presentation {

struct EffectLibrary;

inline constexpr std::string_view EffigyTemplateName = "Effects/Effigy";
inline constexpr std::string_view EffigyCrackTemplateName = "Effects/Effigy Crack";
inline constexpr std::string_view EffigyMeltTemplateName = "Effects/Effigy Melt";

// Registers the three templates, their materials and the view's copy hook.
void RegisterEffigyTemplates();
// Names the three templates in the catalogue.
void ConfigureEffigy(EffectLibrary& library);

}  // namespace presentation
