#pragma once
#include "presentation/world/Planted.h"
