// The whole block geometry library.
#pragma once

#include "blocks/geometry/location.h"
#include "blocks/geometry/polygon.h"
#include "blocks/geometry/records.h"
#include "blocks/geometry/segments.h"
#include "blocks/geometry/vector3.h"
