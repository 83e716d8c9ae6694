#pragma once
#include "platform/text/Planted.h"
