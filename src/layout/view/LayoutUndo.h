#pragma once
// The undo steps live with the wiring operations.
#include "layout/wiring/LayoutUndo.h"
