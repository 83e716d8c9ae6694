#pragma once
#include "sim/bots/party/Planted.h"
