#pragma once
#include "platform/render/Planted.h"
