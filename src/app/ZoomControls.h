#pragma once
// The zoom steps live with the document, whose zoom commands use them too.

#include "model/ZoomSteps.h"
