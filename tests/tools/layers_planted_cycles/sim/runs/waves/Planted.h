#pragma once
// Planted: the waves include the rooms, and the rooms the waves.
#include "sim/runs/rooms/Rooms.h"
