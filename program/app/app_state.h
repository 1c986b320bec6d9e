// The application's state: the point set and the last mouse reading, shared by
// the command loop, point selection and the chaos drawing. No initial values:
// every path writes them before it reads them.
#pragma once
#include <cstdint>

constexpr int MaxPoints = 15;

// During point selection the number of the next point (1 to 16); afterwards
// the number of points placed (0 to 15).
extern int16_t PointCount;
// Indices 1 to 15 (entry 0 unused): pixel column and row of point k.
extern int16_t PointX[MaxPoints + 1];
extern int16_t PointY[MaxPoints + 1];

// The last poll: button mask (1 left, 2 right, 4 middle) and position in the
// mouse services' 1-based coordinates.
extern uint16_t ButtonState;
extern uint16_t MouseX;
extern uint16_t MouseY;
