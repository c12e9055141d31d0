#pragma once
// The pattern block lives with the wiring operations.
#include "layout/wiring/PatternBlock.h"
