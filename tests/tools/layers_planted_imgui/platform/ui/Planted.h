#pragma once
// Planted: the overlay library reached past its module.
#include <imgui.h>
