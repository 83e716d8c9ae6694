#pragma once
#include "platform/backend/headless/Planted.h"
