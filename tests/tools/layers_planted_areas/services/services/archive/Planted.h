#pragma once
#include "game/session/Planted.h"
