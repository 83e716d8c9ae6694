#pragma once
#include "sim/combat/Planted.h"
