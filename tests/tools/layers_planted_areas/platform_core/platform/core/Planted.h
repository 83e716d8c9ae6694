#pragma once
#include "platform/input/Planted.h"
