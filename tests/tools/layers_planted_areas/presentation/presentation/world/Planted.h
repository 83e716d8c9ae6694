#pragma once
#include "ui/Planted.h"
