#pragma once
#include "platform/core/Planted.h"
