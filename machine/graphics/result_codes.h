// The graphics surface's result codes: what initgraph leaves in its driver
// argument, and what the registrations answer (0 or more accepted).
#pragma once

constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grInvalidMode = -10;
constexpr int grInvalidFont = -13;
constexpr int grInvalidFontNum = -14;
