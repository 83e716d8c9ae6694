#pragma once
// Every game constant, gathered by area in declaration order.
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"
