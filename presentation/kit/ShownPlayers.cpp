/*
 * Keeps one finder for the whole program and asks it anew on each Find, which gives null until one
 * is installed.
 */
#include "presentation/kit/ShownPlayers.h"

namespace presentation {

namespace {

ShownPlayers::Finder g_finder = nullptr;

}  // namespace

const ShownPlayers* ShownPlayers::Find() { return g_finder != nullptr ? g_finder() : nullptr; }

void ShownPlayers::Install(Finder finder) noexcept { g_finder = finder; }

}  // namespace presentation
