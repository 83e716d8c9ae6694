/*
 * Holds the installed finder and calls it on each Find, so no room pointer is cached here between
 * calls.
 */
#include "presentation/kit/ShownRoom.h"

namespace presentation {

namespace {

ShownRoom::Finder g_finder = nullptr;

}  // namespace

const ShownRoom* ShownRoom::Find() { return g_finder != nullptr ? g_finder() : nullptr; }

void ShownRoom::Install(Finder finder) noexcept { g_finder = finder; }

}  // namespace presentation
