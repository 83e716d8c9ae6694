#pragma once
#include "presentation/world/WorldView.h"
