#pragma once
#include "presentation/views/Planted.h"
