#pragma once
#include "sim/runs/waves/Planted.h"
