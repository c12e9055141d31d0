#include "canvas/shapes/Layer.h"

CLayerList g_layerList;
